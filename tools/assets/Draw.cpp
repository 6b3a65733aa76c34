/*
 * Blend mixes a colour into one pixel: Frame and Line give Shape an outline test, Shape passes
 * Blend the covered share, and Glow calls Blend directly. Dither565 and Paste write pixels without
 * Blend, so they ignore the clip and need every target pixel to exist.
 */
#include "assets/Draw.h"

#include <algorithm>
#include <cmath>

namespace assets {

Image Keyed(int w, int h, Rgb key) {
  Image im(w, h, key);
  im.key = key;
  return im;
}

void Blend(Image& im, int x, int y, Col c, double a) {
  if (!im.clip.Has(x, y) || a <= 0) return;
  a = std::min(a, 1.0);
  Rgb& p = im.At(x, y);
  if (im.key && p == *im.key) {
    if (a >= 1) {
      p = ToRgb(c);
      return;
    }
    // A part-covered key pixel has no colour of its own to mix with. Where the colour beneath is
    // unknown, a pixel at full alpha with 8 of 16 samples covered takes c, and one with 7 stays
    // key.
    std::optional<Rgb> beneath = im.under ? im.under(x, y) : std::nullopt;
    if (beneath)
      p = ToRgb(Lerp(ToCol(*beneath), c, a));
    else if (a >= 0.5)
      p = ToRgb(c);
    return;
  }
  p = ToRgb(Lerp(ToCol(p), c, a));
}

bool InRoundBoxAt(double x, double y, double x0, double y0, double x1, double y1, double r) {
  if (x < x0 || x > x1 || y < y0 || y > y1) return false;
  // (cx, cy) is the nearest point of the box shrunk by r, so only the corners are rounded.
  // std::clamp needs r to be at most half of either side.
  double cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

double SegmentDistance(double x, double y, double ax, double ay, double bx, double by) {
  double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  // A segment of no length uses t = 0, the distance to point a, which avoids dividing by zero.
  // Clamping t gives lines their round ends.
  double t = len2 > 0 ? Clamp01(((x - ax) * dx + (y - ay) * dy) / len2) : 0;
  double ex = x - (ax + t * dx), ey = y - (ay + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

void Frame(Image& im, double x0, double y0, double x1, double y1, double r, double t, Col c,
           double alpha) {
  Shape(
      im, x0, y0, x1, y1,
      [=](double x, double y) {
        return InRoundBoxAt(x, y, x0, y0, x1, y1, r) &&
               !InRoundBoxAt(x, y, x0 + t, y0 + t, x1 - t, y1 - t, std::max(0.0, r - t));
      },
      Flat(c), alpha);
}

void Line(Image& im, double ax, double ay, double bx, double by, double width, Col c,
          double alpha) {
  double h = width / 2;
  Shape(
      im, std::min(ax, bx) - h - 1, std::min(ay, by) - h - 1, std::max(ax, bx) + h + 1,
      std::max(ay, by) + h + 1,
      [=](double x, double y) { return SegmentDistance(x, y, ax, ay, bx, by) <= h; }, Flat(c),
      alpha);
}

void Glow(Image& im, double cx, double cy, double r, Col c, double peak) {
  for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
    for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x) {
      double d = std::sqrt((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy));
      if (d < r) Blend(im, x, y, c, peak * (1 - d / r) * (1 - d / r));
    }
}

void Dither565(Image& im) {
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  auto level = [](uint8_t v, int step, double d) {
    int top = 256 / step - 1;
    // With v = 100 and step 8, v / step is 12.5, so half of the thresholds give level 12 (stored
    // as 100) and half level 13 (108). The cap matters near white, where 255 / 8 + d can reach 32
    // but the top level is 31.
    int l = std::min(top, static_cast<int>(std::floor(v / double(step) + d)));
    return static_cast<uint8_t>(l * step + step / 2);
  };
  for (int y = 0; y < im.h; ++y)
    for (int x = 0; x < im.w; ++x) {
      double d = (kBayer[y % 4][x % 4] + 0.5) / 16;
      Rgb& p = im.At(x, y);
      p = {level(p.r, 8, d), level(p.g, 4, d), level(p.b, 8, d)};
    }
}

void Paste(Image& dst, const Image& src, int ox, int oy) {
  for (int y = 0; y < src.h; ++y)
    for (int x = 0; x < src.w; ++x) dst.At(ox + x, oy + y) = src.At(x, y);
}

}  // namespace assets
