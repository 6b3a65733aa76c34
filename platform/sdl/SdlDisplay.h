// The main window and the full-screen display under the drawing surface.
//
// The window is made when the main window is first shown (ShowWindow); the
// display mode is changed when the drawing surface initialises (Open). The
// 16-bit frame is copied, or converted where the display runs at another
// depth, into the window's surface: one to one where the surface is the
// frame's size, else scaled into the largest rectangle of the frame's shape
// that fits, centred, black around it (a mode larger than the frame, a
// display that does not change modes, a window).
//
// Alt+Enter (ToggleWindow) puts the scene into a window of the desktop's own
// mode and back into full screen.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/DXDraw.h"
#include "platform/DisplayMode.h"
#include "platform/Scaling.h"
#include "platform/sdl/SdlFrameCopy.h"
#include "platform/sdl/SdlPtr.h"

namespace dx {

class DisplayModeGuardian;

class SdlDisplay : public IDisplayDevice {
 public:
  // The guardian, where there is one, is told of every change of the X
  // display mode.
  // SCENE_PRESENT=full in the environment shows every frame whole, changed
  // or not (to compare with showing only what changed).
  explicit SdlDisplay(DisplayModeGuardian* guardian = nullptr);
  ~SdlDisplay() override;

  // Makes the borderless main window, at least of the given client size and
  // as large as the mode Open will take; SDL's video must have been started.
  // Throws EDirectDrawError when the window cannot be made.
  void ShowWindow(const std::string& caption, int width, int height, int bitCount = 16);
  SDL_Window* Window() const { return window_.get(); }

  void Open(int width, int height, int bitCount, bool pointerHidden) override;
  bool Lost() override { return lost_; }
  bool Restore() override;
  void Present(const Surface16& frame, const std::vector<TRect>& changed) override;
  // The present without the wait for the refresh: what the benchmarks time.
  void PresentNow(const Surface16& frame, const std::vector<TRect>& changed);
  bool PresentsEveryFrame() const override { return fullPresents_; }
  void Close() override;

  // Called by the message loop for events that invalidate the window's
  // surfaces (render-target and device resets, restores).
  void MarkLost() { lost_ = true; }
  // Called for a size change of the window: the surfaces are lost when the
  // window's surface no longer has the size it was made with (the change
  // that follows our own switch to full screen loses nothing); either way
  // the window is shown whole again (RedrawWhole).
  void Resized(int width, int height) {
    if (width != surfaceWidth_ || height != surfaceHeight_) lost_ = true;
    RedrawWhole();
  }
  // Called by the message loop for every event after which the window may
  // no longer show the frame presented last: the window shown, uncovered,
  // moved or resized (by a window manager too), restored or maximized, the
  // focus back, a display changed. A window manager that frames the window
  // maps it again and sends it a size of its own, and SDL makes the window's
  // surface anew after every size it is told of, the same size too: the new
  // surface is blank. So the last frame is shown whole at once, and the next
  // present is whole as well (frames may be paused, or show nothing new, and
  // would leave the window as it is); a surface of another size is lost.
  void RedrawWhole();
  // Called by the message loop when another client destroyed the main
  // window: it is destroyed at the end with that in mind.
  void WindowGone() { gone_ = true; }
  // Called by the message loop when the main window lost the focus: on
  // Wayland the pointer is set free (see KeepPointerOverFrame).
  void FocusLost();
  // Called by the message loop when the main window has the focus again. On
  // an X server without a window manager SDL gave the desktop its mode back
  // when the focus went, but nothing restores the window, so SDL does not
  // take the mode again by itself: the display does.
  void FocusGained();
  // Called by the message loop for Alt+Enter: from full screen into a window
  // of the desktop's own mode, or back, taking the mode by the same rule as
  // at the start. Nothing before the display is open.
  void ToggleWindow();
  bool FullScreen() const { return fullScreen_; }
  // Called by the message loop for every pointer position over the window:
  // the frame's pixel there, or nothing beside the frame. In a window the
  // system pointer shows beside the frame and is hidden over it.
  std::optional<TPoint> PointerAt(int x, int y);

  // Counts presents, so that the loop can tell whether a frame showed.
  uint64_t PresentCount() const { return presents_; }
  // Milliseconds until the next refresh at which a present would go out,
  // for the loop to wait out a frame that showed nothing new.
  int MsToNextRefresh() const;
  // The mode taken by Open.
  const TDisplayMode& Mode() const { return mode_; }
  // Where the frame shows on the window's surface.
  const TSceneView& View() const { return view_; }

  // The display modes SDL offers for the window's display.
  static std::vector<TDisplayMode> ListModes(int displayIndex);
  // The size of the window the scene goes into on a desktop of the given
  // size: the largest whole multiple of the frame that fits in nine tenths
  // of it, the frame's own size at the least.
  static void WindowSizeFor(int desktopWidth, int desktopHeight, int frameWidth, int frameHeight,
                            int& width, int& height);

 private:
  void WaitForVerticalBlank();
  // The refresh a present made now would go out at.
  uint64_t NextRefresh(uint64_t nowNs) const;
  // Chooses the mode by the rule and takes it in full screen; false when no
  // mode fits or SDL refuses it.
  bool TakeFullScreen();
  // Takes the full-screen mode chosen; false when SDL refuses it.
  bool EnterFullScreen();
  // In scaled full screen the pointer is kept over the frame; beside it there
  // is nothing to point at. On Wayland only while the window has the focus.
  // Let go before the window leaves full screen or is destroyed: Weston 10
  // aborts when a window leaves full screen or goes while the pointer is
  // confined to it.
  void KeepPointerOverFrame(bool keep);
  // Tells the guardian when the desktop has its own mode again.
  void NoteModeGivenBack();
  // Copies the frame's rectangle (frame pixels) onto the window's surface,
  // scaled where the view says, and returns where on the surface it went.
  SDL_Rect Put(const Surface16& frame, const TRect& rect, SDL_Surface* screen);

  DisplayModeGuardian* guardian_;
  SdlWindowPtr window_;
  bool open_ = false;
  bool lost_ = false;
  bool fullScreen_ = true;
  bool pointerHidden_ = false;
  int frameWidth_ = 800, frameHeight_ = 600, bitCount_ = 16;
  TDisplayMode mode_;
  SDL_DisplayMode sdlMode_{};
  // The display's own mode is used as it is (Wayland, XWayland): full
  // screen on the desktop, no mode change.
  bool fixedMode_ = false;
  bool gone_ = false;
  uint32_t formatOfMode_ = 0;
  int surfaceWidth_ = 0, surfaceHeight_ = 0;
  FrameCopy copy_;
  TSceneView view_;
  TScaler scaler_;
  // The frame widened to 32 bits (in the surface's format, or XRGB8888
  // where the surface has another depth), which the scaler reads.
  std::vector<uint32_t> wide_;
  FrameCopy wideCopy_;
  SdlPixelFormatPtr wideFormat_;
  std::vector<uint32_t> scaled_;      // a scaled rectangle before it is converted
  std::vector<SDL_Rect> shownRects_;  // what the last present pushed
  bool fullPresents_ = false;
  // The next present shows the whole frame: the window may not show the
  // last one any more.
  bool stale_ = false;
  // The frame presented last (the drawing surface's back surface, which
  // holds it until the next frame is composed), for RedrawWhole.
  const Surface16* shownFrame_ = nullptr;
  bool focused_ = true;
  uint64_t presents_ = 0;
  // Refreshes come at gridNs_ + k * periodNs_; the last present went out at
  // the refresh numbered lastRefresh_.
  uint64_t gridNs_ = 0;
  uint64_t lastRefresh_ = 0;
  uint64_t periodNs_ = 16666667;
};

}  // namespace dx
