// Writes the cells of every text the scene can write (the threshold, from
// its lowest to its highest value), rendered by the program's own text
// renderer, for the browser build, whose page draws them as they are
// (platform/web/WebText.h gives the format).
//
//   text_cells <file>
#include <cstdio>
#include <fstream>

#include "platform/sdl/SdlText.h"
#include "scene/SceneTables.h"
#include "shell/FrameHandler.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <file>\n", argv[0]);
    return 2;
  }
  dx::SdlTextRenderer text;
  std::ofstream out(argv[1]);
  scene::SceneState s;
  int written = 0;
  for (s.Threshold = scene::kThresholdMin; s.Threshold <= scene::kThresholdMax;
       s.Threshold += scene::kThresholdStep) {
    const std::string t = shell::ThresholdText(s);
    const dx::TRect cell = text.TextExtent(0, 0, t, dx::clRed, shell::kThresholdFontSize);
    if (cell.Width() <= 0 || cell.Height() <= 0) continue;
    const uint16_t ink = dx::ToRGB565(dx::clRed);
    dx::Surface16 surface(cell.Width(), cell.Height());
    surface.Fill(uint16_t(~ink));
    text.TextOut(surface, 0, 0, t, dx::clRed, shell::kThresholdFontSize);
    out << "cell " << shell::kThresholdFontSize << ' ' << cell.Width() << ' ' << cell.Height()
        << ' ' << t << '\n';
    for (int y = 0; y < cell.Height(); ++y) {
      for (int x = 0; x < cell.Width(); ++x) out << (surface.At(x, y) == ink ? '#' : '.');
      out << '\n';
    }
    ++written;
  }
  out.close();
  if (!out || written == 0) {
    std::fprintf(stderr, "%s: no cells written to %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
