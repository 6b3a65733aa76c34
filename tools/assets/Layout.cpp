/*
 * Turns the scene's hot-spot table into whole-pixel rows once, during static initialisation, and
 * serves them by row number. Initialisers of globals in other source files must not rely on
 * kHotSpots being filled.
 */
#include "assets/Layout.h"

#include <iterator>

namespace assets {

namespace {

// The picture that marks each row of the table, row 1 first.
constexpr sprites::ImageItem kMarkedOn[] = {
    sprites::kClose,       sprites::kStart,       sprites::kDoorA,      sprites::kFon3,
    sprites::kPopUpStage1, sprites::kPopUpStage1, sprites::kBasis2,     sprites::kBasis2,
    sprites::kBasis2,      sprites::kAnimStage4,  sprites::kAnimStage5, sprites::kAnimStage5,
    sprites::kBasis5,      sprites::kBasis5,      sprites::kAnimStage6, sprites::kDoorClosing,
};
static_assert(std::size(kMarkedOn) == scene::kHotSpotRows);

// Limits beyond the screen become 800 or -1, open bounds just outside the pixels 0 to 799; others
// lose their fraction.
int Bound(double v) {
  if (v > kScreen.x1) return kScreen.x1;
  if (v < kScreen.y0) return kScreen.y0 - 1;
  return int(v);
}

std::vector<HotSpot> FromTheScene() {
  std::vector<HotSpot> spots;
  for (int i = 0; i < scene::kHotSpotRows; ++i) {
    const scene::HotSpotRow& r = scene::kHotSpots[i];
    std::vector<int> stages;
    if (r.Counts.Stage != scene::When::kAny) {
      stages.push_back(r.Counts.Stage);
      if (r.Counts.OrStage != r.Counts.Stage) stages.push_back(r.Counts.OrStage);
    }
    spots.push_back({i + 1, r.Counts.Screen, stages, Bound(r.Left), Bound(r.Right), Bound(r.Top),
                     Bound(r.Bottom), kMarkedOn[i]});
  }
  return spots;
}

}  // namespace

const std::vector<HotSpot> kHotSpots = FromTheScene();

// Rows count from 1 and are not range-checked.
const HotSpot& Row(int row) { return kHotSpots[size_t(row - 1)]; }

Rect SpotPixels(int row, int ox, int oy) {
  const HotSpot& s = Row(row);
  // Open bounds become a half-open Rect: left 10 and right 20 hold pixels 11 to 19, so x0 = 11 and
  // x1 = 20.
  return {s.left + 1 - ox, s.top + 1 - oy, s.right - ox, s.bottom - oy};
}

}  // namespace assets
