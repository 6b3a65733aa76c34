#include "RunsText.h"

namespace bench {

void RunsTextRenderer::TextOut(dx::Surface16& surface, int x, int y, const std::string& text,
                               dx::TColor color, int pointSize) {
  if (text != text_ || color != color_ || pointSize != size_ || runs_.Height() == 0) {
    // A cell wide enough for any glyph of the size, keyed with a value the
    // text's colour never has.
    const int w = int(text.size() + 1) * pointSize * 2, h = pointSize * 3;
    const uint16_t unlit = uint16_t(~dx::ToRGB565(color));
    dx::Surface16 cell(w, h);
    cell.Fill(unlit);
    renderer_.TextOut(cell, 0, 0, text, color, pointSize);
    runs_ = dx::KeyedRuns(cell, cell.ClientRect(), unlit);
    text_ = text;
    color_ = color;
    size_ = pointSize;
  }
  dx::BlitKeyedRuns(surface, x, y, runs_);
}

}  // namespace bench
