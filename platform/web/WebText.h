// Text on the back surface in the browser, from cells rendered ahead of time
// by the native renderer (SdlTextRenderer: SDL_ttf on the face fontconfig
// chooses), so that the page writes the very pixels the program writes. The
// cells are read from a file the page loads (tools/text_cells.cpp writes it)
// and cover every text the scene can write; any other text draws nothing.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "platform/Ports.h"

namespace dx {

class WebTextRenderer : public ITextRenderer {
 public:
  // Reads the cells from `file`; without it, no text is written.
  explicit WebTextRenderer(const std::string& file);

  void TextOut(Surface16& surface, int x, int y, const std::string& text, TColor color,
               int pointSize) override;
  TRect TextExtent(int x, int y, const std::string& text, TColor color, int pointSize) override;

  // How many cells were read.
  size_t CellCount() const { return cells_.size(); }

 private:
  struct Cell {
    int width = 0, height = 0;
    std::string ink;  // one '#' or '.' a pixel, rows top-down
  };
  const Cell* Find(const std::string& text, int pointSize) const;
  std::map<std::pair<int, std::string>, Cell> cells_;
};

}  // namespace dx
