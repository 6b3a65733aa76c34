// The scene as the pictures must fit it: where the sprites draw them, and the
// hot spots their marks must cover.
#pragma once

#include <algorithm>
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
constexpr int PatternsOf(sprites::ImageItem item) {
  const sprites::ImageItemData& d = sprites::kImageItems[size_t(item)];
  return d.PatternWidth > 0
             ? (d.PictureWidth / d.PatternWidth) * (d.PictureHeight / d.PatternHeight)
             : 1;
}
// The most patterns a door has: patterns 0 to kDoorPatterns - 1 show every
// pattern of every door, a door's animation stopping at its last.
constexpr int kDoorPatterns = [] {
  int most = std::max(PatternsOf(sprites::kDoorTitle), PatternsOf(sprites::kDoorClosing));
  for (sprites::ImageItem door : sprites::kDoorByStage) most = std::max(most, PatternsOf(door));
  return most;
}();
constexpr Rect kDoorArea = AreaOf(sprites::kDoorPlace, sprites::kDoorA);
constexpr Rect kMainArea = AreaOf(sprites::kMainPicturePlace, sprites::kBasis0);
constexpr Rect kB16Area = AreaOf(sprites::kPopUpStage1Place, sprites::kPopUpStage1);
constexpr Rect kB10Area = AreaOf(sprites::kPopUpStage7Place, sprites::kPopUpStage7);
constexpr Rect kStartArea = AreaOf(sprites::kStartButtonPlace, sprites::kStart);
constexpr Rect kCloseArea = AreaOf(sprites::kClosePlace, sprites::kClose);
constexpr int kCursorSize = sprites::kImageItems[sprites::kCursor].PictureWidth;
constexpr int kDoorW = kDoorArea.W(), kDoorH = kDoorArea.H();
constexpr int kMainW = kMainArea.W(), kMainH = kMainArea.H();
// The doors stand on the floor: the wall of the room, and the sky of the
// title, end at their bottom edge, where the floor and the ground begin.
constexpr int kFloorY = kDoorArea.y1;

// The plate the threshold is written on, in the top right corner. It runs on
// under the close button, whose left columns are the plate's own pixels, so
// that the text's right end, which reaches past x = 760, lies on the plate and
// not on the red button. The title shows a short piece of it beneath the
// button. Its face is inside the border.
constexpr int kPlateTop = 2, kPlateBottom = 33, kPlateBorder = 2;
constexpr int kPlateLeftMain = 700, kPlateLeftTitle = 748;
// The close button's columns that show the plate, before its red face.
constexpr int kClosePlateColumns = 11;
// Where the program's text renderer puts ink for the widest threshold,
// "200%" (DejaVu Sans at 21 pixels, no smoothing, its cell at (708, 6)), as
// measured with it; the shell tests draw every threshold with it on the
// composed frames. The face must cover it with kPlateMargin pixels all round.
constexpr Rect kThresholdInk{709, 11, 766, 26};
constexpr int kPlateMargin = 3;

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
