/*
 * Draws text by copying ready-made cells of ink. The constructor loads them into a map keyed by
 * point size and whole text, where TextOut and TextExtent look them up. Without an exact match
 * nothing is drawn and the extent is a default TRect.
 */
#include "platform/web/WebText.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace dx {

// The file: a line "cell <points> <width> <height> <text>" a cell, then its
// rows of '#' (ink) and '.' (none).
WebTextRenderer::WebTextRenderer(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream head(line);
    std::string word, text;
    int points = 0;
    Cell cell;
    // A line that is no cell head is skipped, so after a bad cell reading picks up again at the
    // next head.
    if (!(head >> word >> points >> cell.width >> cell.height >> text) || word != "cell") continue;
    std::string row;
    for (int r = 0; r < cell.height && std::getline(in, row); ++r)
      cell.ink += row.substr(0, size_t(cell.width));
    // Short or missing rows leave too little ink: a 5 by 3 cell needs 15 characters or it is
    // dropped, which keeps TextOut's indexing in range.
    if (cell.ink.size() == size_t(cell.width) * size_t(cell.height))
      cells_[{points, text}] = std::move(cell);
  }
  if (cells_.empty())
    std::fprintf(stderr, "No text cells in %s: no text is written.\n", file.c_str());
}

const WebTextRenderer::Cell* WebTextRenderer::Find(const std::string& text, int pointSize) const {
  const auto it = cells_.find({pointSize, text});
  return it == cells_.end() ? nullptr : &it->second;
}

void WebTextRenderer::TextOut(Surface16& surface, int x, int y, const std::string& text,
                              TColor color, int pointSize) {
  const Cell* cell = Find(text, pointSize);
  if (cell == nullptr) return;
  const uint16_t ink = ToRGB565(color);
  const TRect& clip = surface.Clip();
  for (int r = 0; r < cell->height; ++r) {
    const int sy = y + r;
    // Rows outside the clip are skipped before Row is asked for them.
    if (sy < clip.Top || sy >= clip.Bottom) continue;
    uint16_t* row = surface.Row(sy);
    for (int c = 0; c < cell->width; ++c) {
      const int sx = x + c;
      if (sx >= clip.Left && sx < clip.Right &&
          cell->ink[size_t(r) * size_t(cell->width) + size_t(c)] == '#')
        row[sx] = ink;
    }
  }
}

TRect WebTextRenderer::TextExtent(int x, int y, const std::string& text, TColor, int pointSize) {
  const Cell* cell = Find(text, pointSize);
  if (cell == nullptr) return {};
  return {x, y, x + cell->width, y + cell->height};
}

}  // namespace dx
