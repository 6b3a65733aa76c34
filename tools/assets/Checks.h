// The checks every picture passes before it is written, and the check of the
// files on disk against what this program makes.
#pragma once

#include <string>
#include <vector>

#include "assets/Catalogue.h"
#include "assets/Layout.h"
#include "platform/ImageList.h"
#include "scene/SceneState.h"
#include "sprites/SceneHost.h"

namespace assets {

// A picture as a sprite draws it in a frame: which pattern of it, and where.
struct Layer {
  const Picture* pic;
  const dx::TPictureCollectionItem* image;  // the item in the program's form
  int pattern;
  int x, y;
};

// The screens the program's sprites compose of the pictures: an image list
// of them with the items' pattern sizes and keys, and the sprites of the
// start-up routine (sprites::CreateSprites), moved by the frame routine
// (sprites::MoveSprites) on a scene state of the screen and stage asked for.
class SceneOfPictures : public sprites::SceneHost {
 public:
  // pics must outlive the scene.
  explicit SceneOfPictures(const std::vector<Picture>& pics);

  // The pictures on the screen from bottom to top, in the sprites' draw
  // order, as they show them on a screen and stage: the door's and the main
  // picture's patterns set to the ones given and brought into range by the
  // sprites' own animation (the door's stops at its last, the main one's
  // loops), the pop-up of stage 1 shown or not. The cursor is kept off the
  // screen, and the blank picture of TThing, which draws nothing, is left out.
  std::vector<Layer> Layers(int screen, int stage, int doorPattern, int mainPattern, bool popUp);

  scene::SceneState& State() override { return state_; }
  const dx::TDXImageList& ImageList() const override { return images_; }

 private:
  const std::vector<Picture>& pics_;
  dx::TDXImageList images_{sprites::kImageItemCount};
  scene::SceneState state_;
};

// The picture whose pixel shows at (x, y), by the drawing rule of the image
// items: a transparent item's pixel is left out where its display copy holds
// the item's colour key.
const Picture* TopAt(const std::vector<Layer>& layers, int x, int y, Rgb* colour = nullptr);

// No pixel may vanish by accident: only exact key pixels are transparent.
void CheckKey(const Picture& p);

struct Where {
  int screen, stage;
};
// The stages the closing screen can show: it is reached from stage 0 or 9,
// and the stage timer can still move the stage on there (to 7, 8, 9), which
// changes the main picture.
inline constexpr int kClosingStages[] = {scene::kStageStart, scene::kStageRunOut,
                                         scene::kStageRunOutDoor, scene::kStageEnd};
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
