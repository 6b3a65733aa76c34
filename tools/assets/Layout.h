// The scene as the pictures must fit it: where the sprites draw them, and the
// hot spots their marks must cover.
#pragma once

#include <vector>

#include "assets/Draw.h"

namespace assets {

// Where the sprites draw their pictures on the 800 by 600 screen.
constexpr Rect kScreen{0, 0, 800, 600};
constexpr Rect kDoorArea{300, 55, 510, 385};
constexpr Rect kMainArea{220, 80, 560, 600};
constexpr Rect kB16Area{550, 350, 670, 460};
constexpr Rect kB10Area{500, 250, 700, 400};
constexpr Rect kStartArea{300, 455, 550, 535};
constexpr Rect kCloseArea{760, 0, 800, 30};
constexpr int kCursorSize = 32;
constexpr int kDoorW = 210, kDoorH = 330, kMainW = 340, kMainH = 520;

constexpr int kTitle = 0, kMainScene = 1, kClosing = 2, kAnyScreen = -1;

// The hot-spot table of the scene, with open bounds; row 1 has no right and no
// top bound, written here as 800 and -1.
struct HotSpot {
  int row;
  int screen;
  std::vector<int> stages;  // empty: any stage
  int left, right, top, bottom;
  const char* markedOn;  // the picture that shows the mark
};
extern const std::vector<HotSpot> kHotSpots;

const HotSpot& Row(int row);

// The pixels inside a row's open rectangle, in the coordinates of a picture
// drawn at (ox, oy).
Rect SpotPixels(int row, int ox, int oy);

}  // namespace assets
