#include "assets/Catalogue.h"

#include <string>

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

std::vector<Picture> MakePictures() {
  std::vector<Picture> p;
  // Copies that stay put while the vector grows: the pictures drawn over them
  // mix their soft edges with them.
  const Image fon24 = MakeFon24();
  const Image fon3 = MakeFon3();
  auto door = [&](const char* name, std::vector<DoorPose> poses, bool sign) {
    std::vector<Image> cells;
    for (const DoorPose& pose : poses) cells.push_back(MakeRoomDoor(pose, false, sign, fon3));
    p.push_back({name, Strip(cells), kDoorW, kDoorH});
  };
  auto still = [&](const char* name, MainKind kind, Rgb key) {
    p.push_back({name, MakeMain(kind, 0, key, fon3)});
  };
  auto loop = [&](const char* name, MainKind kind) {
    std::vector<Image> cells;
    for (int i = 0; i < kMainPatterns; ++i)
      cells.push_back(MakeMain(kind, static_cast<double>(i) / kMainPatterns, kAqua, fon3));
    p.push_back({name, Strip(cells), kMainW, kMainH});
  };
  // In the order of the image items; item 13, the blank picture, is stored
  // in the program.
  p.push_back({"Fon24.bmp", fon24});
  p.push_back({"C1.bmp", MakeCursor(false)});
  p.push_back({"C1.1.bmp", MakeCursor(true)});
  p.push_back({"Close1.bmp", MakeClose()});
  p.push_back({"Start3.bmp", MakeStart(fon24)});
  p.push_back({"Door0.2.bmp", MakeTitleDoor(fon24)});
  p.push_back({"Fon3.bmp", fon3});
  still("Basis0an.bmp", MainKind::Basis0, kAqua);
  p.push_back({"DoorA.bmp", MakeRoomDoor({0, Beyond::Warm, 0}, true, false, fon3)});
  // Stage 8: the door swings open on the night and falls shut again.
  door("Door1.bmp",
       {{14, Beyond::Night, 0.3},
        {42, Beyond::Night, 0.6},
        {70, Beyond::Night, 1.0},
        {50, Beyond::Night, 0.8},
        {25, Beyond::Night, 0.5},
        {0, Beyond::Night, 0.2}},
       false);
  // The closing screen: the door opens wide on a bright light.
  door("Door2a.bmp",
       {{10, Beyond::Bright, 0.2},
        {28, Beyond::Bright, 0.4},
        {46, Beyond::Bright, 0.6},
        {64, Beyond::Bright, 0.8},
        {80, Beyond::Bright, 1.0}},
       true);
  // Stage 1: the door opens on a warm light, and stays open.
  door("D29a.bmp",
       {{8, Beyond::Warm, 0.2},
        {24, Beyond::Warm, 0.4},
        {40, Beyond::Warm, 0.6},
        {56, Beyond::Warm, 0.8},
        {72, Beyond::Warm, 1.0}},
       false);
  p.push_back({"B16.bmp", MakeB16(fon3)});
  still("Basis2An.bmp", MainKind::Basis2, kLime);
  still("Basis5An.bmp", MainKind::Basis5, kLime);
  loop("06a.bmp", MainKind::Hum);
  loop("16an.bmp", MainKind::Wind);
  loop("96an.bmp", MainKind::Chime);
  p.push_back({"b10.bmp", MakeB10(fon3)});
  for (Picture& pic : p) pic.img.under = nullptr;  // fon24 and fon3 end here
  return p;
}

const Picture& Find(const std::vector<Picture>& pics, std::string_view name) {
  for (const Picture& p : pics)
    if (p.name == name) return p;
  Fail("no picture " + std::string(name));
}

}  // namespace assets
