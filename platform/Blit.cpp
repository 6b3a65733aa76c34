#include "Blit.h"

#include <algorithm>
#include <cstring>

namespace dx {

namespace {

// One row copied one to one, keyed pixels left out.
void KeyedRow(uint16_t* d, const uint16_t* s, int n, uint16_t key) {
  for (int i = 0; i < n; ++i)
    if (s[i] != key) d[i] = s[i];
}

}  // namespace

void BlitPattern(Surface16& dest, const TRect& destRect, const Surface16& src, const TRect& srcRect,
                 bool transparent, uint16_t key) {
  const int dw = destRect.Width(), dh = destRect.Height();
  const int sw = srcRect.Width(), sh = srcRect.Height();
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  const TRect clip{std::max(destRect.Left, 0), std::max(destRect.Top, 0),
                   std::min(destRect.Right, dest.Width()), std::min(destRect.Bottom, dest.Height())};
  if (clip.Left >= clip.Right || clip.Top >= clip.Bottom) return;

  if (dw == sw && dh == sh) {
    const int n = clip.Width();
    const int sx = srcRect.Left + (clip.Left - destRect.Left);
    for (int y = clip.Top; y < clip.Bottom; ++y) {
      const uint16_t* s = src.Row(srcRect.Top + (y - destRect.Top)) + sx;
      uint16_t* d = dest.Row(y) + clip.Left;
      if (transparent)
        KeyedRow(d, s, n, key);
      else
        std::memcpy(d, s, size_t(n) * sizeof(uint16_t));
    }
    return;
  }

  // Scaled: nearest source pixel of each destination pixel's position.
  for (int y = clip.Top; y < clip.Bottom; ++y) {
    const int sy = srcRect.Top + int((int64_t(y - destRect.Top) * sh) / dh);
    const uint16_t* srow = src.Row(sy);
    uint16_t* d = dest.Row(y);
    for (int x = clip.Left; x < clip.Right; ++x) {
      const uint16_t p = srow[srcRect.Left + int((int64_t(x - destRect.Left) * sw) / dw)];
      if (!transparent || p != key) d[x] = p;
    }
  }
}

}  // namespace dx
