#include "assets/Catalogue.h"

#include <cstdint>
#include <string>
#include <utility>

#include "assets/Layout.h"
#include "assets/Maths.h"
#include "assets/Pictures.h"

namespace assets {

Image Strip(const std::vector<Image>& cells) {
  Image im = Keyed(cells[0].w * static_cast<int>(cells.size()), cells[0].h, *cells[0].key);
  for (size_t i = 0; i < cells.size(); ++i)
    Paste(im, cells[i], static_cast<int>(i) * cells[0].w, 0);
  return im;
}

std::string FileName(sprites::ImageItem item) {
  const std::string file = sprites::kImageItems[size_t(item)].File;
  return file.substr(file.find_last_of('\\') + 1);
}

Rgb KeyOf(sprites::ImageItem item) {
  return FromColor(sprites::kImageItems[size_t(item)].TransparentColor);
}

Image BlankPicture() {
  const sprites::ImageItemData& d = sprites::kImageItems[sprites::kBlank];
  return Image(d.PictureWidth, d.PictureHeight, kBlack);
}

std::vector<Picture> MakePictures() {
  using namespace sprites;
  std::vector<Picture> p;
  // Copies that stay put while the vector grows: the pictures drawn over them
  // mix their soft edges with them.
  const Image fon24 = MakeFon24();
  const Image fon3 = MakeFon3();
  auto add = [&](ImageItem item, Image img) {
    const ImageItemData& d = kImageItems[size_t(item)];
    p.push_back({FileName(item), std::move(img), d.PatternWidth, d.PatternHeight, item});
  };
  auto door = [&](ImageItem item, std::vector<DoorPose> poses, bool sign) {
    std::vector<Image> cells;
    for (const DoorPose& pose : poses)
      cells.push_back(MakeRoomDoor(pose, false, sign, KeyOf(item), fon3));
    add(item, Strip(cells));
  };
  auto still = [&](ImageItem item, MainKind kind) {
    add(item, MakeMain(kind, 0, KeyOf(item), fon3));
  };
  auto loop = [&](ImageItem item, MainKind kind) {
    std::vector<Image> cells;
    for (int i = 0; i < kMainPatterns; ++i)
      cells.push_back(MakeMain(kind, static_cast<double>(i) / kMainPatterns, KeyOf(item), fon3));
    add(item, Strip(cells));
  };
  // In the order of the image items; item 13, the blank picture, is stored
  // in the program.
  add(kFon24, fon24);
  add(kCursor, MakeCursor(false));
  add(kCursorOver, MakeCursor(true));
  add(kClose, MakeClose(fon3));
  add(kStart, MakeStart(fon24));
  add(kDoorTitle, MakeTitleDoor(fon24));
  add(kFon3, fon3);
  still(kBasis0, MainKind::Basis0);
  add(kDoorA, MakeRoomDoor({0, Beyond::Warm, 0}, true, false, KeyOf(kDoorA), fon3));
  // Stage 8: the door swings open on the night and falls shut again.
  door(kDoorStage8,
       {{14, Beyond::Night, 0.3},
        {42, Beyond::Night, 0.6},
        {70, Beyond::Night, 1.0},
        {50, Beyond::Night, 0.8},
        {25, Beyond::Night, 0.5},
        {0, Beyond::Night, 0.2}},
       false);
  // The closing screen: the door opens wide on a bright light.
  door(kDoorClosing,
       {{10, Beyond::Bright, 0.2},
        {28, Beyond::Bright, 0.4},
        {46, Beyond::Bright, 0.6},
        {64, Beyond::Bright, 0.8},
        {80, Beyond::Bright, 1.0}},
       true);
  // Stage 1: the door opens on a warm light, and stays open.
  door(kDoorStage1,
       {{8, Beyond::Warm, 0.2},
        {24, Beyond::Warm, 0.4},
        {40, Beyond::Warm, 0.6},
        {56, Beyond::Warm, 0.8},
        {72, Beyond::Warm, 1.0}},
       false);
  add(kPopUpStage1, MakeB16(fon3));
  still(kBasis2, MainKind::Basis2);
  still(kBasis5, MainKind::Basis5);
  loop(kAnimStage4, MainKind::Hum);
  loop(kAnimStage5, MainKind::Wind);
  loop(kAnimStage6, MainKind::Chime);
  add(kPopUpStage7, MakeB10(fon3));
  for (Picture& pic : p) pic.img.under = nullptr;  // fon24 and fon3 end here
  return p;
}

const Picture& Find(const std::vector<Picture>& pics, sprites::ImageItem item) {
  for (const Picture& p : pics)
    if (p.item == item) return p;
  Fail("no picture for item " + std::to_string(int(item)));
}

const Picture& Find(const std::vector<Picture>& pics, std::string_view name) {
  for (const Picture& p : pics)
    if (p.name == name) return p;
  Fail("no picture " + std::string(name));
}

}  // namespace assets
