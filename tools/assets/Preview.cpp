#include "assets/Preview.h"

#include <algorithm>
#include <string>

#include "assets/Checks.h"
#include "assets/Files.h"
#include "assets/Font.h"
#include "assets/Layout.h"
#include "scene/SceneTables.h"
#include "shell/FrameHandler.h"

namespace assets {

namespace {

// The real font's cell has room above its digits, whose ink begins at
// kThresholdInk.y0, 5 pixels down; the stand-in letters begin 3 pixels down
// the cell, near enough for a look at the screens.
constexpr int kLettersBelowCell = 3;

void WritePpm(const std::string& path, int w, int h, const std::vector<Rgb>& px) {
  std::string head = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  std::vector<uint8_t> b(head.begin(), head.end());
  for (Rgb p : px) b.insert(b.end(), {p.r, p.g, p.b});
  WriteFile(path, b);
}

// Composes a screen as the display shows it in 16 bits, with the cursor and,
// away from the title, an approximation of the red threshold text. With
// outlines, the open rectangles of the hot spots that count are traced on
// their bounds in magenta.
void WriteScreen(const std::vector<Picture>& pics, SceneOfPictures& screens, const std::string& dir,
                 const std::string& name, int screen, int stage, int doorPattern, int mainPattern,
                 bool popUp, int mx, int my, bool active) {
  auto layers = screens.Layers(screen, stage, doorPattern, mainPattern, popUp);
  Image out(kScreen.W(), kScreen.H(), kBlack);
  for (int y = 0; y < out.h; ++y)
    for (int x = 0; x < out.w; ++x) {
      Rgb c;
      if (TopAt(layers, x, y, &c)) out.At(x, y) = FromColor(dx::FromRGB565(To565(c)));
    }
  if (screen != kTitle) {
    scene::SceneState start;
    start.Threshold = scene::kStartThreshold;
    // The program's text at its place, in the 5 by 7 letters.
    Text(out, shell::kThresholdTextX, shell::kThresholdTextY + kLettersBelowCell,
         shell::ThresholdText(start), 2, ToCol(FromColor(dx::clRed)));
  }
  const Picture& cur = Find(pics, active ? sprites::kCursorOver : sprites::kCursor);
  for (int y = 0; y < cur.img.h; ++y)
    for (int x = 0; x < cur.img.w; ++x)
      if (!cur.img.Clear(x, y) && kScreen.Has(mx + x, my + y))
        out.At(mx + x, my + y) = cur.img.At(x, y);
  WritePpm(dir + "/" + name + ".ppm", out.w, out.h, out.px);
  for (const HotSpot& s : kHotSpots) {
    bool counts = false;
    for (Where w : WhereRowCounts(s)) counts |= w.screen == screen && w.stage == stage;
    if (!counts) continue;
    for (int x = std::max(0, s.left); x <= std::min(out.w - 1, s.right); ++x)
      for (int y : {s.top, s.bottom})
        if (y >= 0 && y < out.h) out.At(x, y) = {255, 0, 255};
    for (int y = std::max(0, s.top); y <= std::min(out.h - 1, s.bottom); ++y)
      for (int x : {s.left, s.right})
        if (x >= 0 && x < out.w) out.At(x, y) = {255, 0, 255};
  }
  WritePpm(dir + "/" + name + "_spots.ppm", out.w, out.h, out.px);
}

}  // namespace

void WritePreview(const std::vector<Picture>& pics, const std::string& dir) {
  SceneOfPictures screens(pics);
  WriteScreen(pics, screens, dir, "title", kTitle, 0, 0, 0, false, 430, 500, true);
  WriteScreen(pics, screens, dir, "stage0", kMainScene, 0, 0, 0, false, 336, 214, true);
  WriteScreen(pics, screens, dir, "stage1_opening", kMainScene, 1, 2, 0, false, 100, 500, false);
  WriteScreen(pics, screens, dir, "stage1", kMainScene, 1, 4, 0, true, 620, 390, true);
  WriteScreen(pics, screens, dir, "stage2", kMainScene, 2, 0, 0, false, 395, 200, true);
  WriteScreen(pics, screens, dir, "stage3", kMainScene, 3, 0, 0, false, 700, 500, false);
  for (int p = 0; p < kMainPatterns; ++p) {
    WriteScreen(pics, screens, dir, "stage4_p" + std::to_string(p), kMainScene, 4, 0, p, false, 385,
                400, true);
    WriteScreen(pics, screens, dir, "stage5_p" + std::to_string(p), kMainScene, 5, 0, p, false, 700,
                500, false);
    WriteScreen(pics, screens, dir, "stage6_p" + std::to_string(p), kMainScene, 6, 0, p, false, 700,
                500, false);
  }
  WriteScreen(pics, screens, dir, "stage7", kMainScene, 7, 0, 0, false, 700, 500, false);
  for (int p = 0; p < Find(pics, sprites::kDoorStage8).Patterns(); ++p)
    WriteScreen(pics, screens, dir, "stage8_p" + std::to_string(p), kMainScene, 8, p, 0, false, 700,
                500, false);
  WriteScreen(pics, screens, dir, "stage9", kMainScene, 9, 0, 0, false, 700, 500, false);
  for (int p = 0; p < Find(pics, sprites::kDoorClosing).Patterns(); ++p)
    WriteScreen(pics, screens, dir, "closing_p" + std::to_string(p), kClosing, 9, p, 0, false, 372,
                262, true);
}

}  // namespace assets
