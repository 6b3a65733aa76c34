// The checks every picture passes before it is written, and the check of the
// files on disk against what this program makes.
#pragma once

#include <string>
#include <vector>

#include "assets/Catalogue.h"
#include "assets/Layout.h"

namespace assets {

struct Layer {
  const Picture* pic;
  int pattern;
  int x, y;
};

// The pictures on the screen from bottom to top (TBag, TMenu, TDoor, TThing,
// TPlay), as the sprites pick them for a screen and stage. The blank picture
// of TThing draws nothing and is left out.
std::vector<Layer> SceneLayers(const std::vector<Picture>& pics, int screen, int stage,
                               int doorPattern, int mainPattern, bool popUp);

// The picture whose pixel shows at (x, y), by the drawing rule: a keyed
// pixel is left out when its 16-bit form equals the key's.
const Picture* TopAt(const std::vector<Layer>& layers, int x, int y, Rgb* colour = nullptr);

// No pixel may vanish by accident: only exact key pixels are transparent.
void CheckKey(const Picture& p);

struct Where {
  int screen, stage;
};
// The screens and stages where a hot spot counts.
std::vector<Where> WhereRowCounts(const HotSpot& s);

// Every hot spot is mostly covered (three quarters at least, its centre
// always) by the picture that marks it, in every pattern of
// the door and the main picture of each screen and stage where it counts.
void CheckHotSpots(const std::vector<Picture>& pics);
// The main pictures are drawn above the door and the pop-ups: they must let
// the door through almost everywhere and the pop-ups through entirely.
void CheckMainPictures(const std::vector<Picture>& pics);
// The threshold's text lies on the plate's face with a margin, on every
// screen and stage that shows it: the room's plate there, or the close
// button's columns that are the plate's pixels, never its red face.
void CheckThresholdPlate(const std::vector<Picture>& pics);
// Every picture has its item's size, pattern count and colour key, and the
// cursors their tip at (0, 0).
void CheckSizes(const std::vector<Picture>& pics);
// All of the above: what every picture passes before it is written, and
// again, as made, when the files are checked.
void CheckPictures(const std::vector<Picture>& pics);

// Makes every picture, sound and icon, runs CheckPictures on the pictures,
// and checks that the files on disk are what it made, byte for byte.
void CheckFiles(const std::string& root);

}  // namespace assets
