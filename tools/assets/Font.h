// Our own 5 by 7 letters; no font is read from anywhere.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "assets/Draw.h"

namespace assets {

struct Glyph {
  char c;
  std::array<const char*, 7> rows;
};

const Glyph& GlyphOf(char c);
int TextWidth(std::string_view s, int scale);

template <class Shade>
void Text(Image& im, int x, int y, std::string_view s, int scale, Shade&& shade) {
  for (size_t i = 0; i < s.size(); ++i) {
    const Glyph& g = GlyphOf(s[i]);
    int gx = x + static_cast<int>(i) * 6 * scale;
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col)
        if (g.rows[size_t(row)][col] == '#')
          for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx) {
              int px = gx + col * scale + dx, py = y + row * scale + dy;
              Blend(im, px, py, shade(px + 0.5, py + 0.5), 1);
            }
  }
}
void Text(Image& im, int x, int y, std::string_view s, int scale, Col c);

// The letters as the program's own face (data/Face.bmp), in the layout
// dx::BuiltInFace reads.
Image MakeFace();

}  // namespace assets
