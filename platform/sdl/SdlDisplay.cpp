#include "platform/sdl/SdlDisplay.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/sdl/ModeGuardian.h"
#include "platform/sdl/SdlPtr.h"
#include "platform/sdl/SdlVideo.h"

namespace stored {
extern const uint8_t kWindowIcon[];
extern const size_t kWindowIconSize;
}  // namespace stored

namespace dx {

namespace {

// The 64 px icon the desktop shows for the window (task bar, Alt+Tab), from
// the program's own copy of it: a 32-bit bitmap with its alpha channel.
void SetProgramIcon(SDL_Window* window) {
  SdlSurfacePtr icon(
      SDL_LoadBMP_RW(SDL_RWFromConstMem(stored::kWindowIcon, int(stored::kWindowIconSize)), 1));
  if (icon) SDL_SetWindowIcon(window, icon.get());
}

uint64_t NowNs() {
  return uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count());
}

int ToBitCount(uint32_t format) {
  // SDL counts the padding byte of 32-bit formats as unused bits.
  return SDL_BITSPERPIXEL(format);
}

std::string ModeMessage(int width, int height, int bitCount) {
  return "Display mode cannot be changed (" + std::to_string(width) + "x" + std::to_string(height) +
         " " + std::to_string(bitCount) + "bit)";
}

}  // namespace

SdlDisplay::SdlDisplay(DisplayModeGuardian* guardian) : guardian_(guardian) {
  const char* present = std::getenv("SCENE_PRESENT");
  fullPresents_ = present != nullptr && std::string(present) == "full";
  shownRects_.reserve(16);
}

SdlDisplay::~SdlDisplay() { Close(); }

std::vector<TDisplayMode> SdlDisplay::ListModes(int displayIndex) {
  std::vector<TDisplayMode> modes;
  const int n = SDL_GetNumDisplayModes(displayIndex);
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(displayIndex, i, &m) == 0)
      modes.push_back({m.w, m.h, ToBitCount(m.format), m.refresh_rate});
  }
  return modes;
}

void SdlDisplay::WindowSizeFor(int desktopWidth, int desktopHeight, int frameWidth, int frameHeight,
                               int& width, int& height) {
  const int k = std::max(
      1, std::min(desktopWidth * 9 / (10 * frameWidth), desktopHeight * 9 / (10 * frameHeight)));
  width = k * frameWidth;
  height = k * frameHeight;
}

void SdlDisplay::ShowWindow(const std::string& caption, int width, int height, int bitCount) {
  if (window_) return;
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) throw EDirectDrawError("DDraw.dll not loaded");
  // The window covers the mode the display will be switched to, from the top
  // left corner. A window manager would stretch a full-screen window over the
  // mode by itself; without one (a bare X server) the window stays as made.
  int w = width, h = height;
  if (const auto mode = ChooseDisplayMode(ListModes(0), width, height, bitCount)) {
    w = std::max(w, mode->Width);
    h = std::max(h, mode->Height);
  }
  window_.reset(
      SDL_CreateWindow(caption.c_str(), 0, 0, w, h, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN));
  if (!window_) throw EDirectDrawError("DirectDraw cannot be initialized");
  SetProgramIcon(window_.get());
  // Take the keyboard: the main window keeps the focus for the whole run.
  SDL_RaiseWindow(window_.get());
}

void SdlDisplay::Open(int width, int height, int bitCount, bool pointerHidden) {
  pointerHidden_ = pointerHidden;
  SDL_ShowCursor(pointerHidden ? SDL_DISABLE : SDL_ENABLE);
  if (!window_) throw EDirectDrawError("DirectDraw cannot be initialized");
  frameWidth_ = width;
  frameHeight_ = height;
  bitCount_ = bitCount;
  // Wayland changes no modes; SDL stands in with a mode of its own that the
  // compositor stretches over the output, out of shape. XWayland lists modes
  // but only pretends to change them, for the one client that asked, through
  // a viewport of the compositor's where the compositor takes part (Weston 10
  // showed the 800x600 picture unscaled in a corner of its output). On both
  // the display is taken as it is, and the frame scaled to it.
  const char* driver = SDL_GetCurrentVideoDriver();
  fixedMode_ = (driver != nullptr && std::string(driver) == "wayland") || OnXWayland(window_.get());
  if (!TakeFullScreen()) throw EDirectDrawError(ModeMessage(width, height, bitCount));
  open_ = true;
  lost_ = true;
  if (!Restore()) throw EDirectDrawError("Primary Surface cannot be made");
}

bool SdlDisplay::TakeFullScreen() {
  int display = SDL_GetWindowDisplayIndex(window_.get());
  if (display < 0) display = 0;
  SDL_DisplayMode desktop{};
  SDL_GetDesktopDisplayMode(display, &desktop);
  const auto chosen = ChooseDisplayMode(
      fixedMode_ ? std::vector<TDisplayMode>{{desktop.w, desktop.h, ToBitCount(desktop.format),
                                              desktop.refresh_rate}}
                 : ListModes(display),
      frameWidth_, frameHeight_, bitCount_);
  if (!chosen) return false;
  sdlMode_ = desktop;
  const int n = fixedMode_ ? 0 : SDL_GetNumDisplayModes(display);
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(display, i, &m) == 0 && m.w == chosen->Width && m.h == chosen->Height &&
        ToBitCount(m.format) == chosen->BitCount && m.refresh_rate == chosen->RefreshRate) {
      sdlMode_ = m;
      break;
    }
  }
  // The window covers the mode before it goes full screen, as when it was
  // made: without a window manager nothing else gives a window in full screen
  // the whole screen, and SDL would take it for the mode's size all the same.
  if ((SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) == 0)
    SDL_SetWindowSize(window_.get(), std::max(frameWidth_, chosen->Width),
                      std::max(frameHeight_, chosen->Height));
  if ((!fixedMode_ && SDL_SetWindowDisplayMode(window_.get(), &sdlMode_) != 0) ||
      !EnterFullScreen())
    return false;
  mode_ = *chosen;
  periodNs_ = uint64_t(1000000000) / uint64_t(mode_.RefreshRate > 0 ? mode_.RefreshRate : 60);
  fullScreen_ = true;
  return true;
}

bool SdlDisplay::EnterFullScreen() {
  if (fixedMode_) return SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
  const bool x11 = guardian_ != nullptr && VideoOnX11();
  if (x11) guardian_->BeforeModeChange();
  const bool entered = SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN) == 0;
  if (x11) guardian_->ModeChanged();
  return entered;
}

void SdlDisplay::NoteModeGivenBack() {
  if (fixedMode_ || guardian_ == nullptr || !VideoOnX11()) return;
  const int display = SDL_GetWindowDisplayIndex(window_.get());
  SDL_DisplayMode now{}, desktop{};
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &now) == 0 &&
      SDL_GetDesktopDisplayMode(display, &desktop) == 0 && now.w == desktop.w && now.h == desktop.h)
    guardian_->ModeRestored();
}

void SdlDisplay::FocusLost() {
  focused_ = false;
  KeepPointerOverFrame(false);
}

void SdlDisplay::FocusGained() {
  focused_ = true;
  if (open_ && !lost_) KeepPointerOverFrame(true);
  if (!open_ || !window_ || fixedMode_ || !fullScreen_) return;
  const int display = SDL_GetWindowDisplayIndex(window_.get());
  SDL_DisplayMode now{};
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &now) != 0) return;
  if (now.w == sdlMode_.w && now.h == sdlMode_.h) return;
  // SDL keeps the window marked as full screen; only leaving and entering
  // again makes it take the mode.
  SetWindowFullscreen(window_.get(), 0);
  EnterFullScreen();
  lost_ = true;
}

void SdlDisplay::ToggleWindow() {
  if (!open_ || !window_) return;
  KeepPointerOverFrame(false);
  if (fullScreen_) {
    // Leaving full screen gives the desktop its own mode back.
    SetWindowFullscreen(window_.get(), 0);
    NoteModeGivenBack();
    fullScreen_ = false;
    int display = SDL_GetWindowDisplayIndex(window_.get());
    SDL_DisplayMode desktop{};
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &desktop) != 0)
      desktop.w = frameWidth_, desktop.h = frameHeight_;
    int w = 0, h = 0;
    WindowSizeFor(desktop.w, desktop.h, frameWidth_, frameHeight_, w, h);
    SDL_SetWindowBordered(window_.get(), SDL_TRUE);
    SDL_SetWindowResizable(window_.get(), SDL_TRUE);
    SDL_SetWindowSize(window_.get(), w, h);
    const int centred = int(SDL_WINDOWPOS_CENTERED_MASK | unsigned(std::max(display, 0)));
    SDL_SetWindowPosition(window_.get(), centred, centred);
  } else {
    SDL_SetWindowResizable(window_.get(), SDL_FALSE);
    SDL_SetWindowBordered(window_.get(), SDL_FALSE);
    // From the display's top left corner, as at the start: without a window
    // manager nobody else moves the window there.
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_.get()), 0), &bounds) == 0)
      SDL_SetWindowPosition(window_.get(), bounds.x, bounds.y);
    // Back by the same rule as at the start; where no mode can be taken any
    // more the scene stays in its window.
    if (!TakeFullScreen()) {
      SDL_SetWindowBordered(window_.get(), SDL_TRUE);
      SDL_SetWindowResizable(window_.get(), SDL_TRUE);
    }
  }
  SDL_ShowCursor(fullScreen_ && pointerHidden_ ? SDL_DISABLE : SDL_ENABLE);
  lost_ = true;
}

std::optional<TPoint> SdlDisplay::PointerAt(int x, int y) {
  if (surfaceWidth_ == 0) return TPoint{x, y};
  const TRect& shown = view_.Shown();
  // SDL moves positions outside the rectangle the pointer is kept in onto
  // its edge, so a pointer put beside the frame by other means than moving
  // it there (a warp) would be taken for one on the frame's edge; and in a
  // window it moves the place where the pointer left the window onto the
  // window's edge. On the edge, the pointer's true place decides.
  if ((!fullScreen_ || !view_.Unscaled()) && VideoOnX11() &&
      (x <= shown.Left || x >= shown.Right - 1 || y <= shown.Top || y >= shown.Bottom - 1)) {
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(window_.get(), &wx, &wy);
    x = gx - wx;
    y = gy - wy;
  }
  const std::optional<TPoint> p = view_.ToScene(x, y);
  // In full screen the pointer is kept over the frame and always hidden.
  if (!fullScreen_ && pointerHidden_) SDL_ShowCursor(p ? SDL_DISABLE : SDL_ENABLE);
  return p;
}

bool SdlDisplay::Restore() {
  if (!window_) return false;
  SDL_Surface* screen = SDL_GetWindowSurface(window_.get());
  if (screen == nullptr) return false;
  formatOfMode_ = screen->format->format;
  surfaceWidth_ = screen->w;
  surfaceHeight_ = screen->h;
  copy_.Prepare(screen->format);
  view_ = TSceneView(frameWidth_, frameHeight_, screen->w, screen->h);
  const TRect& shown = view_.Shown();
  if (!view_.Unscaled()) {
    scaler_ = TScaler(frameWidth_, frameHeight_, shown.Width(), shown.Height());
    wide_.assign(size_t(frameWidth_) * size_t(frameHeight_), 0);
    if (screen->format->BytesPerPixel != 4) {
      if (!wideFormat_) wideFormat_.reset(SDL_AllocFormat(SDL_PIXELFORMAT_XRGB8888));
      wideCopy_.Prepare(wideFormat_.get());
      scaled_.assign(size_t(shown.Width()) * size_t(shown.Height()), 0);
    }
  }
  KeepPointerOverFrame(true);
  SDL_FillRect(screen, nullptr, 0);
  SDL_UpdateWindowSurface(window_.get());
  lost_ = false;
  return true;
}

void SdlDisplay::KeepPointerOverFrame(bool keep) {
  if (!window_) return;
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool wayland = driver != nullptr && std::string(driver) == "wayland";
  const TRect& shown = view_.Shown();
  const SDL_Rect over{shown.Left, shown.Top, shown.Width(), shown.Height()};
  const bool confine =
      keep && fullScreen_ && surfaceWidth_ > 0 && !view_.Unscaled() && (focused_ || !wayland);
  SDL_SetWindowMouseRect(window_.get(), confine ? &over : nullptr);
}

uint64_t SdlDisplay::NextRefresh(uint64_t nowNs) const {
  // The first refresh at or after now, and never the one of the last present
  // or one before it: one present a refresh, as a vertical blank allows.
  const uint64_t next = nowNs <= gridNs_ ? 0 : (nowNs - gridNs_ + periodNs_ - 1) / periodNs_;
  return presents_ == 0 ? next : std::max(next, lastRefresh_ + 1);
}

void SdlDisplay::WaitForVerticalBlank() {
  // The window surface is shown without waiting for the display, so the wait
  // is kept here, on a grid of the refresh interval: a frame that comes late
  // waits for the next refresh after it, as it would for a vertical blank,
  // and is not shown at once.
  const uint64_t now = NowNs();
  if (gridNs_ == 0) gridNs_ = now;
  lastRefresh_ = NextRefresh(now);
  const uint64_t at = gridNs_ + lastRefresh_ * periodNs_;
  if (now < at) std::this_thread::sleep_for(std::chrono::nanoseconds(at - now));
}

int SdlDisplay::MsToNextRefresh() const {
  const uint64_t now = NowNs();
  if (gridNs_ == 0) return int(periodNs_ / 1000000);
  const uint64_t at = gridNs_ + NextRefresh(now) * periodNs_;
  return at <= now ? 0 : int((at - now + 999999) / 1000000);
}

SDL_Rect SdlDisplay::Put(const Surface16& frame, const TRect& rect, SDL_Surface* screen) {
  const TRect r{std::max(rect.Left, 0), std::max(rect.Top, 0),
                std::min(rect.Right, std::min(frame.Width(), frameWidth_)),
                std::min(rect.Bottom, std::min(frame.Height(), frameHeight_))};
  if (r.Left >= r.Right || r.Top >= r.Bottom) return {0, 0, 0, 0};
  const TRect& shown = view_.Shown();
  if (view_.Unscaled()) {
    copy_.CopyRect(frame, screen, {r.Left, r.Top, r.Width(), r.Height()}, shown.Left, shown.Top);
    return {shown.Left + r.Left, shown.Top + r.Top, r.Width(), r.Height()};
  }
  auto* base = static_cast<uint8_t*>(screen->pixels);
  const size_t pitch = size_t(screen->pitch), bytes = screen->format->BytesPerPixel;
  const auto at = [&](int x, int y) {
    return base + size_t(shown.Top + y) * pitch + size_t(shown.Left + x) * bytes;
  };
  // Only what the change reaches is scaled, from the frame's rows it reads.
  const TRect reach = scaler_.Reach(r);
  const TRect reads = scaler_.Reads(reach);
  const FrameCopy& widen = bytes == 4 ? copy_ : wideCopy_;
  const size_t fw = size_t(frameWidth_);
  for (int y = reads.Top; y < reads.Bottom; ++y)
    widen.CopyRow(frame.Row(y) + reads.Left, wide_.data() + size_t(y) * fw + size_t(reads.Left),
                  reads.Width());
  if (bytes == 4) {
    scaler_.Scale(reach, wide_.data(), fw, reinterpret_cast<uint32_t*>(at(0, 0)), pitch / 4);
  } else {
    const size_t sw = size_t(shown.Width());
    scaler_.Scale(reach, wide_.data(), fw, scaled_.data(), sw);
    SDL_ConvertPixels(reach.Width(), reach.Height(), SDL_PIXELFORMAT_XRGB8888,
                      scaled_.data() + size_t(reach.Top) * sw + size_t(reach.Left), int(sw * 4),
                      screen->format->format, at(reach.Left, reach.Top), screen->pitch);
  }
  return {shown.Left + reach.Left, shown.Top + reach.Top, reach.Width(), reach.Height()};
}

void SdlDisplay::Present(const Surface16& frame, const std::vector<TRect>& changed) {
  if (!open_ || lost_ || !window_) return;
  WaitForVerticalBlank();
  PresentNow(frame, changed);
}

void SdlDisplay::PresentNow(const Surface16& frame, const std::vector<TRect>& changed) {
  if (!open_ || lost_ || !window_) return;
  SDL_Surface* screen = SDL_GetWindowSurface(window_.get());
  if (screen == nullptr || screen->format->format != formatOfMode_ || screen->w != surfaceWidth_ ||
      screen->h != surfaceHeight_) {
    lost_ = true;
    return;
  }
  if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) return;
  shownRects_.clear();
  shownFrame_ = &frame;
  if (fullPresents_ || stale_) {
    stale_ = false;
    shownRects_.push_back(Put(frame, {0, 0, frameWidth_, frameHeight_}, screen));
  } else {
    for (const TRect& r : changed)
      if (const SDL_Rect s = Put(frame, r, screen); s.w > 0 && s.h > 0) shownRects_.push_back(s);
  }
  if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
  if (!shownRects_.empty())
    SDL_UpdateWindowSurfaceRects(window_.get(), shownRects_.data(), int(shownRects_.size()));
  ++presents_;
}

void SdlDisplay::RedrawWhole() {
  stale_ = true;
  if (!window_ || lost_) return;
  SDL_Surface* screen = SDL_GetWindowSurface(window_.get());
  if (screen == nullptr) return;
  if (!open_) {
    // Before the display is open (a box at the start): black.
    SDL_FillRect(screen, nullptr, 0);
    SDL_UpdateWindowSurface(window_.get());
    return;
  }
  // A surface of another size or format: lost, made again at the next frame.
  if (screen->format->format != formatOfMode_ || screen->w != surfaceWidth_ ||
      screen->h != surfaceHeight_) {
    lost_ = true;
    return;
  }
  if (shownFrame_ != nullptr) PresentNow(*shownFrame_, {});
}

void SdlDisplay::Close() {
  if (!window_) return;
  KeepPointerOverFrame(false);
  shownFrame_ = nullptr;
  // Leaving full screen gives the desktop its own mode back (a window that
  // is gone cannot be taken off the screen and put back).
  if (gone_)
    SDL_SetWindowFullscreen(window_.get(), 0);
  else
    SetWindowFullscreen(window_.get(), 0);
  if (open_ && fullScreen_) NoteModeGivenBack();
  if (gone_) BeforeDestroyingGoneWindow(window_.get());
  window_.reset();
  open_ = false;
}

}  // namespace dx
