#include "support/SceneFixture.h"

#include <array>

namespace testing_support {

namespace {

struct ItemShape {
  int width, height;                // the whole picture
  int patternWidth, patternHeight;  // 0: one single pattern
  bool transparent;
  dx::TColor key;
};

// By item index, with the colour keys and pattern sizes of the main window's
// list. Pattern pictures hold four patterns, so the 200 ms a pattern and the
// hold from 600 ms on can be seen.
constexpr std::array<ItemShape, sprites::kImageItemCount> kShapes = {{
    {800, 600, 0, 0, false, dx::clBlack},     // 0 title background
    {32, 32, 0, 0, true, dx::clWhite},        // 1 cursor
    {32, 32, 0, 0, true, dx::clWhite},        // 2 cursor over a hot spot
    {40, 30, 0, 0, true, dx::clLime},         // 3 close button
    {250, 80, 0, 0, true, dx::clLime},        // 4 start button
    {210, 330, 0, 0, true, dx::clLime},       // 5 door, title
    {800, 600, 0, 0, false, dx::clBlack},     // 6 main background
    {340, 520, 0, 0, true, dx::clAqua},       // 7 main picture
    {210, 330, 0, 0, true, dx::clLime},       // 8 door
    {840, 330, 210, 330, true, dx::clLime},   // 9 door animation, stage 8
    {840, 330, 210, 330, true, dx::clLime},   // 10 door animation, closing screen
    {840, 330, 210, 330, true, dx::clLime},   // 11 door animation, stage 1
    {120, 110, 0, 0, true, dx::clLime},       // 12 pop-up, stage 1
    {50, 50, 0, 0, true, dx::clBlack},        // 13 blank (painted black below)
    {340, 520, 0, 0, true, dx::clLime},       // 14 main picture
    {340, 520, 0, 0, true, dx::clLime},       // 15 main picture
    {1360, 520, 340, 520, true, dx::clAqua},  // 16 main animation, stage 4
    {1360, 520, 340, 520, true, dx::clAqua},  // 17 main animation, stage 5
    {1360, 520, 340, 520, true, dx::clAqua},  // 18 main animation, stage 6
    {200, 150, 0, 0, true, dx::clLime},       // 19 pop-up, stage 7
}};

// Item in red, pattern in green, a fixed blue: red is never 0 and never full,
// so no colour meets black, white, lime or aqua.
constexpr int kRedStep = 8, kGreenStep = 4, kBlue = 0x40;

}  // namespace

dx::TColor PatternColor(int item, int pattern) {
  return dx::RGB(uint8_t((item + 1) * kRedStep), uint8_t((pattern + 1) * kGreenStep), kBlue);
}

dx::TPicture MakeItemPicture(int item, int width, int height, int patternWidth, int patternHeight) {
  const int pw = patternWidth > 0 ? patternWidth : width;
  const int ph = patternHeight > 0 ? patternHeight : height;
  const int columns = width / pw;
  dx::TPicture p;
  p.Width = width;
  p.Height = height;
  p.Pixels.resize(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.Pixels[size_t(y) * size_t(width) + size_t(x)] =
          PatternColor(item, (y / ph) * columns + x / pw);
  return p;
}

dx::TDXImageList MakeSceneImages() {
  dx::TDXImageList images(sprites::kImageItemCount);
  for (int i = 0; i < sprites::kImageItemCount; ++i) {
    const ItemShape& s = kShapes[size_t(i)];
    dx::TPictureCollectionItem& item = images[i];
    item.PatternWidth = s.patternWidth;
    item.PatternHeight = s.patternHeight;
    item.Transparent = s.transparent;
    item.TransparentColor = s.key;
    if (i == sprites::kBlank) {
      item.Picture.Width = s.width;
      item.Picture.Height = s.height;
      item.Picture.Pixels.assign(size_t(s.width) * size_t(s.height), dx::clBlack);
    } else {
      item.Picture = MakeItemPicture(i, s.width, s.height, s.patternWidth, s.patternHeight);
    }
  }
  images.Restore();
  return images;
}

const dx::TDXImageList& SharedSceneImages() {
  static const dx::TDXImageList shared = MakeSceneImages();
  return shared;
}

Seen SeenAt(const dx::Surface16& surface, int x, int y) {
  const uint16_t v = surface.At(x, y);
  if (v == 0) return {};
  const int red = v >> 11, green = (v >> 5) & 0x3F;
  // The 16-bit value keeps red / 8 and green / 4 exactly.
  return {red * 8 / kRedStep - 1, green * 4 / kGreenStep - 1};
}

std::ostream& operator<<(std::ostream& os, const Seen& seen) {
  if (seen.item < 0) return os << "nothing";
  return os << "item " << seen.item << " pattern " << seen.pattern;
}

}  // namespace testing_support
