#include "Surface16.h"

#include <algorithm>

#include "Blit.h"

namespace dx {

void Surface16::Fill(uint16_t value) {
  if (clip_.Left >= clip_.Right || clip_.Top >= clip_.Bottom) return;
  if (!(clip_ == ClientRect())) {
    for (int y = clip_.Top; y < clip_.Bottom; ++y)
      std::fill(Row(y) + clip_.Left, Row(y) + clip_.Right, value);
    return;
  }
  // The frame's fill (black) is one value in both bytes.
  if ((value >> 8) == (value & 0xFF))
    FillBytes(pixels_.data(), uint8_t(value), pixels_.size() * sizeof(uint16_t));
  else
    std::fill(pixels_.begin(), pixels_.end(), value);
}

Surface16 ConvertPicture(const TPicture& picture) {
  if (picture.Empty()) return {};
  Surface16 s(picture.Width, picture.Height);
  const TColor* src = picture.Pixels.data();
  uint16_t* dst = s.Data();
  const size_t n = std::min(picture.Pixels.size(), size_t(picture.Width) * size_t(picture.Height));
  // A plain loop over the buffer, so that the compiler widens it.
  for (size_t i = 0; i < n; ++i) dst[i] = ToRGB565(src[i]);
  return s;
}

}  // namespace dx
