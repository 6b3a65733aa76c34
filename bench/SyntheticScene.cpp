/*
 * Builds benchmark frames without picture files, and turns a sprite engine's state into the list
 * of copies that the other composers use. SyntheticImages paints and sets up the items of kItems,
 * and SyntheticScene places sprites that point at them. Make then describes one frame twice: as
 * Ours, which runs the engine, and as the Draws and Text from DrawsOf and ThresholdOverlay. The
 * two must stay in step, or the compared ways would compose different pictures.
 */
#include "SyntheticScene.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>

namespace bench {

namespace {

using dx::TColor;

// A pattern size of 0 makes the whole picture one pattern. The position in kItems is the item
// number that ShapeOf switches on, so entries cannot be reordered alone.
struct SyntheticItem {
  int Width, Height;  // the whole picture
  bool Transparent;
  TColor Key;
  int PatternWidth, PatternHeight;
};

// Sizes as the scene's pictures have them; the animations hold eight
// patterns of 340x520 and the door animations four of 210x330.
const SyntheticItem kItems[20] = {
    {800, 600, false, dx::clBlack, 0, 0},      // 0 title background
    {32, 32, true, dx::clWhite, 0, 0},         // 1 cursor
    {32, 32, true, dx::clWhite, 0, 0},         // 2 cursor over a hot spot
    {40, 30, true, dx::clLime, 0, 0},          // 3 close button
    {250, 75, true, dx::clLime, 0, 0},         // 4 start button
    {210, 330, true, dx::clLime, 0, 0},        // 5 title door
    {800, 600, false, dx::clBlack, 0, 0},      // 6 scene background
    {340, 520, true, dx::clAqua, 0, 0},        // 7 main picture
    {210, 330, true, dx::clLime, 0, 0},        // 8 door
    {840, 330, true, dx::clLime, 210, 330},    // 9 door animation
    {840, 330, true, dx::clLime, 210, 330},    // 10
    {840, 330, true, dx::clLime, 210, 330},    // 11
    {120, 110, true, dx::clLime, 0, 0},        // 12 pop-up of stage 1
    {50, 50, true, dx::clBlack, 0, 0},         // 13 blank
    {340, 520, true, dx::clLime, 0, 0},        // 14 main picture
    {340, 520, true, dx::clLime, 0, 0},        // 15
    {1360, 1040, true, dx::clAqua, 340, 520},  // 16 main animation
    {1360, 1040, true, dx::clAqua, 340, 520},  // 17
    {1360, 1040, true, dx::clAqua, 340, 520},  // 18
    {200, 150, true, dx::clLime, 0, 0},        // 19 pop-up of stage 7
};

// Shapes in a cell's own coordinates (0..1 on both axes).
using Shape = std::function<bool(double x, double y)>;

bool Ellipse(double x, double y, double cx, double cy, double rx, double ry) {
  const double dx = (x - cx) / rx, dy = (y - cy) / ry;
  return dx * dx + dy * dy < 1;
}

// A standing figure with arms, the pose moved a little with each pattern.
Shape Figure(int pose) {
  // The swing goes 0, 0.04, 0.08, 0.12 and repeats. At y = 0.45 an arm without swing reaches x =
  // 0.25 and joins the body, which starts near 0.23. With a swing of 0.04 it ends at 0.21, leaving
  // a keyed gap and so more opaque runs in the row.
  const double swing = 0.04 * (pose % 4);
  return [swing](double x, double y) {
    return Ellipse(x, y, 0.5, 0.15, 0.15, 0.11) ||          // head
           Ellipse(x, y, 0.5, 0.5, 0.27, 0.3) ||            // body
           Ellipse(x, y, 0.18 - swing, 0.45, 0.07, 0.2) ||  // arms
           Ellipse(x, y, 0.82 + swing, 0.45, 0.07, 0.2) ||
           (y > 0.75 && ((x > 0.33 && x < 0.46) || (x > 0.54 && x < 0.67)));  // legs
  };
}

Shape Door() {
  return [](double x, double y) {
    const bool body = y > 0.3 || Ellipse(x, y, 0.5, 0.32, 0.5, 0.32);
    const bool keyhole = Ellipse(x, y, 0.82, 0.6, 0.03, 0.02);
    return body && !keyhole;
  };
}

Shape RoundedBox(double radius) {
  return [radius](double x, double y) {
    const double cx = std::clamp(x, radius, 1 - radius), cy = std::clamp(y, radius, 1 - radius);
    return Ellipse(x, y, cx, cy, radius, radius) || (x >= radius && x <= 1 - radius) ||
           (y >= radius && y <= 1 - radius);
  };
}

Shape CloseButton() {
  return [](double x, double y) {
    // Two bands along the diagonals are cut out of the disc, so what lies beneath shows through
    // the cross.
    const bool cross = std::abs(x - y) < 0.08 || std::abs(x + y - 1) < 0.08;
    return Ellipse(x, y, 0.5, 0.5, 0.5, 0.5) && !cross;
  };
}

Shape Arrow() {
  return [](double x, double y) { return x < 0.6 && y < 0.85 && x < y * 0.7 + 0.02; };
}

Shape Everything() {
  return [](double, double) { return true; };
}
Shape Nothing() {
  return [](double, double) { return false; };
}

Shape ShapeOf(int item, int pattern) {
  switch (item) {
    case 0:
    case 6:
      return Everything();
    case 1:
    case 2:
      return Arrow();
    case 3:
      return CloseButton();
    case 4:
      return RoundedBox(0.25);
    case 5:
    case 8:
    case 9:
    case 10:
    case 11:
      return Door();
    case 7:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
      return Figure(pattern);
    case 12:
    case 19:
      return RoundedBox(0.15);
    // Of the twenty items only 13 comes here. It is transparent, so all its 2500 pixels are key
    // and drawing it changes nothing.
    default:
      return Nothing();
  }
}

}  // namespace

dx::TPicture SyntheticPicture(int item) {
  const SyntheticItem& made = kItems[item];
  dx::TPicture p{made.Width, made.Height,
                 std::vector<TColor>(size_t(made.Width) * size_t(made.Height))};
  const int pw = made.PatternWidth > 0 ? made.PatternWidth : made.Width;
  const int ph = made.PatternHeight > 0 ? made.PatternHeight : made.Height;
  const uint16_t key = dx::ToRGB565(made.Key);
  std::mt19937 noise(uint32_t(item + 1));
  std::vector<Shape> shapes;
  // Item 16 is 1360x1040 in patterns of 340x520, which gives 5 x 3 = 15 shapes. Pixel (400, 600)
  // then uses shape 1 * 5 + 1 = 6, since each row of shapes counts the spare column.
  for (int i = 0; i < (made.Width / pw + 1) * (made.Height / ph + 1); ++i)
    shapes.push_back(ShapeOf(item, i));
  for (int y = 0; y < made.Height; ++y)
    for (int x = 0; x < made.Width; ++x) {
      const Shape& shape = shapes[size_t((y / ph) * (made.Width / pw + 1) + x / pw)];
      TColor& c = p.Pixels[size_t(y) * size_t(made.Width) + size_t(x)];
      // The half puts the test at the pixel's centre, so coordinates stay strictly between 0 and 1
      // in a cell of any size.
      const bool inside = shape((x % pw + 0.5) / pw, (y % ph + 0.5) / ph);
      if (made.Transparent && !inside) {
        c = made.Key;
        continue;
      }
      // A gradient with grain, never the key after conversion.
      c = dx::RGB(uint8_t(x * 255 / made.Width), uint8_t(y * 255 / made.Height),
                  uint8_t(noise() & 0xFF));
      if (dx::ToRGB565(c) == key) c ^= 0x000008;
    }
  return p;
}

// The copies point at the sprites' picture items, which must outlive the list. Bounds stay
// unclipped, so each composer has to clip a sprite that hangs over the edge.
std::vector<Draw> DrawsOf(const dx::TDXSpriteEngine& engine, const dx::Surface16& back) {
  std::vector<Draw> draws;
  for (const dx::TSprite* s : engine.DrawOrder()) {
    const auto* image = dynamic_cast<const dx::TImageSprite*>(s);
    if (image == nullptr || !s->Visible || image->Image == nullptr ||
        !dx::OverlapRect(s->BoundsRect(), back.ClientRect()))
      continue;
    // The fraction is dropped: AnimStart 0 and AnimPos 3.4 give pattern 3. A number outside the
    // item's patterns has no picture to copy, so that sprite is left out.
    const int pattern = image->AnimStart + int(std::trunc(image->AnimPos));
    if (pattern < 0 || pattern >= image->Image->PatternCount()) continue;
    draws.push_back({image->Image, pattern, s->BoundsRect()});
  }
  return draws;
}

Overlay ThresholdOverlay(dx::ITextRenderer& text, const std::string& value) {
  Overlay o;
  o.X = 708;
  o.Y = 6;
  o.Pixel = dx::ToRGB565(dx::clRed);
  // This must be a value the rendered text never has, or its pixels would be skipped as key. The
  // fill comes before the text, so whatever the text leaves alone stays unlit.
  o.Unlit = 0x0001;
  o.Cell = dx::Surface16(92, 40);
  o.Cell.Fill(o.Unlit);
  text.TextOut(o.Cell, 0, 0, value, dx::clRed, 16);
  return o;
}

SyntheticImages::SyntheticImages() {
  for (int i = 0; i < 20; ++i) {
    dx::TPictureCollectionItem& item = List[i];
    item.Picture = SyntheticPicture(i);
    item.Transparent = kItems[i].Transparent;
    item.TransparentColor = kItems[i].Key;
    item.PatternWidth = kItems[i].PatternWidth;
    item.PatternHeight = kItems[i].PatternHeight;
  }
  List.Restore();
}

SyntheticScene::SyntheticScene(const SyntheticImages& images, dx::ITextRenderer& text,
                               const std::string& name)
    : images_(images.List), text_(text), name_(name) {
  // Created in the program's order, so that they are drawn in its order:
  // cursor, main picture, pop-up, door, close button, background.
  auto add = [this](int item, double x, double y, double animPos = 0) {
    auto& s = engine_.Create<dx::TImageSprite>();
    s.Image = &images_[item];
    s.X = x;
    s.Y = y;
    s.Width = images_[item].Width();
    s.Height = images_[item].Height();
    s.AnimPos = animPos;
  };
  // The title has its own button, door and background and no threshold text; the stages differ in
  // main picture and pop-up. Any name but the four known ones throws.
  const bool title = name == "title";
  withText_ = !title;
  add(1, 402, 311);
  if (title)
    add(4, 300, 455);
  else if (name == "stage0")
    add(7, 220, 80);
  else if (name == "stage4")
    add(16, 220, 80, 3.4);
  else if (name == "stage7")
    add(14, 220, 80);
  else
    throw std::invalid_argument("no frame " + name);
  if (name == "stage7")
    add(19, 500, 250);
  else
    add(13, 100, 180);
  add(title ? 5 : 8, 300, 55);
  add(3, 760, 0);
  add(title ? 0 : 6, 0, 0);
}

// The frame points at back_, and its Ours holds this, so the scene must outlive the frame and stay
// at the same address.
Frame SyntheticScene::Make() {
  Frame f;
  f.Name = name_;
  f.Back = &back_;
  f.Draws = DrawsOf(engine_, back_);
  if (withText_) f.Text = ThresholdOverlay(text_, "20%");
  // The text, position, colour and size repeat those given to ThresholdOverlay; change them in
  // both places.
  f.Ours = [this] {
    back_.Fill(0);
    engine_.Draw(back_);
    if (withText_) text_.TextOut(back_, 708, 6, "20%", dx::clRed, 16);
  };
  return f;
}

}  // namespace bench
