// The face built into the program: 5 by 7 pixel letters of printable ASCII,
// drawn where the machine has no font with the characters to write. The
// generator (tools/) makes its picture, data/Face.bmp, from its own letters;
// the program keeps that file inside it and decodes it here.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace dx {

class BuiltInFace {
 public:
  // The picture's layout: the glyphs from ' ' to '~' side by side, in the
  // order of their codes, white on black.
  static constexpr int kGlyphWidth = 5, kGlyphHeight = 7;
  static constexpr char kFirst = ' ', kLast = '~';
  static constexpr int kGlyphs = kLast - kFirst + 1;

  // From the bitmap file; a file of another layout gives a face that draws
  // nothing (its Ink is false everywhere).
  explicit BuiltInFace(std::span<const uint8_t> bitmapFile);

  // How many times a glyph's pixels are enlarged so that its letters stand
  // as tall as the capitals of a face of `pixels` pixels.
  static int ScaleFor(int pixels);
  // The cell of a text at a scale: a column of space after each glyph, two
  // rows above the capitals and two below (where the descenders end).
  static int Width(std::string_view text, int scale);
  static int Height(int scale) { return (kGlyphHeight + 4) * scale; }
  // Whether the cell's pixel (x, y) at `scale` is ink; characters outside
  // printable ASCII are drawn as '?'.
  bool Ink(std::string_view text, int scale, int x, int y) const;

 private:
  std::vector<bool> ink_;  // kGlyphs * kGlyphWidth by kGlyphHeight
};

}  // namespace dx
