#include "platform/sdl/SdlDisplay.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "platform/sdl/ModeGuardian.h"
#include "platform/sdl/SdlVideo.h"

namespace dx {

namespace {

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
  // Take the keyboard: the main window keeps the focus for the whole run.
  SDL_RaiseWindow(window_.get());
}

void SdlDisplay::Open(int width, int height, int bitCount, bool pointerHidden) {
  SDL_ShowCursor(pointerHidden ? SDL_DISABLE : SDL_ENABLE);
  if (!window_) throw EDirectDrawError("DirectDraw cannot be initialized");
  int display = SDL_GetWindowDisplayIndex(window_.get());
  if (display < 0) display = 0;
  // XWayland lists modes but only pretends to change them, for the one client
  // that asked, through a viewport of the compositor's where the compositor
  // takes part (Weston 10 showed the 800x600 picture unscaled in a corner of
  // its output): its display is taken as it is.
  fixedMode_ = OnXWayland(window_.get());
  SDL_DisplayMode desktop{};
  SDL_GetDesktopDisplayMode(display, &desktop);
  const auto chosen = ChooseDisplayMode(
      fixedMode_ ? std::vector<TDisplayMode>{{desktop.w, desktop.h, ToBitCount(desktop.format),
                                              desktop.refresh_rate}}
                 : ListModes(display),
      width, height, bitCount);
  if (!chosen) throw EDirectDrawError(ModeMessage(width, height, bitCount));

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
  if ((!fixedMode_ && SDL_SetWindowDisplayMode(window_.get(), &sdlMode_) != 0) ||
      !EnterFullScreen())
    throw EDirectDrawError(ModeMessage(width, height, bitCount));
  mode_ = *chosen;
  periodNs_ = uint64_t(1000000000) / uint64_t(mode_.RefreshRate > 0 ? mode_.RefreshRate : 60);
  open_ = true;
  lost_ = true;
  if (!Restore()) throw EDirectDrawError("Primary Surface cannot be made");
}

bool SdlDisplay::EnterFullScreen() {
  if (fixedMode_) return SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
  const bool x11 = guardian_ != nullptr && VideoOnX11();
  if (x11) guardian_->BeforeModeChange();
  const bool entered = SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN) == 0;
  if (x11) guardian_->ModeChanged();
  return entered;
}

void SdlDisplay::FocusGained() {
  if (!open_ || !window_ || fixedMode_) return;
  const int display = SDL_GetWindowDisplayIndex(window_.get());
  SDL_DisplayMode now{};
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &now) != 0) return;
  if (now.w == sdlMode_.w && now.h == sdlMode_.h) return;
  // SDL keeps the window marked as full screen; only leaving and entering
  // again makes it take the mode.
  SDL_SetWindowFullscreen(window_.get(), 0);
  EnterFullScreen();
  lost_ = true;
}

bool SdlDisplay::Restore() {
  if (!window_) return false;
  SDL_Surface* screen = SDL_GetWindowSurface(window_.get());
  if (screen == nullptr) return false;
  formatOfMode_ = screen->format->format;
  surfaceWidth_ = screen->w;
  surfaceHeight_ = screen->h;
  copy_.Prepare(screen->format);
  SDL_FillRect(screen, nullptr, 0);
  SDL_UpdateWindowSurface(window_.get());
  lost_ = false;
  return true;
}

void SdlDisplay::WaitForVerticalBlank() {
  // The window surface is shown without waiting for the display, so the wait
  // is kept here: one present a refresh interval, as a vertical-blank wait
  // would allow.
  const uint64_t now = NowNs();
  if (nextVblankNs_ == 0) nextVblankNs_ = now;
  if (now < nextVblankNs_)
    std::this_thread::sleep_for(std::chrono::nanoseconds(nextVblankNs_ - now));
  nextVblankNs_ += periodNs_;
  const uint64_t after = NowNs();
  if (nextVblankNs_ + periodNs_ < after) nextVblankNs_ = after + periodNs_;
}

void SdlDisplay::Present(const Surface16& frame) {
  if (!open_ || lost_ || !window_) return;
  WaitForVerticalBlank();
  SDL_Surface* screen = SDL_GetWindowSurface(window_.get());
  if (screen == nullptr || screen->format->format != formatOfMode_) {
    lost_ = true;
    return;
  }
  const int w = std::min(frame.Width(), screen->w), h = std::min(frame.Height(), screen->h);
  if (!copy_.Copy(frame, screen, w, h)) return;
  const SDL_Rect shown{0, 0, w, h};
  SDL_UpdateWindowSurfaceRects(window_.get(), &shown, 1);
  ++presents_;
}

void SdlDisplay::Repaint() {
  if (!window_ || lost_) return;
  SDL_Surface* screen = SDL_GetWindowSurface(window_.get());
  if (screen == nullptr) return;
  if (!open_) SDL_FillRect(screen, nullptr, 0);
  SDL_UpdateWindowSurface(window_.get());
}

void SdlDisplay::Close() {
  if (!window_) return;
  // Leaving full screen gives the desktop its own mode back.
  SDL_SetWindowFullscreen(window_.get(), 0);
  if (open_ && !fixedMode_ && guardian_ != nullptr && VideoOnX11()) {
    const int display = SDL_GetWindowDisplayIndex(window_.get());
    SDL_DisplayMode now{}, desktop{};
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &now) == 0 &&
        SDL_GetDesktopDisplayMode(display, &desktop) == 0 && now.w == desktop.w &&
        now.h == desktop.h)
      guardian_->ModeRestored();
  }
  if (gone_) BeforeDestroyingGoneWindow(window_.get());
  window_.reset();
  open_ = false;
}

}  // namespace dx
