// The title screen: its background, the start button and the arched door.
#include <algorithm>
#include <cmath>

#include "assets/Catalogue.h"
#include "assets/Draw.h"
#include "assets/Font.h"
#include "assets/Layout.h"
#include "assets/Maths.h"
#include "assets/Pictures.h"

namespace assets {

// Painted back to front, since each layer covers or tints those before it: the hills hide stars
// that fall below their ridge, and the door's light tints finished ground. Rows and columns of the
// image are used as screen coordinates throughout, and MakeStart and MakeTitleDoor read the result
// the same way.
Image MakeFon24() {
  Image im(kScreen.W(), kScreen.H(), kBlack);
  for (int y = 0; y < kScreen.H(); ++y)
    for (int x = 0; x < kScreen.W(); ++x) {
      Col c;
      if (y < kFloorY) {
        double t = y / double(kFloorY);
        // Both ramps have the same colour at t = 0.55, so the sky shows no band where they meet.
        c = t < 0.55 ? Lerp(C(14, 16, 46), C(52, 36, 96), t / 0.55)
                     : Lerp(C(52, 36, 96), C(170, 94, 112), (t - 0.55) / 0.45);
      } else {
        c = Lerp(C(48, 33, 68), C(20, 14, 34), (y - kFloorY) / double(kScreen.y1 - kFloorY));
      }
      im.At(x, y) = ToRgb(c);
    }
  // The fixed seed gives the same stars on every run. An extra draw inside the loop would shift
  // every star after it.
  Rng rng{0x5EED0024};
  for (int i = 0; i < 190; ++i) {
    int x = rng.Below(kScreen.W()), y = rng.Below(330);
    // Stars dim towards the horizon: the factor is 1 at y = 0, 0.5 at y = 215 and still above 0.23
    // at y = 329, the lowest row drawn.
    double b = (0.35 + 0.65 * rng.Unit()) * (1 - y / 430.0);
    bool big = rng.Unit() < 0.12;
    Blend(im, x, y, C(255, 248, 226), b);
    if (big) {
      Blend(im, x - 1, y, C(255, 248, 226), b * 0.5);
      Blend(im, x + 1, y, C(255, 248, 226), b * 0.5);
      Blend(im, x, y - 1, C(255, 248, 226), b * 0.5);
      Blend(im, x, y + 1, C(255, 248, 226), b * 0.5);
    }
  }
  // The moon.
  Glow(im, 118, 124, 86, C(250, 236, 200), 0.28);
  Disc(im, 118, 124, 34, VGrad(90, C(252, 246, 222), 158, C(226, 214, 182)));
  Disc(im, 106, 114, 7, Flat(C(214, 204, 174)), 0.6);
  Disc(im, 130, 134, 9, Flat(C(214, 204, 174)), 0.5);
  Disc(im, 122, 106, 4, Flat(C(214, 204, 174)), 0.5);
  // Hills on the horizon, two layers.
  for (int x = 0; x < kScreen.W(); ++x) {
    double far = 332 + 14 * Sin(x * 0.011 + 1) + 8 * Sin(x * 0.027 + 2);
    double near = 356 + 10 * Sin(x * 0.017 + 4) + 6 * Sin(x * 0.041);
    for (int y = static_cast<int>(far); y < kFloorY; ++y) {
      // The ridge height is fractional, so its top pixel is only partly covered: with far =
      // 330.25, row 330 gets 0.75 and row 331 is clamped to 1.
      Blend(im, x, y, C(62, 40, 88), Clamp01(y + 1 - far));
      if (y + 1 > near) Blend(im, x, y, C(42, 29, 66), Clamp01(y + 1 - near));
    }
  }
  // Light from the door, falling across the ground to the start button.
  for (int y = kFloorY; y < kScreen.y1; ++y) {
    double t = (y - kFloorY) / double(kScreen.y1 - kFloorY), centre = 405 + 20 * t,
           half = 105 + 130 * t;
    for (int x = 0; x < kScreen.W(); ++x) {
      // The edges are given in falling order: full light up to 40 pixels inside the beam's border,
      // none beyond it.
      double edge = SmoothStep(half, half - 40, std::abs(x + 0.5 - centre));
      Blend(im, x, y, C(255, 196, 132), 0.30 * (1 - 0.6 * t) * edge);
    }
  }
  const std::string title = "BEHIND THE DOOR";
  int tx = (kScreen.W() - TextWidth(title, 5)) / 2;
  Text(im, tx + 3, 13, title, 5, C(22, 12, 34));
  Text(im, tx, 10, title, 5, VGrad(10, C(255, 228, 132), 45, C(232, 148, 64)));
  const std::string hint = "ESC QUITS     F1 F2 SET THE TIMER";
  Text(im, (kScreen.W() - TextWidth(hint, 2)) / 2, 574, hint, 2, C(178, 160, 208));
  DrawPlate(im, kPlateLeftTitle);
  // Dithering comes last, so that it takes in every blend above.
  Dither565(im);
  return im;
}

Image MakeStart(const Image& fon24) {
  Image im = Keyed(kStartArea.W(), kStartArea.H(), KeyOf(sprites::kStart));
  // Translates a picture pixel to the screen pixel behind it. The lambda holds fon24 by reference
  // and leaves with the returned image, so fon24 must outlive any use of it.
  im.under = [&fon24](int x, int y) { return fon24.At(kStartArea.x0 + x, kStartArea.y0 + y); };
  Rect r = SpotPixels(2, kStartArea.x0, kStartArea.y0);
  double x0 = r.x0 + 1, y0 = r.y0 + 1, x1 = r.x1 - 1, y1 = r.y1 - 1;
  Box(im, x0, y0, x1, y1, 16, Flat(C(236, 196, 104)));
  // Inset 3 with the corner size cut from 16 to 13, which keeps the rim equally wide round the
  // corners.
  Box(im, x0 + 3, y0 + 3, x1 - 3, y1 - 3, 13, VGrad(y0, C(48, 164, 150), y1, C(18, 88, 92)));
  Box(im, x0 + 10, y0 + 5, x1 - 10, y0 + 9, 2, Flat(C(160, 236, 222)), 0.45);
  const std::string label = "START";
  int tw = TextWidth(label, 5);
  int tx = static_cast<int>(x0 + (x1 - x0 - tw) / 2),
      ty = static_cast<int>(y0 + (y1 - y0 - 35) / 2);
  Text(im, tx + 2, ty + 3, label, 5, C(10, 52, 54));
  Text(im, tx, ty, label, 5, VGrad(ty, C(255, 250, 226), ty + 35, C(246, 214, 140)));
  return im;
}

Image MakeTitleDoor(const Image& fon24) {
  Image im = Keyed(kDoorW, kDoorH, KeyOf(sprites::kDoorTitle));
  im.under = [&fon24](int x, int y) { return fon24.At(kDoorArea.x0 + x, kDoorArea.y0 + y); };
  auto outer = [](double x, double y) {
    if (x < 0 || x > 210 || y > 330) return false;
    return y >= 105 || (x - 105) * (x - 105) + (y - 105) * (y - 105) <= 105 * 105;
  };
  // The outer arch moved in by 18 (radius 87 = 105 - 18), ending at 318 to leave a step 12 high.
  auto opening = [](double x, double y) {
    if (x < 18 || x > 192 || y > 318) return false;
    return y >= 105 || (x - 105) * (x - 105) + (y - 105) * (y - 105) <= 87 * 87;
  };
  // The block number picks the shade, so a stone is one tone throughout. Arch stones count from 0,
  // side stones from 20 and step stones from 100, which keeps the numbers apart. The mortar value
  // is the distance in pixels to a joint.
  auto stone = [](double x, double y) {
    int block;
    double mortar;
    if (y >= 318) {
      block = 100 + static_cast<int>(x / 52);
      mortar = std::min(Frac(x / 52) * 52, y - 318);
      return Lerp(C(150, 146, 168), C(110, 106, 128), (y - 318) / 12) *
             (mortar < 1.2 ? 0.7 : 0.95 + 0.1 * Hash(block, 1));
    }
    if (y < 105) {
      double a = Atan2(y - 105, x - 105) + kPi, step = kPi / 9;
      block = static_cast<int>(a / step);
      double r = std::sqrt((x - 105) * (x - 105) + (y - 105) * (y - 105));
      // Multiplying by step * r turns a fraction of a wedge into arc length, so joints stay
      // equally wide from the inner to the outer edge.
      mortar = std::min(Frac(a / step), 1 - Frac(a / step)) * step * r;
    } else {
      int row = static_cast<int>((y - 105) / 30), side = x < 105 ? 0 : 1;
      block = 20 + row * 2 + side;
      double along = Frac((y - 105) / 30) * 30;
      mortar = std::min(along, 30 - along);
    }
    Col c = C(130, 126, 152) * (0.9 + 0.16 * Hash(block, 5));
    return mortar < 1.2 ? C(70, 66, 92) : c;
  };
  Shape(
      im, 0, 0, 210, 330, [&](double x, double y) { return outer(x, y) && !opening(x, y); }, stone);
  auto leaf = [](double x, double y) {
    // Six planks of 29 fill the 174 pixels of the opening: x = 50 gives plank 1 and u = 3.
    int plank = static_cast<int>((x - 18) / 29);
    double u = (x - 18) - 29 * plank;
    // Tested before the gaps between planks, so the bands run unbroken across the door.
    if ((y >= 120 && y < 130) || (y >= 250 && y < 260))
      return (y < 121.5 || (y >= 250 && y < 251.5)) ? C(104, 100, 112) : C(56, 52, 62);
    if (u < 1.6) return C(58, 32, 20);
    return C(126, 72, 42) * (0.92 + 0.12 * Hash(plank, 9)) *
           (0.95 + 0.05 * Sin(y * 0.15 + plank * 2 + 2 * Sin(y * 0.02 + plank)));
  };
  // Uses the same opening test that the stone frame excludes, so leaf and frame share one
  // boundary.
  Shape(im, 18, 18, 192, 318, opening, leaf);
  for (int p = 0; p < 6; ++p) {
    Disc(im, 32 + 29 * p, 125, 2.2, Flat(C(150, 146, 156)));
    Disc(im, 32 + 29 * p, 255, 2.2, Flat(C(150, 146, 156)));
  }
  Shape(im, 48, 188, 72, 212, InRing(60, 200, 8, 11), Flat(C(60, 56, 66)));
  Box(im, 57, 216, 63, 224, 1, Flat(C(60, 56, 66)));
  Disc(im, 60, 226, 2.2, Flat(C(255, 204, 116)));
  Box(im, 59, 226, 61, 232, 0, Flat(C(255, 204, 116)));
  // Light through the gap at the edge of the door and on the step.
  for (int y = 105; y < 318; ++y)
    for (int x = 18; x < 26; ++x) Blend(im, x, y, C(255, 222, 150), 0.9 * (1 - (x - 18) / 8.0));
  Glow(im, 36, 322, 40, C(255, 214, 140), 0.5);
  return im;
}

}  // namespace assets
