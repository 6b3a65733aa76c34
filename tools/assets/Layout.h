// The scene as the pictures must fit it: where the sprites draw them, and the
// hot spots their marks must cover.
#pragma once

#include <cstddef>
#include <vector>

#include "assets/Draw.h"
#include "scene/SceneTables.h"
#include "sprites/SpriteTables.h"

namespace assets {

// The screen, and where the sprites draw their pictures on it: each sprite's
// place with the size of one pattern of the item it shows there.
constexpr Rect kScreen{0, 0, 800, 600};
constexpr Rect AreaOf(sprites::Place at, sprites::ImageItem item) {
  const sprites::ImageItemData& d = sprites::kImageItems[size_t(item)];
  const int x = int(at.X), y = int(at.Y);
  return {x, y, x + (d.PatternWidth > 0 ? d.PatternWidth : d.PictureWidth),
          y + (d.PatternHeight > 0 ? d.PatternHeight : d.PictureHeight)};
}
constexpr Rect kDoorArea = AreaOf(sprites::kDoorPlace, sprites::kDoorA);
constexpr Rect kMainArea = AreaOf(sprites::kMainPicturePlace, sprites::kBasis0);
constexpr Rect kB16Area = AreaOf(sprites::kPopUpStage1Place, sprites::kPopUpStage1);
constexpr Rect kB10Area = AreaOf(sprites::kPopUpStage7Place, sprites::kPopUpStage7);
constexpr Rect kStartArea = AreaOf(sprites::kStartButtonPlace, sprites::kStart);
constexpr Rect kCloseArea = AreaOf(sprites::kClosePlace, sprites::kClose);
constexpr int kCursorSize = sprites::kImageItems[sprites::kCursor].PictureWidth;
constexpr int kDoorW = kDoorArea.W(), kDoorH = kDoorArea.H();
constexpr int kMainW = kMainArea.W(), kMainH = kMainArea.H();

constexpr int kTitle = scene::kTitleScreen, kMainScene = scene::kMainScene,
              kClosing = scene::kClosingScreen, kAnyScreen = scene::When::kAny;

// A row of the scene's hot-spot table with whole-pixel open bounds, the
// missing right and top bounds of row 1 written as 800 and -1, and the
// picture that shows its mark.
struct HotSpot {
  int row;
  int screen;
  std::vector<int> stages;  // empty: any stage
  int left, right, top, bottom;
  sprites::ImageItem markedOn;
};
extern const std::vector<HotSpot> kHotSpots;

const HotSpot& Row(int row);

// The pixels inside a row's open rectangle, in the coordinates of a picture
// drawn at (ox, oy).
Rect SpotPixels(int row, int ox, int oy);

}  // namespace assets
