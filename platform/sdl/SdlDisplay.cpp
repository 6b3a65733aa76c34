#include "platform/sdl/SdlDisplay.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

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

// 5 or 6 bits widened to 8, so that full intensity stays full.
uint8_t Widen5(unsigned v) { return uint8_t((v << 3) | (v >> 2)); }
uint8_t Widen6(unsigned v) { return uint8_t((v << 2) | (v >> 4)); }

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
  // The window's own surface straight to the X server, not through a GPU
  // texture: an 800x600 copy needs no GPU, and where GL is done in software
  // (Xvfb, machines without a driver) the texture path made presents take
  // tens of milliseconds and the window be made twice. SDL's environment
  // variable still decides where it is set.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  // Only displays a person can see: where there is none, SDL would go on to
  // draw off screen, and the scene would run unseen with nothing said about
  // it. Wayland only where a compositor is named, so that its library does
  // not complain on standard error where there is none. SDL_VIDEODRIVER
  // still decides where it is set.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER,
                          wayland != nullptr && *wayland != 0 ? "x11,wayland,kmsdrm" : "x11,kmsdrm",
                          SDL_HINT_DEFAULT);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw EDirectDrawError("DDraw.dll not loaded");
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
  pointerHidden_ = pointerHidden;
  SDL_ShowCursor(pointerHidden ? SDL_DISABLE : SDL_ENABLE);
  if (!window_) throw EDirectDrawError("DirectDraw cannot be initialized");
  const int display = SDL_GetWindowDisplayIndex(window_.get());
  const auto chosen =
      ChooseDisplayMode(ListModes(display < 0 ? 0 : display), width, height, bitCount);
  if (!chosen) throw EDirectDrawError(ModeMessage(width, height, bitCount));

  SDL_DisplayMode wanted{};
  const int n = SDL_GetNumDisplayModes(display);
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(display, i, &m) == 0 && m.w == chosen->Width && m.h == chosen->Height &&
        ToBitCount(m.format) == chosen->BitCount && m.refresh_rate == chosen->RefreshRate) {
      wanted = m;
      break;
    }
  }
  if (SDL_SetWindowDisplayMode(window_.get(), &wanted) != 0 ||
      SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN) != 0)
    throw EDirectDrawError(ModeMessage(width, height, bitCount));
  mode_ = *chosen;
  periodNs_ = 1000000000ull / uint64_t(mode_.RefreshRate > 0 ? mode_.RefreshRate : 60);
  open_ = true;
  lost_ = true;
  if (!Restore()) throw EDirectDrawError("Primary Surface cannot be made");
}

bool SdlDisplay::Restore() {
  if (!window_) return false;
  SDL_Surface* screen = SDL_GetWindowSurface(window_.get());
  if (screen == nullptr) return false;
  formatOfMode_ = screen->format->format;
  surfaceWidth_ = screen->w;
  surfaceHeight_ = screen->h;
  to32_.clear();
  if (screen->format->BytesPerPixel == 4) {
    to32_.resize(65536);
    for (unsigned p = 0; p < 65536; ++p)
      to32_[p] = SDL_MapRGB(screen->format, Widen5(p >> 11), Widen6((p >> 5) & 63), Widen5(p & 31));
  }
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
  if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) return;
  auto* base = static_cast<uint8_t*>(screen->pixels);
  if (screen->format->format == SDL_PIXELFORMAT_RGB565) {
    for (int y = 0; y < h; ++y)
      std::memcpy(base + size_t(y) * size_t(screen->pitch), frame.Row(y), size_t(w) * 2);
  } else if (!to32_.empty()) {
    const uint32_t* table = to32_.data();
    for (int y = 0; y < h; ++y) {
      const uint16_t* s = frame.Row(y);
      auto* d = reinterpret_cast<uint32_t*>(base + size_t(y) * size_t(screen->pitch));
      for (int x = 0; x < w; ++x) d[x] = table[s[x]];
    }
  } else {
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGB565, frame.Data(), frame.Pitch() * 2,
                      screen->format->format, base, screen->pitch);
  }
  if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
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
  window_.reset();
  open_ = false;
}

}  // namespace dx
