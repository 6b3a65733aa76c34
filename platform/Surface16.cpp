#include "Surface16.h"

#include <algorithm>

namespace dx {

void Surface16::Fill(uint16_t value) { std::fill(pixels_.begin(), pixels_.end(), value); }

Surface16 ConvertPicture(const TPicture& picture) {
  if (picture.Empty()) return {};
  Surface16 s(picture.Width, picture.Height);
  const TColor* src = picture.Pixels.data();
  uint16_t* dst = s.Data();
  const size_t n = size_t(picture.Width) * size_t(picture.Height);
  for (size_t i = 0; i < n; ++i) dst[i] = ToRGB565(src[i]);
  return s;
}

}  // namespace dx
