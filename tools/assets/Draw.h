// Pictures in memory and the shapes drawn into them, each pixel covered by
// 4x4 samples and mixed by how much of it a shape covers.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "assets/Colour.h"
#include "assets/Maths.h"

namespace assets {

struct Rect {
  int x0, y0, x1, y1;  // x0 <= x < x1, y0 <= y < y1
  constexpr bool Has(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
  constexpr int W() const { return x1 - x0; }
  constexpr int H() const { return y1 - y0; }
};

struct Image {
  int w = 0, h = 0;
  std::vector<Rgb> px;
  std::optional<Rgb> key;  // the picture's colour key, when it has one
  // What the screen always shows beneath local pixel (x, y), where that is
  // one fixed picture; soft edges over it are mixed in advance. Elsewhere the
  // edges are hard, since a half-mixed colour would be wrong over anything.
  std::function<std::optional<Rgb>(int, int)> under;
  Rect clip{0, 0, 0, 0};

  Image() = default;
  Image(int width, int height, Rgb fill)
      : w(width), h(height), px(size_t(width) * size_t(height), fill), clip{0, 0, width, height} {}
  Rgb& At(int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
  const Rgb& At(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
  bool Clear(int x, int y) const { return key && At(x, y) == *key; }
};

Image Keyed(int w, int h, Rgb key);

// Mixes colour c into pixel (x, y) by a; over a key pixel, with what lies
// beneath it on the screen where that is known.
void Blend(Image& im, int x, int y, Col c, double a);

// Fills the pixels of the box (x0, y0)-(x1, y1) that a shape covers, by 4x4
// samples per pixel; shade gives the colour at a pixel's centre.
template <class Inside, class Shade>
void Shape(Image& im, double x0, double y0, double x1, double y1, Inside&& inside, Shade&& shade,
           double alpha = 1) {
  int ix0 = std::max(im.clip.x0, static_cast<int>(std::floor(x0)));
  int iy0 = std::max(im.clip.y0, static_cast<int>(std::floor(y0)));
  int ix1 = std::min(im.clip.x1, static_cast<int>(std::ceil(x1)));
  int iy1 = std::min(im.clip.y1, static_cast<int>(std::ceil(y1)));
  for (int y = iy0; y < iy1; ++y)
    for (int x = ix0; x < ix1; ++x) {
      int n = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          if (inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4)) ++n;
      if (n) Blend(im, x, y, shade(x + 0.5, y + 0.5), alpha * n / 16);
    }
}

struct Pt {
  double x, y;
};

inline auto Flat(Col c) {
  return [c](double, double) { return c; };
}
inline auto VGrad(double y0, Col c0, double y1, Col c1) {
  return [=](double, double y) { return Lerp(c0, c1, Clamp01((y - y0) / (y1 - y0))); };
}
inline auto HGrad(double x0, Col c0, double x1, Col c1) {
  return [=](double x, double) { return Lerp(c0, c1, Clamp01((x - x0) / (x1 - x0))); };
}

inline auto InCircle(double cx, double cy, double r) {
  return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}
inline auto InEllipse(double cx, double cy, double rx, double ry) {
  return [=](double x, double y) {
    double u = (x - cx) / rx, v = (y - cy) / ry;
    return u * u + v * v <= 1;
  };
}
inline auto InRing(double cx, double cy, double r0, double r1) {
  return [=](double x, double y) {
    double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return d2 >= r0 * r0 && d2 <= r1 * r1;
  };
}
bool InRoundBoxAt(double x, double y, double x0, double y0, double x1, double y1, double r);
inline auto InRoundBox(double x0, double y0, double x1, double y1, double r) {
  return [=](double x, double y) { return InRoundBoxAt(x, y, x0, y0, x1, y1, r); };
}
double SegmentDistance(double x, double y, double ax, double ay, double bx, double by);
inline auto InPolygon(std::vector<Pt> pts) {
  return [pts = std::move(pts)](double x, double y) {
    bool in = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      if ((pts[i].y > y) != (pts[j].y > y) &&
          x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
        in = !in;
    }
    return in;
  };
}

template <class Shade>
void Box(Image& im, double x0, double y0, double x1, double y1, double r, Shade&& shade,
         double alpha = 1) {
  Shape(im, x0, y0, x1, y1, InRoundBox(x0, y0, x1, y1, r), shade, alpha);
}
void Frame(Image& im, double x0, double y0, double x1, double y1, double r, double t, Col c,
           double alpha = 1);
template <class Shade>
void Disc(Image& im, double cx, double cy, double r, Shade&& shade, double alpha = 1) {
  Shape(im, cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1, InCircle(cx, cy, r), shade, alpha);
}
void Line(Image& im, double ax, double ay, double bx, double by, double width, Col c,
          double alpha = 1);
template <class Shade>
void Poly(Image& im, const std::vector<Pt>& pts, Shade&& shade, double alpha = 1) {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const Pt& p : pts) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  Shape(im, x0 - 1, y0 - 1, x1 + 1, y1 + 1, InPolygon(pts), shade, alpha);
}
// A soft light: strongest at the centre, gone at radius r.
void Glow(Image& im, double cx, double cy, double r, Col c, double peak);

// The display keeps 5, 6 and 5 bits of red, green and blue; smooth gradients
// of the backgrounds would show bands there. An ordered dither spreads each
// channel over the two nearest 16-bit levels; every stored value lies in the
// middle of its level, so the display's truncation keeps the chosen one.
void Dither565(Image& im);

void Paste(Image& dst, const Image& src, int ox, int oy);

}  // namespace assets
