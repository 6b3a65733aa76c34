// The main pictures of the scene, drawn above the door: the stills and the
// looping animations of the three sound stages.
#include <algorithm>
#include <cmath>
#include <optional>

#include "assets/Draw.h"
#include "assets/Font.h"
#include "assets/Layout.h"
#include "assets/Marks.h"
#include "assets/Maths.h"
#include "assets/Pictures.h"

namespace assets {

namespace {

// The under function keeps a reference to fon3, and it travels with the returned image. fon3 must
// therefore outlive any drawing into that image, including drawing done after MakeMain returns.
Image MainCanvas(Rgb key, const Image& fon3) {
  Image im = Keyed(kMainW, kMainH, key);
  // Only the wall and the floor lie beneath for sure: the door and the
  // pop-ups change, and they must show through where they are.
  im.under = [&fon3](int x, int y) -> std::optional<Rgb> {
    // Blend asks in the picture's own coordinates, while the areas and fon3 use those of the
    // screen.
    int sx = kMainArea.x0 + x, sy = kMainArea.y0 + y;
    if (kDoorArea.Has(sx, sy) || kB16Area.Has(sx, sy) || kB10Area.Has(sx, sy)) return std::nullopt;
    return fon3.At(sx, sy);
  };
  return im;
}

void DrawLamp(Image& im, double level) {
  // The glow comes first so that the stand and shade are painted over it. Its strength is at most
  // 0.34, so key pixels with nothing known beneath stay key.
  Glow(im, 39, 134, 44, C(255, 214, 150), 0.34 * level);
  Box(im, 36, 150, 43, 500, 1.5, HGrad(36, C(220, 180, 100), 43, C(130, 96, 44)));
  Shape(im, 8, 494, 72, 516, InEllipse(39, 505, 30, 9),
        VGrad(496, C(150, 112, 56), 514, C(70, 50, 26)));
  Poly(im, {{22, 104}, {56, 104}, {72, 150}, {6, 150}}, [=](double, double y) {
    return Lerp(C(255, 232, 170), C(226, 170, 98), (y - 104) / 46) * (0.72 + 0.28 * level);
  });
  Box(im, 20, 102, 58, 106, 1, Flat(C(150, 100, 50)));
  Box(im, 5, 148, 73, 152, 1, Flat(C(150, 100, 50)));
  Shape(im, 12, 150, 66, 158, InEllipse(39, 153, 24, 4),
        Flat(Lerp(C(230, 200, 150), C(255, 246, 214), level)));
}

void DrawDesk(Image& im) {
  // The shadow is laid down before the desk that covers part of it. At alpha 0.4 it stays below
  // Blend's limit of one half, so it leaves no mark on key pixels over the door or the pop-ups.
  Shape(im, 50, 500, 310, 520, InEllipse(178, 512, 126, 8), Flat(C(20, 12, 8)), 0.4);
  for (double lx : {70.0, 270.0})
    Box(im, lx, 466, lx + 16, 512, 2, HGrad(lx, C(104, 68, 42), lx + 16, C(64, 40, 24)));
  Box(im, 66, 356, 290, 470, 3, VGrad(356, C(122, 80, 50), 470, C(90, 58, 36)));
  for (double dx : {78.0, 184.0}) {
    Box(im, dx, 372, dx + 96, 452, 3, Flat(C(78, 50, 30)));
    Box(im, dx + 3, 375, dx + 93, 449, 2, VGrad(375, C(128, 86, 54), 449, C(100, 66, 40)));
    Box(im, dx + 38, 406, dx + 58, 414, 3, VGrad(406, C(246, 210, 120), 414, C(170, 122, 52)));
  }
  Poly(im, {{84, 300}, {270, 300}, {290, 350}, {66, 350}}, [](double x, double y) {
    return Lerp(C(182, 128, 82), C(152, 102, 62), (y - 300) / 50) *
           (0.96 + 0.04 * Sin(x * 0.08 + y * 0.6));
  });
  // This front edge is drawn last because it spans y = 348 to 358 and so hides both the lower end
  // of the desk top at 350 and the upper end of the body at 356.
  Box(im, 64, 348, 292, 358, 2, VGrad(348, C(204, 150, 98), 358, C(140, 92, 56)));
}

void DrawPlant(Image& im, double sway) {
  Poly(im, {{298, 470}, {336, 470}, {331, 515}, {303, 515}},
       HGrad(298, C(204, 110, 70), 336, C(140, 66, 40)));
  Box(im, 295, 466, 339, 474, 2, Flat(C(214, 124, 80)));
  const double angles[] = {-1.2, -0.75, -0.3, 0.15, 0.6, 1.05};
  for (int i = 0; i < 6; ++i) {
    // Angles are radians from upright, negative to the left. The sway grows from 0.6 of its value
    // at the first leaf to all of it at the last, so the leaves do not move as one block. Lengths
    // repeat as 34, 40 and 46.
    double a = angles[i] + sway * (0.6 + 0.4 * i / 5.0), len = 34 + 6 * ((i * 7) % 3);
    double bx = 317, by = 468, ex = bx + len * Sin(a), ey = by - len * Cos(a);
    // Dividing by len makes (dx, dy) a unit vector along the leaf. The tests below use it to turn
    // a point into a distance along the leaf and one across it.
    double mx = (bx + ex) / 2, my = (by + ey) / 2, dx = (ex - bx) / len, dy = (ey - by) / len;
    Shape(
        im, std::min(bx, ex) - 8, std::min(by, ey) - 8, std::max(bx, ex) + 8, std::max(by, ey) + 8,
        [=](double x, double y) {
          double u = ((x - mx) * dx + (y - my) * dy) / (len / 2),
                 v = (-(x - mx) * dy + (y - my) * dx) / 7;
          return u * u + v * v <= 1;
        },
        [=](double x, double y) {
          double v = -(x - mx) * dy + (y - my) * dx;
          // Here v is in pixels, not divided by 7 as in the outline test, so the pale rib is about
          // 1.6 pixels wide. For an upright leaf v equals x - mx, which puts the lighter green on
          // the left half.
          return std::abs(v) < 0.8 ? C(150, 196, 110) : (v < 0 ? C(62, 132, 74) : C(46, 104, 60));
        });
  }
}

// A sign hanging on a cord from a hook at the picture's top edge.
void Cord(Image& im, double x, double y0, double y1) {
  Shape(im, x - 4, 0, x + 4, 8, InRing(x, 4, 2, 3.6), Flat(C(200, 170, 90)));
  // Callers pass y0 = 6, the bottom of the ring's hole (centre 4, inner radius 2), so the cord
  // seems to hang from the ring.
  Line(im, x, y0, x, y1, 1.6, C(214, 188, 120));
}

void DrawHumRings(Image& im, double phase) {
  // The gramophone on the desk, its horn open upwards.
  Box(im, 212, 276, 258, 304, 3, VGrad(276, C(110, 66, 40), 304, C(70, 42, 26)));
  Box(im, 212, 276, 258, 280, 2, Flat(C(214, 172, 92)));
  Line(im, 258, 290, 268, 284, 2.5, C(190, 150, 80));
  Poly(im, {{230, 276}, {240, 276}, {258, 238}, {212, 238}},
       HGrad(212, C(246, 212, 120), 258, C(176, 128, 52)));
  Shape(im, 208, 230, 262, 246, InEllipse(235, 238, 24, 6), Flat(C(238, 200, 110)));
  Shape(im, 210, 232, 260, 244, InEllipse(235, 238, 20, 4), Flat(C(70, 40, 20)));
  // Rings of sound rising from the horn.
  for (int j = 0; j < 5; ++j) {
    // Over one loop each ring grows by 30, to where the next one started, so the end of the loop
    // meets its beginning. The outermost ring nears r = 178 with fade about 0.06, which makes its
    // disappearance at the wrap faint.
    double r = 28 + 30 * (j + phase), fade = Clamp01(1 - (r - 28) / 160);
    Col c = Lerp(C(70, 120, 160), C(156, 234, 238), fade);
    Shape(
        im, 235 - r - 3, 232 - r - 3, 235 + r + 3, 232,
        [=](double x, double y) {
          double dx = x - 235, dy = y - 232, d = std::sqrt(dx * dx + dy * dy);
          // Each ring is 3.2 pixels thick. The second condition keeps only the part that rises at
          // least 0.36 per pixel sideways, an arc opening upwards from the horn.
          return std::abs(d - r) <= 1.6 && -dy >= 0.36 * std::abs(dx);
        },
        Flat(c), 0.35 + 0.65 * fade);
  }
}

void DrawWind(Image& im, double phase) {
  const double rows[] = {40, 100, 205, 262};
  for (int j = 0; j < 4; ++j) {
    // Frac sends a streak back to the left once it has run its course. At xs = -90 its 90 pixels
    // end at x = 0, so it enters from outside the picture. For j = 2 and phase 0.5, Frac(1.04) =
    // 0.04 gives xs = -72.4.
    double xs = -90 + Frac(phase + j * 0.27) * 440, y0 = rows[j];
    for (int seg = 0; seg < 24; ++seg) {
      double u0 = seg / 24.0, u1 = (seg + 1) / 24.0;
      auto at = [&](double u) { return Pt{xs + 90 * u, y0 + 5 * Sin(kTwoPi * 1.5 * u + j)}; };
      Pt a = at(u0), b = at(u1);
      // Short straight pieces follow the wave, each with its own alpha: 0.05 at the tail, full in
      // the middle and about 0.25 at the front. The sum can reach 1.05, which Blend limits to 1.
      Line(im, a.x, a.y, b.x, b.y, 3.2, C(222, 236, 248), Clamp01(5 * u0 * (1 - u0)) + 0.05);
    }
  }
  const Col leafColours[] = {C(214, 120, 50), C(222, 180, 64), C(112, 162, 72)};
  const double leafRows[] = {60, 150, 232, 120, 282};
  for (int j = 0; j < 5; ++j) {
    double t = Frac(phase + j / 5.0);
    // The bobbing makes two whole turns in a loop and the rotation below makes one, so phases 0
    // and 1 give the same picture. Keep these factors whole, or the animation jumps when it
    // repeats.
    double cx = -20 + t * 380, cy = leafRows[j] + 10 * Sin(kTwoPi * (2 * phase + j / 5.0));
    double a = kTwoPi * (phase + j / 5.0), dx = Cos(a), dy = Sin(a);
    Shape(
        im, cx - 12, cy - 12, cx + 12, cy + 12,
        [=](double x, double y) {
          double u = ((x - cx) * dx + (y - cy) * dy) / 11, v = (-(x - cx) * dy + (y - cy) * dx) / 5;
          return u * u + v * v <= 1;
        },
        Flat(leafColours[j % 3]));
  }
}

void DrawChimes(Image& im, double phase) {
  Cord(im, 170, 6, 12);
  Line(im, 170, 8, 110, 22, 1.4, C(56, 44, 34));
  Line(im, 170, 8, 232, 22, 1.4, C(56, 44, 34));
  Box(im, 104, 20, 238, 27, 3, VGrad(20, C(170, 116, 70), 27, C(110, 70, 40)));
  const double lengths[] = {150, 134, 118, 102, 88};
  for (int j = 0; j < 5; ++j) {
    // Each tube swings up to 0.11 radians, a fifth of a loop apart from its neighbour, so the
    // movement runs along the row.
    double px = 118 + 26 * j, py = 28, a = 0.11 * Sin(kTwoPi * (phase + j / 5.0));
    double ex = px + lengths[j] * Sin(a), ey = py + 6 + lengths[j] * Cos(a);
    Line(im, px, py, px + 6 * Sin(a), py + 6 * Cos(a), 1.2, C(56, 44, 34));
    // (sx, sy) is where the 6-pixel string ends and the tube begins, both at angle a. (nx, ny) is
    // the unit vector across the tube, used for its shading.
    double sx = px + 6 * Sin(a), sy = py + 6 * Cos(a), nx = Cos(a), ny = -Sin(a);
    Shape(
        im, std::min(sx, ex) - 6, sy - 2, std::max(sx, ex) + 6, ey + 4,
        [=](double x, double y) { return SegmentDistance(x, y, sx, sy, ex, ey) <= 4; },
        [=](double x, double y) {
          // across runs from -1 at the left edge to 1 at the right, as the tube's radius is 4. The
          // colour goes from light to dark over that range, and the squared term dims both edges
          // to 0.65, which makes the tube look round.
          double across = ((x - sx) * nx + (y - sy) * ny) / 4;
          return Lerp(C(250, 236, 190), C(150, 130, 90), Clamp01((across + 1) / 2)) *
                 (1 - 0.35 * std::abs(across) * std::abs(across));
        });
  }
  double sa = 0.2 * Sin(kTwoPi * phase + kPi / 3), len = 130;
  double dx = 170 + len * Sin(sa), dy = 28 + len * Cos(sa);
  Line(im, 170, 27, dx, dy, 1.2, C(56, 44, 34));
  Disc(im, dx, dy + 6, 7, VGrad(dy, C(190, 140, 84), dy + 13, C(116, 74, 40)));
  // Notes drifting up the wall at the right.
  for (int j = 0; j < 3; ++j) {
    double t = Frac(phase + j / 3.0), x = 312 + 8 * Sin(kTwoPi * (phase + j / 3.0)),
           y = 292 - 230 * t;
    // A note is invisible at t = 0 and t = 1, which hides its jump from y = 62 back to 292.
    // Halfway up, at y = 177, it is fully opaque.
    double a = Sin(kPi * t);
    Col gold = C(252, 214, 118);
    Shape(im, x - 7, y - 5, x + 7, y + 5, InEllipse(x, y, 5.5, 3.8), Flat(gold), a);
    Box(im, x + 4, y - 16, x + 6, y, 0, Flat(gold), a);
    Line(im, x + 5, y - 16, x + 11, y - 10, 2, gold, a);
  }
}

}  // namespace

// The furniture is drawn first and the buttons after the scenery of their kind, so that nothing
// covers a mark. Only Hum, Wind and Chime depend on phase, where 0 to 1 is one loop.
Image MakeMain(MainKind kind, double phase, Rgb key, const Image& fon3) {
  Image im = MainCanvas(key, fon3);
  // In Hum the lamp pulses between 1.0 at phase 0 and 0.56 at phase 0.5; the other kinds keep it
  // at full light.
  double lamp = kind == MainKind::Hum ? 0.78 + 0.22 * Cos(kTwoPi * phase) : 1.0;
  double sway = kind == MainKind::Wind ? 0.22 * Sin(kTwoPi * phase) : 0.0;
  DrawDesk(im);
  DrawPlant(im, sway);
  DrawLamp(im, lamp);
  // The row numbers below must agree with kMarkedOn in Layout.cpp, which puts rows 7 to 9 on
  // kBasis2 and rows 13 and 14 on kBasis5. The rectangles come from the hot-spot table, so a mark
  // moves with its row.
  auto at = [](int row) { return SpotPixels(row, kMainArea.x0, kMainArea.y0); };
  switch (kind) {
    case MainKind::Basis0:
      break;
    case MainKind::Basis2: {
      Rect o = at(8), v = at(9), next = at(7);
      double cx = (o.x0 + o.x1) / 2.0;
      Cord(im, cx, 6, o.y0);
      // The second cord joins the bottom of O to the top of V, so one sign hangs from the other.
      Line(im, cx, o.y1, cx, v.y0, 1.6, C(214, 188, 120));
      Button(im, o, kSound, Icon::Speaker, 9, 11, "O", 2, false);
      Button(im, v, kSound, Icon::Speaker, 9, 11, "V", 2, false);
      Button(im, next, kGo, Icon::Right, 26, 20, "NEXT", 1, true);
      break;
    }
    case MainKind::Basis5: {
      Rect a = at(14), back = at(13);
      double mid = (a.x0 + a.x1) / 2.0;
      // The post starts 2 pixels inside the lower edge of A, leaving no gap, and ends at 306, just
      // below the back edge of the desk top at 300, so it stands on the desk.
      Box(im, mid - 3, a.y1 - 2, mid + 3, 306, 1,
          HGrad(mid - 3, C(150, 110, 60), mid + 3, C(90, 60, 30)));
      Button(im, a, kSound, Icon::Speaker, 12, 15, "A", 2, false);
      Button(im, back, kBack, Icon::Left, 11, 13, "BACK", 1, false);
      break;
    }
    case MainKind::Hum:
      DrawHumRings(im, phase);
      Button(im, at(10), kBack, Icon::Left, 17, 13, "", 1, false);
      break;
    case MainKind::Wind: {
      DrawWind(im, phase);
      Rect o = at(11);
      Cord(im, (o.x0 + o.x1) / 2.0, 6, o.y0);
      Button(im, o, kSound, Icon::Speaker, 12, 14, "O", 2, true);
      Button(im, at(12), kBack, Icon::Left, 16, 13, "BACK", 1, true);
      break;
    }
    case MainKind::Chime:
      DrawChimes(im, phase);
      Button(im, at(15), kBack, Icon::Left, 16, 12, "BACK", 2, true);
      break;
  }
  return im;
}

}  // namespace assets
