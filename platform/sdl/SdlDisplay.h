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
#include "platform/sdl/SdlPtr.h"

namespace dx {

// Starts SDL's video for the main window or an error box, whichever comes
// first, with windows drawn through surfaces of their own. False where there
// is no video.
bool InitVideo();

class SdlDisplay : public IDisplayDevice {
 public:
  SdlDisplay() = default;
  ~SdlDisplay() override;

  // Makes the borderless main window, at least of the given client size and
  // as large as the mode Open will take. Throws EDirectDrawError when the
  // video system is not there.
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
  bool PointerHidden() const { return pointerHidden_; }
  // Counts presents, so that the loop can tell whether a frame showed.
  uint64_t PresentCount() const { return presents_; }
  // The mode taken by Open.
  const TDisplayMode& Mode() const { return mode_; }

  // The display modes SDL offers for the window's display.
  static std::vector<TDisplayMode> ListModes(int displayIndex);

 private:
  void WaitForVerticalBlank();
  SdlWindowPtr window_;
  bool open_ = false;
  bool lost_ = false;
  bool pointerHidden_ = false;
  TDisplayMode mode_;
  uint32_t formatOfMode_ = 0;
  int surfaceWidth_ = 0, surfaceHeight_ = 0;
  std::vector<uint32_t> to32_;  // RGB565 -> the window surface's 32-bit format
  uint64_t presents_ = 0;
  uint64_t nextVblankNs_ = 0;
  uint64_t periodNs_ = 16666667;
};

}  // namespace dx
