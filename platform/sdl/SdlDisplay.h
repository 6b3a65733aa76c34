// The main window and the full-screen display under the drawing surface.
//
// The window is made when the main window is first shown (ShowWindow); the
// display mode is changed when the drawing surface initialises (Open). The
// 16-bit frame is copied, or converted where the display runs at another
// depth, into the window's surface at its top left corner.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DXDraw.h"
#include "platform/DisplayMode.h"
#include "platform/sdl/SdlFrameCopy.h"
#include "platform/sdl/SdlPtr.h"

namespace dx {

class DisplayModeGuardian;

class SdlDisplay : public IDisplayDevice {
 public:
  // The guardian, where there is one, is told of every change of the X
  // display mode.
  explicit SdlDisplay(DisplayModeGuardian* guardian = nullptr) : guardian_(guardian) {}
  ~SdlDisplay() override;

  // Makes the borderless main window, at least of the given client size and
  // as large as the mode Open will take; SDL's video must have been started.
  // Throws EDirectDrawError when the window cannot be made.
  void ShowWindow(const std::string& caption, int width, int height, int bitCount = 16);
  SDL_Window* Window() const { return window_.get(); }

  void Open(int width, int height, int bitCount, bool pointerHidden) override;
  bool Lost() override { return lost_; }
  bool Restore() override;
  void Present(const Surface16& frame) override;
  void Close() override;

  // Called by the message loop for events that invalidate the window's
  // surfaces (render-target and device resets, size changes, restores).
  void MarkLost() { lost_ = true; }
  // Called for a size change of the window: the surfaces are lost when the
  // window's surface no longer has the size it was made with (the change
  // that follows our own switch to full screen loses nothing).
  void Resized(int width, int height) {
    if (width != surfaceWidth_ || height != surfaceHeight_) lost_ = true;
  }
  // Called by the message loop when part of the window was uncovered (a box
  // or another window went away): shows the last frame again, or black where
  // no frame can be shown, so nothing stale stays there while frames pause.
  void Repaint();
  // Called by the message loop when another client destroyed the main
  // window: it is destroyed at the end with that in mind.
  void WindowGone() { gone_ = true; }
  // Called by the message loop when the main window has the focus again. On
  // an X server without a window manager SDL gave the desktop its mode back
  // when the focus went, but nothing restores the window, so SDL does not
  // take the mode again by itself: the display does.
  void FocusGained();
  // Counts presents, so that the loop can tell whether a frame showed.
  uint64_t PresentCount() const { return presents_; }
  // The mode taken by Open.
  const TDisplayMode& Mode() const { return mode_; }

  // The display modes SDL offers for the window's display.
  static std::vector<TDisplayMode> ListModes(int displayIndex);

 private:
  void WaitForVerticalBlank();
  // Takes the full-screen mode chosen by Open; false when SDL refuses it.
  bool EnterFullScreen();
  DisplayModeGuardian* guardian_;
  SdlWindowPtr window_;
  bool open_ = false;
  bool lost_ = false;
  TDisplayMode mode_;
  SDL_DisplayMode sdlMode_{};
  // The display's own mode is used as it is (XWayland): full screen on the
  // desktop, no mode change.
  bool fixedMode_ = false;
  bool gone_ = false;
  uint32_t formatOfMode_ = 0;
  int surfaceWidth_ = 0, surfaceHeight_ = 0;
  FrameCopy copy_;
  uint64_t presents_ = 0;
  uint64_t nextVblankNs_ = 0;
  uint64_t periodNs_ = 16666667;
};

}  // namespace dx
