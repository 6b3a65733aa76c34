#include "assets/Icons.h"

#include <algorithm>
#include <cmath>

#include "assets/Checks.h"
#include "assets/Layout.h"
#include "assets/Maths.h"

namespace assets {

namespace {

// The square of the title screen the icon shows: the door with its stone
// arch and a margin of sky, from just below the title's letters to the
// ground in front of the step.
constexpr Rect kCrop{225, 48, 585, 408};
static_assert(kCrop.W() == kCrop.H());

// The title screen as the display shows it there: the door over the sky.
Image TitleCrop(const std::vector<Picture>& pics) {
  SceneOfPictures screens(pics);
  const std::vector<Layer> layers = screens.Layers(kTitle, 0, 0, 0, false);
  Image crop(kCrop.W(), kCrop.H(), kBlack);
  for (int y = 0; y < crop.h; ++y)
    for (int x = 0; x < crop.w; ++x) TopAt(layers, kCrop.x0 + x, kCrop.y0 + y, &crop.At(x, y));
  return crop;
}

// Each icon pixel the mean of the crop's pixels it covers, parts of pixels
// by the part covered.
RgbaImage Shrink(const Image& src, int size) {
  RgbaImage out{size, size, std::vector<Rgba>(size_t(size) * size_t(size))};
  const double step = double(src.w) / size;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double x0 = x * step, x1 = x0 + step, y0 = y * step, y1 = y0 + step;
      Col sum{0, 0, 0};
      for (int sy = int(std::floor(y0)); sy < int(std::ceil(y1)); ++sy)
        for (int sx = int(std::floor(x0)); sx < int(std::ceil(x1)); ++sx) {
          const double wx = std::min(x1, sx + 1.0) - std::max(x0, double(sx));
          const double wy = std::min(y1, sy + 1.0) - std::max(y0, double(sy));
          const Col c = ToCol(src.At(sx, sy));
          sum = {sum.r + c.r * wx * wy, sum.g + c.g * wx * wy, sum.b + c.b * wx * wy};
        }
      const Rgb p = ToRgb(sum * (1 / (step * step)));
      out.px[size_t(y) * size_t(size) + size_t(x)] = {p.r, p.g, p.b, 255};
    }
  return out;
}

// Rounded corners: outside them the icon is transparent, on their edge by
// how much of a pixel lies inside (4x4 samples).
void RoundCorners(RgbaImage& im) {
  const double r = std::max(2.0, im.w * 0.14);
  for (int y = 0; y < im.h; ++y)
    for (int x = 0; x < im.w; ++x) {
      int n = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          n += InRoundBoxAt(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4, 0, 0, im.w, im.h, r);
      im.px[size_t(y) * size_t(im.w) + size_t(x)].a = Byte(255.0 * n / 16);
    }
}

}  // namespace

std::vector<IconFile> MakeIcons(const std::vector<Picture>& pics) {
  const Image crop = TitleCrop(pics);
  std::vector<IconFile> icons;
  for (int size : kIconSizes) {
    RgbaImage im = Shrink(crop, size);
    RoundCorners(im);
    const std::string dim = std::to_string(size) + "x" + std::to_string(size);
    icons.push_back({"data/icons/" + dim + "/project3.png", std::move(im)});
  }
  return icons;
}

const IconFile& WindowIcon(const std::vector<IconFile>& icons) {
  for (const IconFile& icon : icons)
    if (icon.img.w == 64) return icon;
  Fail("no 64 px icon");
}

}  // namespace assets
