/*
 * Decodes the glyph bitmap once into ink flags, row by row, from which Ink answers for single
 * pixels of a text; a failed decode leaves them empty, and nothing is drawn.
 */
#include "platform/BuiltInFace.h"

#include <algorithm>

#include "platform/Bitmap.h"

namespace dx {

BuiltInFace::BuiltInFace(std::span<const uint8_t> bitmapFile) {
  try {
    const TPicture picture = DecodeBitmap(bitmapFile);
    if (picture.Width != kGlyphs * kGlyphWidth || picture.Height != kGlyphHeight) return;
    ink_.resize(picture.Pixels.size());
    for (size_t i = 0; i < picture.Pixels.size(); ++i) ink_[i] = picture.Pixels[i] != 0;
  } catch (...) {
    ink_.clear();
  }
}

// Rounds to the nearest ten, never below 1: 14 gives 1, 15 gives 2.
int BuiltInFace::ScaleFor(int pixels) { return std::max(1, (pixels + 5) / 10); }

int BuiltInFace::Width(std::string_view text, int scale) {
  return int(text.size()) * (kGlyphWidth + 1) * scale;
}

bool BuiltInFace::Ink(std::string_view text, int scale, int x, int y) const {
  if (ink_.empty() || x < 0 || y < 0 || scale < 1) return false;
  // At scale 2, x 13 and y 4 give cell 6, so glyph 1, column 0, row 0.
  const int row = y / scale - 2, cell = x / scale;
  const int index = cell / (kGlyphWidth + 1), col = cell % (kGlyphWidth + 1);
  if (row < 0 || row >= kGlyphHeight || col >= kGlyphWidth || size_t(index) >= text.size())
    return false;
  char c = text[size_t(index)];
  if (c < kFirst || c > kLast) c = '?';
  const int glyph = c - kFirst;
  return ink_[size_t(row) * size_t(kGlyphs * kGlyphWidth) + size_t(glyph * kGlyphWidth + col)];
}

}  // namespace dx
