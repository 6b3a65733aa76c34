/*
 * Paints a picture for an image item by formula, taking size, key and pattern grid from
 * sprites::kImageItems. A Shape tells whether a point of a pattern cell is inside. ShapeOf picks
 * one by item number, and SyntheticPicture tests each pixel against it, writing the key outside a
 * transparent item's shape and a grainy gradient elsewhere. The grain is seeded by the item
 * number, so each run paints the same picture.
 */
#include "SyntheticPictures.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>

#include "sprites/SpriteTables.h"

namespace bench {

namespace {

using dx::TColor;

// Shapes in a cell's own coordinates (0..1 on both axes).
using Shape = std::function<bool(double x, double y)>;

bool Ellipse(double x, double y, double cx, double cy, double rx, double ry) {
  const double dx = (x - cx) / rx, dy = (y - cy) / ry;
  return dx * dx + dy * dy < 1;
}

// A standing figure with arms, the pose moved a little with each pattern.
Shape Figure(int pose) {
  const double swing = 0.04 * (pose % 4);
  return [swing](double x, double y) {
    return Ellipse(x, y, 0.5, 0.15, 0.15, 0.11) ||          // head
           Ellipse(x, y, 0.5, 0.5, 0.27, 0.3) ||            // body
           Ellipse(x, y, 0.18 - swing, 0.45, 0.07, 0.2) ||  // arms
           Ellipse(x, y, 0.82 + swing, 0.45, 0.07, 0.2) ||
           (y > 0.75 && ((x > 0.33 && x < 0.46) || (x > 0.54 && x < 0.67)));  // legs
  };
}

// The top is an arch above a full-width body: at y = 0.1 it spans x from about 0.14 to 0.86. The
// keyhole cuts the rows it crosses into two opaque runs.
Shape Door() {
  return [](double x, double y) {
    const bool body = y > 0.3 || Ellipse(x, y, 0.5, 0.32, 0.5, 0.32);
    const bool keyhole = Ellipse(x, y, 0.82, 0.6, 0.03, 0.02);
    return body && !keyhole;
  };
}

Shape RoundedBox(double radius) {
  return [radius](double x, double y) {
    // Clamping measures a corner point from the centre of its rounding. With radius 0.25, the
    // point (0.05, 0.05) is measured from (0.25, 0.25), and 0.64 + 0.64 is over 1, so it lies
    // outside.
    const double cx = std::clamp(x, radius, 1 - radius), cy = std::clamp(y, radius, 1 - radius);
    return Ellipse(x, y, cx, cy, radius, radius) || (x >= radius && x <= 1 - radius) ||
           (y >= radius && y <= 1 - radius);
  };
}

Shape CloseButton() {
  return [](double x, double y) {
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
    default:
      return Nothing();
  }
}

}  // namespace

dx::TPicture SyntheticPicture(int item) {
  const sprites::ImageItemData& made = sprites::kImageItems[size_t(item)];
  const int width = made.PictureWidth, height = made.PictureHeight;
  dx::TPicture p{width, height, std::vector<TColor>(size_t(width) * size_t(height))};
  const int pw = made.PatternWidth > 0 ? made.PatternWidth : width;
  const int ph = made.PatternHeight > 0 ? made.PatternHeight : height;
  const uint16_t key = dx::ToRGB565(made.TransparentColor);
  std::mt19937 noise(uint32_t(item + 1));
  std::vector<Shape> shapes;
  // One column and one row more than the whole patterns that fit, so that a remainder at the right
  // or bottom edge has a shape too.
  for (int i = 0; i < (width / pw + 1) * (height / ph + 1); ++i) shapes.push_back(ShapeOf(item, i));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Shape& shape = shapes[size_t((y / ph) * (width / pw + 1) + x / pw)];
      TColor& c = p.Pixels[size_t(y) * size_t(width) + size_t(x)];
      const bool inside = shape((x % pw + 0.5) / pw, (y % ph + 0.5) / ph);
      if (made.Transparent && !inside) {
        c = made.TransparentColor;
        continue;
      }
      // A gradient with grain, never the key after conversion.
      c = dx::RGB(uint8_t(x * 255 / width), uint8_t(y * 255 / height), uint8_t(noise() & 0xFF));
      // Bit 3 is the lowest of a byte's five high bits, so the flip still shows when the channel
      // is cut to five bits; a lower bit would be lost.
      if (dx::ToRGB565(c) == key) c ^= 0x000008;
    }
  return p;
}

dx::TDXImageList SyntheticImages() {
  dx::TDXImageList list(sprites::kImageItemCount);
  for (int i = 0; i < sprites::kImageItemCount; ++i) list[i].Picture = SyntheticPicture(i);
  return list;
}

}  // namespace bench
