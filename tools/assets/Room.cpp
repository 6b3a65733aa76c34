// The room of the main scene and the closing screen: its background and the
// doors in their casing.
#include <algorithm>
#include <cmath>

#include "assets/Catalogue.h"
#include "assets/Draw.h"
#include "assets/Font.h"
#include "assets/Layout.h"
#include "assets/Marks.h"
#include "assets/Maths.h"
#include "assets/Pictures.h"

namespace assets {

// Paints the room from back to front: wall and floor, wainscot and rails, window, painting, then
// the two plates. Later shapes cover earlier ones, so the order of the blocks matters.
Image MakeFon3() {
  Image im(kScreen.W(), kScreen.H(), kBlack);
  for (int y = 0; y < kScreen.H(); ++y)
    for (int x = 0; x < kScreen.W(); ++x) {
      Col c;
      if (y < kFloorY) {
        c = Lerp(C(44, 56, 86), C(70, 86, 114), y / double(kFloorY));
        // Soft vertical stripes, 40 pixels apart, with a brightness between 0.93 and 1.
        c = c * (0.965 + 0.035 * Cos(kTwoPi * x / 40.0));
      } else {
        // Floor boards running towards a point above the door.
        double depth = y - 250.0, u = (x + 0.5 - 405) / depth / 0.34;
        // u counts boards sideways from x = 405, and a board is 0.34 * depth pixels wide: 68 at a
        // depth of 200. Rounding to the nearest number centres board 0 on that line. kFloorY must
        // stay greater than 250, or the division by depth would meet zero.
        int board = static_cast<int>(std::floor(u + 0.5));
        double seam = std::abs(u - board) * 0.34 * depth;
        c = Lerp(C(130, 90, 58), C(92, 60, 38), (y - kFloorY) / double(kScreen.y1 - kFloorY));
        // Hashing the board's number gives all its pixels the same shade and grain offset without
        // storing anything per board.
        c = c * (0.93 + 0.12 * Hash(board, 7)) *
            (0.97 + 0.03 * Sin(u * 40 + y * 0.05 + 3 * Hash(board, 3)));
        // Half a board's width less the distance from its middle is the distance to the joint in
        // pixels. The dark line is full within 0.3 pixels and gone at 1.3.
        double edge = Clamp01(1.3 - std::abs(0.5 * 0.34 * depth - seam));
        c = Lerp(c, C(58, 36, 24), 0.8 * edge);
      }
      // vx runs from -1 to 1 across the screen, so the left and right edges end up 16% darker than
      // the middle.
      double vx = (x - 400) / 400.0;
      im.At(x, y) = ToRgb(c * (1 - 0.16 * vx * vx));
    }
  // A faint diamond pattern on the wallpaper.
  for (int gy = 0; gy < 6; ++gy)
    for (int gx = 0; gx < 21; ++gx) {
      double cx = gx * 40 + (gy % 2 ? 20 : 0), cy = 30 + gy * 48;
      Poly(im, {{cx, cy - 5}, {cx + 4, cy}, {cx, cy + 5}, {cx - 4, cy}}, Flat(C(120, 136, 160)),
           0.28);
    }
  // Dado rail, wainscot panels and skirting.
  for (int y = 298; y < 376; ++y)
    for (int x = 0; x < kScreen.W(); ++x) {
      // These rows replace the wall's pixels outright, so the darkening towards the sides has to
      // be applied again to match the wall above.
      double vx = (x - 400) / 400.0;
      im.At(x, y) =
          ToRgb(Lerp(C(40, 50, 74), C(34, 42, 64), (y - 298) / 78.0) * (1 - 0.16 * vx * vx));
    }
  for (int i = 0; i < 8; ++i) Frame(im, 14 + i * 100, 310, 86 + i * 100, 366, 2, 2, C(64, 76, 104));
  Box(im, 0, 291, kScreen.x1, 299, 0, VGrad(291, C(214, 204, 178), 299, C(150, 140, 118)));
  Box(im, 0, 374, kScreen.x1, kFloorY, 0, VGrad(374, C(96, 66, 46), kFloorY, C(62, 42, 30)));
  // The door's shadow on the wall, the light coming from the window.
  for (int y = 60; y < kFloorY; ++y)
    for (int x = 510; x < 522; ++x) Blend(im, x, y, C(10, 12, 20), 0.35 * (1 - (x - 510) / 12.0));
  // Window with its night sky, moon and curtains.
  Box(im, 12, 62, 228, 69, 3, VGrad(62, C(220, 180, 96), 69, C(150, 110, 50)));
  Box(im, 40, 82, 200, 282, 2, Flat(C(226, 216, 192)));
  Box(im, 50, 92, 190, 272, 0, VGrad(92, C(18, 26, 62), 272, C(52, 46, 98)));
  // The seed must not be zero: xorshift would never leave that state.
  Rng rng{0x5EED0003};
  for (int i = 0; i < 26; ++i)
    Blend(im, 52 + rng.Below(136), 94 + rng.Below(170), C(255, 248, 226), 0.4 + 0.5 * rng.Unit());
  // A crescent: the disc of the moon less a slightly smaller one shifted up and to the right.
  Shape(
      im, 130, 104, 170, 146,
      [](double x, double y) {
        return InCircle(150, 125, 15)(x, y) && !InCircle(157, 119, 13)(x, y);
      },
      Flat(C(246, 236, 204)));
  // The bars come after the stars so that they cover those that fall behind them.
  Box(im, 117, 92, 123, 272, 0, Flat(C(226, 216, 192)));
  Box(im, 50, 179, 190, 185, 0, Flat(C(226, 216, 192)));
  Box(im, 32, 280, 208, 290, 2, VGrad(280, C(236, 228, 206), 290, C(176, 166, 144)));
  for (int side = 0; side < 2; ++side) {
    double cx0 = side == 0 ? 16 : 186, cx1 = cx0 + 38;
    Shape(
        im, cx0, 66, cx1, 316,
        [=](double x, double y) {
          // The hem waves between y = 301 and 311, which is why the shape's bounds reach down to
          // 316.
          return x >= cx0 && x <= cx1 && y >= 66 && y <= 306 + 5 * Sin((x - cx0) * 0.5);
        },
        [=](double x, double y) {
          return C(124, 54, 80) * (0.78 + 0.22 * Cos(kTwoPi * (x - cx0) / 12.0)) *
                 (1 - 0.15 * (y - 66) / 250);
        });
  }
  Disc(im, 12, 65, 6, Flat(C(210, 170, 90)));
  Disc(im, 228, 65, 6, Flat(C(210, 170, 90)));
  // A painting of hills at dusk, in a gilt frame.
  Box(im, 586, 96, 734, 214, 2, VGrad(96, C(214, 172, 88), 214, C(150, 108, 46)));
  Box(im, 598, 108, 722, 202, 0, VGrad(108, C(244, 204, 156), 202, C(204, 142, 124)));
  Disc(im, 690, 136, 12, Flat(C(255, 236, 180)));
  Shape(
      im, 598, 108, 722, 202,
      [](double x, double y) { return y > 168 + 12 * Sin((x - 598) * 0.05) && y <= 202; },
      Flat(C(96, 112, 124)));
  // The nearer hills overlap the lower part of the far ones, so they must be painted second.
  Shape(
      im, 598, 108, 722, 202,
      [](double x, double y) { return y > 182 + 8 * Sin((x - 598) * 0.08 + 2) && y <= 202; },
      Flat(C(62, 80, 96)));
  DrawPlate(im, kPlateLeftMain);
  // Row 4: a brass plate with an arrow, set into the floor.
  Rect plate = SpotPixels(4, 0, 0);
  double pcx = (plate.x0 + plate.x1) / 2.0, pcy = (plate.y0 + plate.y1) / 2.0;
  Disc(im, pcx, pcy, 22.5, Flat(C(86, 60, 28)));
  Disc(im, pcx, pcy, 20.5, VGrad(pcy - 20, C(236, 196, 108), pcy + 20, C(160, 116, 52)));
  Disc(im, pcx, pcy, 16, Flat(C(226, 184, 98)), 0.5);
  DrawIcon(im, Icon::Right, pcx - 12, pcy - 10, 25, 20, C(70, 44, 18));
  // Dithering works on the finished picture, so anything added to the room belongs above this
  // line.
  Dither565(im);
  return im;
}

namespace {

// The shut leaf's face, 186 by 304 pixels; the knob is at (23, 134).
Col LeafFace(double tx, double ty) {
  // The inner sine bends the stripes of the outer one, so the grain wavers instead of running
  // straight.
  Col wood = C(134, 70, 44) * (0.93 + 0.07 * Sin(tx * 0.7 + 2.5 * Sin(ty * 0.035 + tx * 0.02)));
  if (tx < 2 || tx > 184 || ty < 2) wood = wood * 0.8;
  const Rect panels[] = {
      {18, 16, 84, 118}, {102, 16, 168, 118}, {18, 150, 84, 288}, {102, 150, 168, 288}};
  for (const Rect& p : panels) {
    if (tx < p.x0 || tx >= p.x1 || ty < p.y0 || ty >= p.y1) continue;
    double dl = tx - p.x0, dr = p.x1 - tx, dt = ty - p.y0, db = p.y1 - ty;
    // The nearest edge decides the bevel: left and top are lit, right and bottom shaded, so the
    // panel looks raised. In the first panel, tx = 20 halfway down gives dl = 2 and the bright
    // 1.2, tx = 82 gives dr = 2 and 0.7.
    double m = std::min(std::min(dl, dr), std::min(dt, db));
    if (m < 5) return wood * ((m == dl || m == dt) ? 1.2 : 0.7);
    return C(150, 80, 52) * (0.93 + 0.07 * Sin(tx * 0.5 + 2 * Sin(ty * 0.04)));
  }
  double kx = tx - 23, ky = ty - 134, d = std::sqrt(kx * kx + ky * ky);
  // Knob, keyhole and backing plate overlap, so they are tested from the front to the back. The
  // plate's rows, 122 to 145, lie between the upper and lower panels, so the loop above has not
  // already returned for them.
  if (d < 7.5) return Lerp(C(255, 228, 150), C(168, 118, 48), Clamp01((d + 0.5 * (kx + ky)) / 9));
  if (ty >= 140 && ty < 144 && tx >= 22 && tx < 24) return C(40, 26, 16);
  if (tx >= 15 && tx < 31 && ty >= 122 && ty < 146) return C(178, 138, 66);
  return wood;
}

// Takes positions in the door picture's pixels. Each view keeps a share of its brightness at light
// 0 (0.45, 0.55 and 0.75), so a dim opening is never black.
Col BeyondColour(Beyond b, double light, double lx, double y) {
  switch (b) {
    case Beyond::Warm: {
      double d = std::sqrt((lx - 105) * (lx - 105) + (y - 170) * (y - 170)) / 150;
      Col c = Lerp(C(255, 224, 156), C(110, 60, 32), Clamp01(d));
      if (y > 250) c = c * (0.85 - 0.1 * Clamp01((y - 250) / 80));
      return c * (0.45 + 0.55 * light);
    }
    case Beyond::Night: {
      Col c = y < 262 ? Lerp(C(16, 22, 60), C(46, 60, 114), (y - 26) / 236)
                      : Lerp(C(30, 36, 50), C(18, 22, 32), (y - 262) / 68);
      // About 0.6% of the sky's pixels become stars. Hash depends on the whole pixel alone, so the
      // stars keep their places from one pose to the next. The moon is tested afterwards and
      // covers them.
      if (y < 262 && Hash(static_cast<int>(lx), static_cast<int>(y)) < 0.006) c = C(240, 240, 220);
      double mx = lx - 62, my = y - 92;
      if (mx * mx + my * my < 14 * 14) c = C(232, 232, 210);
      return c * (0.55 + 0.45 * light);
    }
    case Beyond::Bright: {
      double d = std::sqrt((lx - 70) * (lx - 70) + (y - 170) * (y - 170)) / 190;
      return Lerp(C(255, 252, 240), C(248, 204, 128), Clamp01(d)) * (0.75 + 0.25 * light);
    }
  }
  return C(0, 0, 0);
}

}  // namespace

// Layers the casing, the view beyond, the leaf with its edge, and then the optional halo and sign.
// The hinge stays at x = 198 while the leaf's free edge moves towards it from x = 12.
Image MakeRoomDoor(const DoorPose& pose, bool knobHalo, bool titleSign, Rgb key,
                   const Image& fon3) {
  Image im = Keyed(kDoorW, kDoorH, key);
  im.under = [&fon3](int x, int y) { return fon3.At(kDoorArea.x0 + x, kDoorArea.y0 + y); };
  // A parabola for the casing's arched top: row 0 in the middle, at x = 105, and row 14 at both
  // ends.
  auto top = [](double lx) { return 14 * ((lx - 105) / 105) * ((lx - 105) / 105); };
  auto inOpening = [](double x, double y) { return x >= 12 && x <= 198 && y >= 26; };
  Shape(
      im, 0, 0, 210, 330, [&](double x, double y) { return y >= top(x) && !inOpening(x, y); },
      [&](double x, double y) {
        Col c = Lerp(C(224, 214, 192), C(196, 186, 164), y / 330);
        // The distance to the opening shapes the moulding: a dark strip 3 pixels wide, then a
        // lighter one of 2.
        double toOpening = std::min(std::abs(x - 12), std::abs(x - 198));
        if (y < 26) toOpening = std::min(toOpening, 26 - y);
        if (toOpening < 3)
          c = c * 0.74;
        else if (toOpening < 5)
          c = c * 1.06;
        if (x < 2 || x > 208 || y < top(x) + 2) c = c * 0.82;
        // A keystone 24 pixels wide over the middle of the opening, with a darker outline.
        if (x >= 93 && x < 117 && y < 26) {
          c = C(234, 226, 206);
          if (x < 94.5 || x >= 115.5 || y >= 24.5) c = C(168, 160, 140);
        }
        return c;
      });
  Shape(im, 12, 26, 198, 330, inOpening,
        [&](double x, double y) { return BeyondColour(pose.beyond, pose.light, x, y); });
  double th = pose.degrees * kPi / 180, s = Sin(th), c = Cos(th);
  // The free edge moves by the cosine and shrinks by the sine towards row 180, the eye level. At
  // 60 degrees xf is 105, topF about 42 and bottomF about 314; shut, they are 12, 26 and 330.
  double xf = 198 - 186 * c, k = 0.12 * s, topF = 26 + 154 * k, bottomF = 330 - 150 * k;
  auto span = [=](double x, double& t, double& b, double& u) {
    // u goes from 0 at the hinge to 1 at the free edge. The test avoids dividing by zero when the
    // leaf is seen edge on.
    u = xf < 198 ? (198 - x) / (198 - xf) : 0;
    t = 26 + (topF - 26) * u;
    b = 330 + (bottomF - 330) * u;
  };
  Shape(
      im, xf, 26, 198, 330,
      [&](double x, double y) {
        if (x < xf || x > 198) return false;
        double t, b, u;
        span(x, t, b, u);
        return y >= t && y <= b;
      },
      [&](double x, double y) {
        double t, b, u;
        span(x, t, b, u);
        // Maps the slanted leaf back to the flat face, where the free edge is tx = 0. Shut, the
        // knob at (23, 134) lands on (35, 160) in the picture.
        Col face = LeafFace(186 * (1 - u), 304 * (y - t) / (b - t));
        // The leaf darkens as it turns, and more so towards its free edge; at 0 degrees both
        // factors are 1.
        return face * ((1 - 0.42 * s) * (1 - 0.12 * u * s));
      });
  // A shut leaf shows no thickness. An open one gets a strip outside its free edge, about 5.2
  // pixels wide at 60 degrees and at least 1.5.
  if (pose.degrees > 0) {
    double edge = std::max(1.5, 6 * s);
    Box(im, xf - edge, topF, xf, bottomF, 0, Flat(C(86, 46, 28)));
  }
  if (knobHalo) {
    // The halo is centred on the hot spot and does not follow the leaf, whatever the pose.
    Rect r = SpotPixels(3, kDoorArea.x0, kDoorArea.y0);
    double cx = (r.x0 + r.x1) / 2.0, cy = (r.y0 + r.y1) / 2.0;
    Disc(im, cx, cy, 13.5, Flat(C(255, 226, 140)), 0.22);
    Shape(im, cx - 14, cy - 14, cx + 14, cy + 14, InRing(cx, cy, 11.2, 13.2),
          Flat(C(255, 222, 132)), 0.85);
  }
  if (titleSign) {
    // Row 16: a bright sign in the doorway leads back to the title.
    Rect r = SpotPixels(16, kDoorArea.x0, kDoorArea.y0);
    double x0 = r.x0 + 2, y0 = r.y0 + 2, x1 = r.x1 - 2, y1 = r.y1 - 2;
    Box(im, x0, y0, x1, y1, 8, Flat(C(255, 246, 220)), 0.6);
    Frame(im, x0, y0, x1, y1, 8, 3, C(214, 156, 64));
    double mid = (x0 + x1) / 2;
    Col ink = C(104, 54, 24);
    // The rows of the arrow and words are fixed, while the frame and the middle follow the hot
    // spot. If the spot moves up or down, these rows must be moved with it.
    DrawIcon(im, Icon::Up, mid - 14, 96, 28, 28, ink);
    Text(im, static_cast<int>(mid) - TextWidth("BACK", 2) / 2, 136, "BACK", 2, ink);
    Text(im, static_cast<int>(mid) - TextWidth("TO", 2) / 2, 158, "TO", 2, ink);
    Text(im, static_cast<int>(mid) - TextWidth("TITLE", 2) / 2, 180, "TITLE", 2, ink);
  }
  return im;
}

}  // namespace assets
