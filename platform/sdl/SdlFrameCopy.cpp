#include "platform/sdl/SdlFrameCopy.h"

#include <cstring>

namespace dx {

namespace {

// 5 or 6 bits widened to 8, so that full intensity stays full.
uint8_t Widen5(unsigned v) { return uint8_t((v << 3) | (v >> 2)); }
uint8_t Widen6(unsigned v) { return uint8_t((v << 2) | (v >> 4)); }

}  // namespace

void FrameCopy::Prepare(const SDL_PixelFormat* format) {
  to32_.clear();
  if (format->BytesPerPixel != 4) return;
  to32_.resize(65536);
  for (unsigned p = 0; p < 65536; ++p)
    to32_[p] = SDL_MapRGB(format, Widen5(p >> 11), Widen6((p >> 5) & 63), Widen5(p & 31));
}

bool FrameCopy::Copy(const Surface16& frame, SDL_Surface* screen, int width, int height) const {
  if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) return false;
  auto* base = static_cast<uint8_t*>(screen->pixels);
  if (screen->format->format == SDL_PIXELFORMAT_RGB565) {
    for (int y = 0; y < height; ++y)
      std::memcpy(base + size_t(y) * size_t(screen->pitch), frame.Row(y), size_t(width) * 2);
  } else if (!to32_.empty()) {
    const uint32_t* table = to32_.data();
    for (int y = 0; y < height; ++y) {
      const uint16_t* s = frame.Row(y);
      auto* d = reinterpret_cast<uint32_t*>(base + size_t(y) * size_t(screen->pitch));
      for (int x = 0; x < width; ++x) d[x] = table[s[x]];
    }
  } else {
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGB565, frame.Data(), frame.Pitch() * 2,
                      screen->format->format, base, screen->pitch);
  }
  if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
  return true;
}

}  // namespace dx
