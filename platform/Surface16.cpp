#include "Surface16.h"

#include <algorithm>
#include <cstring>

namespace dx {

namespace {

// The fill of the back surface is followed at once by the background's copy
// and the sprites: it goes in pieces well below the size from which the C
// library switches to stores that bypass the cache.
constexpr size_t kPieceBytes = 64 * 1024;

}  // namespace

void Surface16::Fill(uint16_t value) {
  uint16_t* d = pixels_.data();
  size_t left = pixels_.size();
  if ((value >> 8) == (value & 0xFF)) {
    const int byte = value & 0xFF;
    auto* p = reinterpret_cast<unsigned char*>(d);
    for (size_t bytes = left * sizeof(uint16_t); bytes > 0;) {
      const size_t piece = std::min(bytes, kPieceBytes);
      std::memset(p, byte, piece);
      p += piece;
      bytes -= piece;
    }
    return;
  }
  std::fill(d, d + left, value);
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
