// Draws the scene's nineteen pictures, synthesises its three looping sounds and
// writes the blank picture, all from fixed numbers.
//
//   make_assets <repository root>                   write Data1/*.bmp and data/*
//   make_assets <repository root> --preview <dir>   also write composed screens (PPM)
//   make_assets <repository root> --check           read the files back and check them
//
// Two runs give the same bytes: there is no clock and no random device, and the
// sine, exponential and arctangent are our own series, so no C library's last
// bit can leak into a pixel or a sample.
//
// Every picture is checked before it is written: no pixel may turn into its
// item's colour key by accident when the display drops the low bits (r>>3,
// g>>2, b>>3); every hot spot must be covered by the picture that marks it on
// the screen and stage where it counts; the main pictures must leave the door
// and the pop-ups visible. Every sound is checked for its exact layout and for
// a seamless loop. Any failure stops the program with exit code 1 before a
// file is touched.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "make_assets: %s\n", what.c_str());
  std::exit(1);
}

// ------------------------------------------------------------------ maths

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kLn2 = 0.69314718055994530942;

double SinSeries(double r) {  // |r| <= pi/4
  double r2 = r * r, term = r, sum = r;
  for (int i = 1; i <= 9; ++i) {
    term *= -r2 / ((2.0 * i) * (2.0 * i + 1));
    sum += term;
  }
  return sum;
}

double CosSeries(double r) {  // |r| <= pi/4
  double r2 = r * r, term = 1, sum = 1;
  for (int i = 1; i <= 9; ++i) {
    term *= -r2 / ((2.0 * i - 1) * (2.0 * i));
    sum += term;
  }
  return sum;
}

double Sin(double x) {
  double q = std::nearbyint(x / (kPi / 2));
  double r = x - q * (kPi / 2);
  long long quadrant = static_cast<long long>(q) % 4;
  if (quadrant < 0) quadrant += 4;
  switch (quadrant) {
    case 0:
      return SinSeries(r);
    case 1:
      return CosSeries(r);
    case 2:
      return -SinSeries(r);
    default:
      return -CosSeries(r);
  }
}

double Cos(double x) { return Sin(x + kPi / 2); }

double Exp(double x) {
  if (x < -700) return 0;
  double k = std::nearbyint(x / kLn2);
  double r = x - k * kLn2, term = 1, sum = 1;
  for (int i = 1; i <= 22; ++i) {
    term *= r / i;
    sum += term;
  }
  return std::ldexp(sum, static_cast<int>(k));
}

double Atan(double x) {
  bool negative = x < 0;
  if (negative) x = -x;
  bool inverted = x > 1;
  if (inverted) x = 1 / x;
  // Two halvings of the angle bring the argument below tan(pi/16).
  double y = x / (1 + std::sqrt(1 + x * x));
  y = y / (1 + std::sqrt(1 + y * y));
  double y2 = y * y, power = y, sum = y;
  for (int i = 1; i < 14; ++i) {
    power *= -y2;
    sum += power / (2 * i + 1);
  }
  double r = 4 * sum;
  if (inverted) r = kPi / 2 - r;
  return negative ? -r : r;
}

double Atan2(double y, double x) {
  if (x > 0) return Atan(y / x);
  if (x < 0) return Atan(y / x) + (y >= 0 ? kPi : -kPi);
  return y > 0 ? kPi / 2 : (y < 0 ? -kPi / 2 : 0);
}

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
double Frac(double v) { return v - std::floor(v); }
double SmoothStep(double e0, double e1, double x) {
  double t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// xorshift64*: star fields, plank shades and the phases of the wind.
struct Rng {
  uint64_t s;
  uint64_t Next() {
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    return s * 2685821657736338717ull;
  }
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
};

// A hash of integer coordinates, for texture that must not depend on the
// order of drawing.
double Hash(int a, int b) {
  uint64_t h = static_cast<uint64_t>(static_cast<uint32_t>(a)) * 0x9E3779B97F4A7C15ull ^
               static_cast<uint64_t>(static_cast<uint32_t>(b)) * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return static_cast<double>(h >> 11) * (1.0 / 9007199254740992.0);
}

// ------------------------------------------------------------------ colours

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(Rgb, Rgb) = default;
};

struct Col {
  double r, g, b;
};

Col C(int r, int g, int b) { return {double(r), double(g), double(b)}; }
Col operator*(Col c, double k) { return {c.r * k, c.g * k, c.b * k}; }
Col Lerp(Col a, Col b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
uint8_t Byte(double v) { return static_cast<uint8_t>(std::floor(std::clamp(v, 0.0, 255.0) + 0.5)); }
Rgb ToRgb(Col c) { return {Byte(c.r), Byte(c.g), Byte(c.b)}; }
Col ToCol(Rgb p) { return C(p.r, p.g, p.b); }

// The display's 16-bit form, in which colour keys are compared.
uint16_t To565(Rgb p) {
  return static_cast<uint16_t>(((p.r >> 3) << 11) | ((p.g >> 2) << 5) | (p.b >> 3));
}

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kLime{0, 255, 0};
constexpr Rgb kAqua{0, 255, 255};

// ------------------------------------------------------------------ images

struct Rect {
  int x0, y0, x1, y1;  // x0 <= x < x1, y0 <= y < y1
  bool Has(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
  int W() const { return x1 - x0; }
  int H() const { return y1 - y0; }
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
    std::optional<Rgb> beneath = im.under ? im.under(x, y) : std::nullopt;
    if (beneath)
      p = ToRgb(Lerp(ToCol(*beneath), c, a));
    else if (a >= 0.5)
      p = ToRgb(c);
    return;
  }
  p = ToRgb(Lerp(ToCol(p), c, a));
}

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

auto Flat(Col c) {
  return [c](double, double) { return c; };
}
auto VGrad(double y0, Col c0, double y1, Col c1) {
  return [=](double, double y) { return Lerp(c0, c1, Clamp01((y - y0) / (y1 - y0))); };
}
auto HGrad(double x0, Col c0, double x1, Col c1) {
  return [=](double x, double) { return Lerp(c0, c1, Clamp01((x - x0) / (x1 - x0))); };
}

auto InCircle(double cx, double cy, double r) {
  return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}
auto InEllipse(double cx, double cy, double rx, double ry) {
  return [=](double x, double y) {
    double u = (x - cx) / rx, v = (y - cy) / ry;
    return u * u + v * v <= 1;
  };
}
auto InRing(double cx, double cy, double r0, double r1) {
  return [=](double x, double y) {
    double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return d2 >= r0 * r0 && d2 <= r1 * r1;
  };
}
bool InRoundBoxAt(double x, double y, double x0, double y0, double x1, double y1, double r) {
  if (x < x0 || x > x1 || y < y0 || y > y1) return false;
  double cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}
auto InRoundBox(double x0, double y0, double x1, double y1, double r) {
  return [=](double x, double y) { return InRoundBoxAt(x, y, x0, y0, x1, y1, r); };
}
double SegmentDistance(double x, double y, double ax, double ay, double bx, double by) {
  double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? Clamp01(((x - ax) * dx + (y - ay) * dy) / len2) : 0;
  double ex = x - (ax + t * dx), ey = y - (ay + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}
auto InPolygon(std::vector<Pt> pts) {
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
           double alpha = 1) {
  Shape(
      im, x0, y0, x1, y1,
      [=](double x, double y) {
        return InRoundBoxAt(x, y, x0, y0, x1, y1, r) &&
               !InRoundBoxAt(x, y, x0 + t, y0 + t, x1 - t, y1 - t, std::max(0.0, r - t));
      },
      Flat(c), alpha);
}
template <class Shade>
void Disc(Image& im, double cx, double cy, double r, Shade&& shade, double alpha = 1) {
  Shape(im, cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1, InCircle(cx, cy, r), shade, alpha);
}
void Line(Image& im, double ax, double ay, double bx, double by, double width, Col c,
          double alpha = 1) {
  double h = width / 2;
  Shape(
      im, std::min(ax, bx) - h - 1, std::min(ay, by) - h - 1, std::max(ax, bx) + h + 1,
      std::max(ay, by) + h + 1,
      [=](double x, double y) { return SegmentDistance(x, y, ax, ay, bx, by) <= h; }, Flat(c),
      alpha);
}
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
void Glow(Image& im, double cx, double cy, double r, Col c, double peak) {
  for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
    for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x) {
      double d = std::sqrt((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy));
      if (d < r) Blend(im, x, y, c, peak * (1 - d / r) * (1 - d / r));
    }
}

// The display keeps 5, 6 and 5 bits of red, green and blue; smooth gradients
// of the backgrounds would show bands there. An ordered dither spreads each
// channel over the two nearest 16-bit levels; every stored value lies in the
// middle of its level, so the display's truncation keeps the chosen one.
void Dither565(Image& im) {
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  auto level = [](uint8_t v, int step, double d) {
    int top = 256 / step - 1;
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

// ------------------------------------------------------------------ font

// Our own 5 by 7 letters; each '#' is one pixel at scale 1.
struct Glyph {
  char c;
  std::array<const char*, 7> rows;
};
const Glyph kFont[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'%', {"##...", "##..#", "...#.", "..#..", ".#...", "#..##", "...##"}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
};

const Glyph& GlyphOf(char c) {
  for (const Glyph& g : kFont)
    if (g.c == c) return g;
  Fail(std::string("no letter for '") + c + "'");
}

int TextWidth(std::string_view s, int scale) {
  return s.empty() ? 0 : static_cast<int>(s.size()) * 6 * scale - scale;
}

template <class Shade>
void Text(Image& im, int x, int y, std::string_view s, int scale, Shade&& shade) {
  for (size_t i = 0; i < s.size(); ++i) {
    const Glyph& g = GlyphOf(s[i]);
    int gx = x + static_cast<int>(i) * 6 * scale;
    for (int row = 0; row < 7; ++row)
      for (int col = 0; col < 5; ++col)
        if (g.rows[size_t(row)][col] == '#')
          for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx) {
              int px = gx + col * scale + dx, py = y + row * scale + dy;
              Blend(im, px, py, shade(px + 0.5, py + 0.5), 1);
            }
  }
}
void Text(Image& im, int x, int y, std::string_view s, int scale, Col c) {
  Text(im, x, y, s, scale, Flat(c));
}

// ------------------------------------------------------------------ the scene's layout

// Where the sprites draw their pictures on the 800 by 600 screen.
constexpr Rect kScreen{0, 0, 800, 600};
constexpr Rect kDoorArea{300, 55, 510, 385};
constexpr Rect kMainArea{220, 80, 560, 600};
constexpr Rect kB16Area{550, 350, 670, 460};
constexpr Rect kB10Area{500, 250, 700, 400};
constexpr Rect kStartArea{300, 455, 550, 535};
constexpr Rect kCloseArea{760, 0, 800, 30};
constexpr int kCursorSize = 32;
constexpr int kDoorW = 210, kDoorH = 330, kMainW = 340, kMainH = 520;

constexpr int kTitle = 0, kMainScene = 1, kClosing = 2, kAnyScreen = -1;

// The hot-spot table of the scene, with open bounds; row 1 has no right and no
// top bound, written here as 800 and -1.
struct HotSpot {
  int row;
  int screen;
  std::vector<int> stages;  // empty: any stage
  int left, right, top, bottom;
  const char* markedOn;  // the picture that shows the mark
};
const std::vector<HotSpot> kHotSpots = {
    {1, kAnyScreen, {}, 750, 800, -1, 30, "Close1.bmp"},
    {2, kTitle, {}, 300, 550, 465, 530, "Start3.bmp"},
    {3, kMainScene, {0, 9}, 320, 350, 200, 230, "DoorA.bmp"},
    {4, kMainScene, {0}, 590, 640, 530, 580, "Fon3.bmp"},
    {5, kMainScene, {1}, 590, 650, 375, 405, "B16.bmp"},
    {6, kMainScene, {1}, 590, 650, 415, 445, "B16.bmp"},
    {7, kMainScene, {2}, 450, 500, 380, 430, "Basis2An.bmp"},
    {8, kMainScene, {2}, 380, 410, 190, 210, "Basis2An.bmp"},
    {9, kMainScene, {2}, 380, 410, 315, 335, "Basis2An.bmp"},
    {10, kMainScene, {4}, 370, 400, 390, 410, "06a.bmp"},
    {11, kMainScene, {5}, 395, 430, 210, 250, "16an.bmp"},
    {12, kMainScene, {5}, 365, 400, 390, 430, "16an.bmp"},
    {13, kMainScene, {3}, 420, 465, 375, 405, "Basis5An.bmp"},
    {14, kMainScene, {3}, 365, 410, 345, 375, "Basis5An.bmp"},
    {15, kMainScene, {6}, 365, 420, 375, 415, "96an.bmp"},
    {16, kClosing, {}, 320, 400, 90, 340, "Door2a.bmp"},
};

const HotSpot& Row(int row) { return kHotSpots[size_t(row - 1)]; }

// The pixels inside a row's open rectangle, in the coordinates of a picture
// drawn at (ox, oy).
Rect SpotPixels(int row, int ox, int oy) {
  const HotSpot& s = Row(row);
  return {s.left + 1 - ox, s.top + 1 - oy, s.right - ox, s.bottom - oy};
}

// ------------------------------------------------------------------ marks

struct Style {
  Col border, top, bottom, ink;
};
const Style kGo{C(234, 198, 112), C(46, 158, 144), C(22, 96, 96), C(252, 246, 226)};
const Style kBack{C(106, 62, 24), C(248, 190, 88), C(206, 128, 44), C(76, 40, 14)};
const Style kSound{C(28, 42, 100), C(88, 130, 218), C(44, 72, 156), C(252, 250, 236)};
const Style kSkip{C(78, 28, 80), C(160, 84, 154), C(104, 46, 106), C(255, 242, 250)};

enum class Icon { None, Right, Left, Up, Speaker };

// Draws an icon into the box (x, y, w, h).
void DrawIcon(Image& im, Icon icon, double x, double y, double w, double h, Col ink) {
  switch (icon) {
    case Icon::None:
      break;
    case Icon::Right:
      Box(im, x, y + h * 0.33, x + w * 0.56, y + h * 0.67, 0, Flat(ink));
      Poly(im, {{x + w * 0.42, y}, {x + w, y + h / 2}, {x + w * 0.42, y + h}}, Flat(ink));
      break;
    case Icon::Left:
      Box(im, x + w * 0.44, y + h * 0.33, x + w, y + h * 0.67, 0, Flat(ink));
      Poly(im, {{x + w * 0.58, y}, {x, y + h / 2}, {x + w * 0.58, y + h}}, Flat(ink));
      break;
    case Icon::Up:
      Box(im, x + w * 0.33, y + h * 0.44, x + w * 0.67, y + h, 0, Flat(ink));
      Poly(im, {{x, y + h * 0.58}, {x + w / 2, y}, {x + w, y + h * 0.58}}, Flat(ink));
      break;
    case Icon::Speaker:
      Box(im, x, y + h * 0.32, x + w * 0.36, y + h * 0.68, 0, Flat(ink));
      Poly(im,
           {{x + w * 0.3, y + h * 0.32},
            {x + w * 0.8, y},
            {x + w * 0.8, y + h},
            {x + w * 0.3, y + h * 0.68}},
           Flat(ink));
      Box(im, x + w * 0.88, y + h * 0.3, x + w, y + h * 0.7, 0, Flat(ink));
      break;
  }
}

// A framed button that fills the pixels r, with an icon and a label side by
// side, or the icon above the label when stacked.
void Button(Image& im, Rect r, const Style& st, Icon icon, double iconW, double iconH,
            std::string_view label, int scale, bool stacked) {
  double x0 = r.x0, y0 = r.y0, x1 = r.x1, y1 = r.y1;
  double radius = std::min(6.0, std::min(r.W(), r.H()) / 4.0);
  // Small buttons get a thin border and no shine, to leave room for the label.
  bool small = r.H() < 24;
  double b = small ? 1 : 2;
  Box(im, x0, y0, x1, y1, radius, Flat(st.border));
  Box(im, x0 + b, y0 + b, x1 - b, y1 - b, std::max(1.0, radius - b),
      VGrad(y0 + b, st.top, y1 - b, st.bottom));
  if (!small)
    Box(im, x0 + 3, y0 + 3, x1 - 3, y0 + 4, 0, Flat(Lerp(st.top, C(255, 255, 255), 0.35)), 0.8);
  double tw = TextWidth(label, scale), th = label.empty() ? 0 : 7.0 * scale;
  double iw = icon == Icon::None ? 0 : iconW, ih = icon == Icon::None ? 0 : iconH;
  double gap = (icon != Icon::None && !label.empty()) ? (stacked ? 4 : 3) : 0;
  double cw = stacked ? std::max(iw, tw) : iw + gap + tw;
  double ch = stacked ? ih + gap + th : std::max(ih, th);
  double cx = std::floor(x0 + (r.W() - cw) / 2), cy = std::floor(y0 + (r.H() - ch) / 2);
  if (cw > r.W() - 4 || ch > r.H() - 4)
    Fail("a button's content does not fit its hot spot: " + std::string(label));
  if (stacked) {
    DrawIcon(im, icon, std::floor(x0 + (r.W() - iw) / 2), cy, iw, ih, st.ink);
    Text(im, static_cast<int>(std::floor(x0 + (r.W() - tw) / 2)), static_cast<int>(cy + ih + gap),
         label, scale, st.ink);
  } else {
    DrawIcon(im, icon, cx, cy + (ch - ih) / 2, iw, ih, st.ink);
    Text(im, static_cast<int>(cx + iw + gap), static_cast<int>(cy + (ch - th) / 2), label, scale,
         st.ink);
  }
}

// ------------------------------------------------------------------ backgrounds

Image MakeFon24() {
  Image im(800, 600, kBlack);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      Col c;
      if (y < 385) {
        double t = y / 385.0;
        c = t < 0.55 ? Lerp(C(14, 16, 46), C(52, 36, 96), t / 0.55)
                     : Lerp(C(52, 36, 96), C(170, 94, 112), (t - 0.55) / 0.45);
      } else {
        c = Lerp(C(48, 33, 68), C(20, 14, 34), (y - 385) / 215.0);
      }
      im.At(x, y) = ToRgb(c);
    }
  Rng rng{0x5EED0024};
  for (int i = 0; i < 190; ++i) {
    int x = rng.Below(800), y = rng.Below(330);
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
  for (int x = 0; x < 800; ++x) {
    double far = 332 + 14 * Sin(x * 0.011 + 1) + 8 * Sin(x * 0.027 + 2);
    double near = 356 + 10 * Sin(x * 0.017 + 4) + 6 * Sin(x * 0.041);
    for (int y = static_cast<int>(far); y < 385; ++y) {
      Blend(im, x, y, C(62, 40, 88), Clamp01(y + 1 - far));
      if (y + 1 > near) Blend(im, x, y, C(42, 29, 66), Clamp01(y + 1 - near));
    }
  }
  // Light from the door, falling across the ground to the start button.
  for (int y = 385; y < 600; ++y) {
    double t = (y - 385) / 215.0, centre = 405 + 20 * t, half = 105 + 130 * t;
    for (int x = 0; x < 800; ++x) {
      double edge = SmoothStep(half, half - 40, std::abs(x + 0.5 - centre));
      Blend(im, x, y, C(255, 196, 132), 0.30 * (1 - 0.6 * t) * edge);
    }
  }
  const std::string title = "BEHIND THE DOOR";
  int tx = (800 - TextWidth(title, 5)) / 2;
  Text(im, tx + 3, 13, title, 5, C(22, 12, 34));
  Text(im, tx, 10, title, 5, VGrad(10, C(255, 228, 132), 45, C(232, 148, 64)));
  const std::string hint = "ESC QUITS     F1 F2 SET THE TIMER";
  Text(im, (800 - TextWidth(hint, 2)) / 2, 574, hint, 2, C(178, 160, 208));
  Dither565(im);
  return im;
}

Image MakeFon3() {
  Image im(800, 600, kBlack);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      Col c;
      if (y < 385) {
        c = Lerp(C(44, 56, 86), C(70, 86, 114), y / 385.0);
        c = c * (0.965 + 0.035 * Cos(kTwoPi * x / 40.0));
      } else {
        // Floor boards running towards a point above the door.
        double depth = y - 250.0, u = (x + 0.5 - 405) / depth / 0.34;
        int board = static_cast<int>(std::floor(u + 0.5));
        double seam = std::abs(u - board) * 0.34 * depth;
        c = Lerp(C(130, 90, 58), C(92, 60, 38), (y - 385) / 215.0);
        c = c * (0.93 + 0.12 * Hash(board, 7)) *
            (0.97 + 0.03 * Sin(u * 40 + y * 0.05 + 3 * Hash(board, 3)));
        double edge = Clamp01(1.3 - std::abs(0.5 * 0.34 * depth - seam));
        c = Lerp(c, C(58, 36, 24), 0.8 * edge);
      }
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
    for (int x = 0; x < 800; ++x) {
      double vx = (x - 400) / 400.0;
      im.At(x, y) =
          ToRgb(Lerp(C(40, 50, 74), C(34, 42, 64), (y - 298) / 78.0) * (1 - 0.16 * vx * vx));
    }
  for (int i = 0; i < 8; ++i) Frame(im, 14 + i * 100, 310, 86 + i * 100, 366, 2, 2, C(64, 76, 104));
  Box(im, 0, 291, 800, 299, 0, VGrad(291, C(214, 204, 178), 299, C(150, 140, 118)));
  Box(im, 0, 374, 800, 385, 0, VGrad(374, C(96, 66, 46), 385, C(62, 42, 30)));
  // The door's shadow on the wall, the light coming from the window.
  for (int y = 60; y < 385; ++y)
    for (int x = 510; x < 522; ++x) Blend(im, x, y, C(10, 12, 20), 0.35 * (1 - (x - 510) / 12.0));
  // Window with its night sky, moon and curtains.
  Box(im, 12, 62, 228, 69, 3, VGrad(62, C(220, 180, 96), 69, C(150, 110, 50)));
  Box(im, 40, 82, 200, 282, 2, Flat(C(226, 216, 192)));
  Box(im, 50, 92, 190, 272, 0, VGrad(92, C(18, 26, 62), 272, C(52, 46, 98)));
  Rng rng{0x5EED0003};
  for (int i = 0; i < 26; ++i)
    Blend(im, 52 + rng.Below(136), 94 + rng.Below(170), C(255, 248, 226), 0.4 + 0.5 * rng.Unit());
  Shape(
      im, 130, 104, 170, 146,
      [](double x, double y) {
        return InCircle(150, 125, 15)(x, y) && !InCircle(157, 119, 13)(x, y);
      },
      Flat(C(246, 236, 204)));
  Box(im, 117, 92, 123, 272, 0, Flat(C(226, 216, 192)));
  Box(im, 50, 179, 190, 185, 0, Flat(C(226, 216, 192)));
  Box(im, 32, 280, 208, 290, 2, VGrad(280, C(236, 228, 206), 290, C(176, 166, 144)));
  for (int side = 0; side < 2; ++side) {
    double cx0 = side == 0 ? 16 : 186, cx1 = cx0 + 38;
    Shape(
        im, cx0, 66, cx1, 316,
        [=](double x, double y) {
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
  Shape(
      im, 598, 108, 722, 202,
      [](double x, double y) { return y > 182 + 8 * Sin((x - 598) * 0.08 + 2) && y <= 202; },
      Flat(C(62, 80, 96)));
  // The plate behind the threshold number in the top right corner.
  Box(im, 700, 2, 758, 30, 4, Flat(C(96, 68, 42)));
  Box(im, 702, 4, 756, 28, 3, VGrad(4, C(242, 234, 212), 28, C(220, 208, 182)));
  // Row 4: a brass plate with an arrow, set into the floor.
  Rect plate = SpotPixels(4, 0, 0);
  double pcx = (plate.x0 + plate.x1) / 2.0, pcy = (plate.y0 + plate.y1) / 2.0;
  Disc(im, pcx, pcy, 22.5, Flat(C(86, 60, 28)));
  Disc(im, pcx, pcy, 20.5, VGrad(pcy - 20, C(236, 196, 108), pcy + 20, C(160, 116, 52)));
  Disc(im, pcx, pcy, 16, Flat(C(226, 184, 98)), 0.5);
  DrawIcon(im, Icon::Right, pcx - 12, pcy - 10, 25, 20, C(70, 44, 18));
  Dither565(im);
  return im;
}

// ------------------------------------------------------------------ small pictures

Image MakeClose() {
  Image im = Keyed(40, 30, kLime);
  Box(im, 0, 0, 40, 30, 6, Flat(C(96, 20, 28)));
  Box(im, 2, 2, 38, 28, 4, VGrad(2, C(222, 70, 64), 28, C(150, 30, 40)));
  Box(im, 4, 3, 36, 5, 1, Flat(C(246, 140, 130)), 0.7);
  Line(im, 13, 8, 27, 22, 4.2, C(255, 238, 224));
  Line(im, 27, 8, 13, 22, 4.2, C(255, 238, 224));
  return im;
}

Image MakeStart(const Image& fon24) {
  Image im = Keyed(kStartArea.W(), kStartArea.H(), kLime);
  im.under = [&fon24](int x, int y) { return fon24.At(kStartArea.x0 + x, kStartArea.y0 + y); };
  Rect r = SpotPixels(2, kStartArea.x0, kStartArea.y0);
  double x0 = r.x0 + 1, y0 = r.y0 + 1, x1 = r.x1 - 1, y1 = r.y1 - 1;
  Box(im, x0, y0, x1, y1, 16, Flat(C(236, 196, 104)));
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

// The arrow's tip is pixel (0, 0): the sprite's place is the mouse position.
Image MakeCursor(bool active) {
  Image im = Keyed(kCursorSize, kCursorSize, kWhite);
  auto inside =
      InPolygon({{0, 0}, {0, 25}, {6, 19.5}, {11, 29}, {15.5, 27}, {10.5, 17.5}, {18, 17.5}});
  std::vector<bool> in(size_t(kCursorSize * kCursorSize));
  for (int y = 0; y < kCursorSize; ++y)
    for (int x = 0; x < kCursorSize; ++x)
      in[size_t(y * kCursorSize + x)] = inside(x + 0.5, y + 0.5);
  in[0] = true;
  auto at = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < kCursorSize && y < kCursorSize &&
           in[size_t(y * kCursorSize + x)];
  };
  Col outline = active ? C(70, 26, 8) : C(24, 22, 32);
  for (int y = 0; y < kCursorSize; ++y)
    for (int x = 0; x < kCursorSize; ++x) {
      if (!at(x, y)) continue;
      bool edge =
          !at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1) || (x == 0 && y == 0);
      double t = y / 29.0;
      Col fill = active ? Lerp(C(255, 214, 92), C(236, 120, 36), t)
                        : Lerp(C(246, 242, 232), C(200, 194, 182), t);
      im.At(x, y) = ToRgb(edge ? outline : fill);
    }
  if (active) {
    // A small spark beside the arrow: something can be clicked here.
    for (int i = -4; i <= 4; ++i) {
      int k = 4 - std::abs(i);
      for (int j = -k / 2; j <= k / 2; ++j) {
        im.At(24 + i, 8 + j) = ToRgb(C(255, 200, 60));
        im.At(24 + j, 8 + i) = ToRgb(C(255, 200, 60));
      }
    }
    im.At(24, 8) = ToRgb(C(255, 246, 180));
  }
  return im;
}

// ------------------------------------------------------------------ doors

// The title screen's arched door, shut, with light at its edge.
Image MakeTitleDoor(const Image& fon24) {
  Image im = Keyed(kDoorW, kDoorH, kLime);
  im.under = [&fon24](int x, int y) { return fon24.At(kDoorArea.x0 + x, kDoorArea.y0 + y); };
  auto outer = [](double x, double y) {
    if (x < 0 || x > 210 || y > 330) return false;
    return y >= 105 || (x - 105) * (x - 105) + (y - 105) * (y - 105) <= 105 * 105;
  };
  auto opening = [](double x, double y) {
    if (x < 18 || x > 192 || y > 318) return false;
    return y >= 105 || (x - 105) * (x - 105) + (y - 105) * (y - 105) <= 87 * 87;
  };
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
    int plank = static_cast<int>((x - 18) / 29);
    double u = (x - 18) - 29 * plank;
    if ((y >= 120 && y < 130) || (y >= 250 && y < 260))
      return (y < 121.5 || (y >= 250 && y < 251.5)) ? C(104, 100, 112) : C(56, 52, 62);
    if (u < 1.6) return C(58, 32, 20);
    return C(126, 72, 42) * (0.92 + 0.12 * Hash(plank, 9)) *
           (0.95 + 0.05 * Sin(y * 0.15 + plank * 2 + 2 * Sin(y * 0.02 + plank)));
  };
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

enum class Beyond { Warm, Night, Bright };

struct DoorPose {
  double degrees;  // how far the leaf has swung away from the viewer
  Beyond beyond;   // what the opening shows behind it
  double light;    // 0 dim to 1 full
};

// The shut leaf's face, 186 by 304 pixels; the knob is at (23, 134).
Col LeafFace(double tx, double ty) {
  Col wood = C(134, 70, 44) * (0.93 + 0.07 * Sin(tx * 0.7 + 2.5 * Sin(ty * 0.035 + tx * 0.02)));
  if (tx < 2 || tx > 184 || ty < 2) wood = wood * 0.8;
  const Rect panels[] = {
      {18, 16, 84, 118}, {102, 16, 168, 118}, {18, 150, 84, 288}, {102, 150, 168, 288}};
  for (const Rect& p : panels) {
    if (tx < p.x0 || tx >= p.x1 || ty < p.y0 || ty >= p.y1) continue;
    double dl = tx - p.x0, dr = p.x1 - tx, dt = ty - p.y0, db = p.y1 - ty;
    double m = std::min(std::min(dl, dr), std::min(dt, db));
    if (m < 5) return wood * ((m == dl || m == dt) ? 1.2 : 0.7);
    return C(150, 80, 52) * (0.93 + 0.07 * Sin(tx * 0.5 + 2 * Sin(ty * 0.04)));
  }
  double kx = tx - 23, ky = ty - 134, d = std::sqrt(kx * kx + ky * ky);
  if (d < 7.5) return Lerp(C(255, 228, 150), C(168, 118, 48), Clamp01((d + 0.5 * (kx + ky)) / 9));
  if (ty >= 140 && ty < 144 && tx >= 22 && tx < 24) return C(40, 26, 16);
  if (tx >= 15 && tx < 31 && ty >= 122 && ty < 146) return C(178, 138, 66);
  return wood;
}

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

// A door of the main scene in its painted casing: the leaf hangs on the right
// and swings away, showing what lies beyond.
Image MakeRoomDoor(const DoorPose& pose, bool knobHalo, bool titleSign, const Image& fon3) {
  Image im = Keyed(kDoorW, kDoorH, kLime);
  im.under = [&fon3](int x, int y) { return fon3.At(kDoorArea.x0 + x, kDoorArea.y0 + y); };
  auto top = [](double lx) { return 14 * ((lx - 105) / 105) * ((lx - 105) / 105); };
  auto inOpening = [](double x, double y) { return x >= 12 && x <= 198 && y >= 26; };
  Shape(
      im, 0, 0, 210, 330, [&](double x, double y) { return y >= top(x) && !inOpening(x, y); },
      [&](double x, double y) {
        Col c = Lerp(C(224, 214, 192), C(196, 186, 164), y / 330);
        double toOpening = std::min(std::abs(x - 12), std::abs(x - 198));
        if (y < 26) toOpening = std::min(toOpening, 26 - y);
        if (toOpening < 3)
          c = c * 0.74;
        else if (toOpening < 5)
          c = c * 1.06;
        if (x < 2 || x > 208 || y < top(x) + 2) c = c * 0.82;
        if (x >= 93 && x < 117 && y < 26) {
          c = C(234, 226, 206);
          if (x < 94.5 || x >= 115.5 || y >= 24.5) c = C(168, 160, 140);
        }
        return c;
      });
  Shape(im, 12, 26, 198, 330, inOpening,
        [&](double x, double y) { return BeyondColour(pose.beyond, pose.light, x, y); });
  double th = pose.degrees * kPi / 180, s = Sin(th), c = Cos(th);
  double xf = 198 - 186 * c, k = 0.12 * s, topF = 26 + 154 * k, bottomF = 330 - 150 * k;
  auto span = [=](double x, double& t, double& b, double& u) {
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
        Col face = LeafFace(186 * (1 - u), 304 * (y - t) / (b - t));
        return face * ((1 - 0.42 * s) * (1 - 0.12 * u * s));
      });
  if (pose.degrees > 0) {
    double edge = std::max(1.5, 6 * s);
    Box(im, xf - edge, topF, xf, bottomF, 0, Flat(C(86, 46, 28)));
  }
  if (knobHalo) {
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
    DrawIcon(im, Icon::Up, mid - 14, 96, 28, 28, ink);
    Text(im, static_cast<int>(mid) - TextWidth("BACK", 2) / 2, 136, "BACK", 2, ink);
    Text(im, static_cast<int>(mid) - TextWidth("TO", 2) / 2, 158, "TO", 2, ink);
    Text(im, static_cast<int>(mid) - TextWidth("TITLE", 2) / 2, 180, "TITLE", 2, ink);
  }
  return im;
}

// ------------------------------------------------------------------ main pictures

enum class MainKind { Basis0, Basis2, Basis5, Hum, Wind, Chime };

Image MainCanvas(Rgb key, const Image& fon3) {
  Image im = Keyed(kMainW, kMainH, key);
  // Only the wall and the floor lie beneath for sure: the door and the
  // pop-ups change, and they must show through where they are.
  im.under = [&fon3](int x, int y) -> std::optional<Rgb> {
    int sx = kMainArea.x0 + x, sy = kMainArea.y0 + y;
    if (kDoorArea.Has(sx, sy) || kB16Area.Has(sx, sy) || kB10Area.Has(sx, sy)) return std::nullopt;
    return fon3.At(sx, sy);
  };
  return im;
}

void DrawLamp(Image& im, double level) {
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
  Box(im, 64, 348, 292, 358, 2, VGrad(348, C(204, 150, 98), 358, C(140, 92, 56)));
}

void DrawPlant(Image& im, double sway) {
  Poly(im, {{298, 470}, {336, 470}, {331, 515}, {303, 515}},
       HGrad(298, C(204, 110, 70), 336, C(140, 66, 40)));
  Box(im, 295, 466, 339, 474, 2, Flat(C(214, 124, 80)));
  const double angles[] = {-1.2, -0.75, -0.3, 0.15, 0.6, 1.05};
  for (int i = 0; i < 6; ++i) {
    double a = angles[i] + sway * (0.6 + 0.4 * i / 5.0), len = 34 + 6 * ((i * 7) % 3);
    double bx = 317, by = 468, ex = bx + len * Sin(a), ey = by - len * Cos(a);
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
          return std::abs(v) < 0.8 ? C(150, 196, 110) : (v < 0 ? C(62, 132, 74) : C(46, 104, 60));
        });
  }
}

// A sign hanging on a cord from a hook at the picture's top edge.
void Cord(Image& im, double x, double y0, double y1) {
  Shape(im, x - 4, 0, x + 4, 8, InRing(x, 4, 2, 3.6), Flat(C(200, 170, 90)));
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
    double r = 28 + 30 * (j + phase), fade = Clamp01(1 - (r - 28) / 160);
    Col c = Lerp(C(70, 120, 160), C(156, 234, 238), fade);
    Shape(
        im, 235 - r - 3, 232 - r - 3, 235 + r + 3, 232,
        [=](double x, double y) {
          double dx = x - 235, dy = y - 232, d = std::sqrt(dx * dx + dy * dy);
          return std::abs(d - r) <= 1.6 && -dy >= 0.36 * std::abs(dx);
        },
        Flat(c), 0.35 + 0.65 * fade);
  }
}

void DrawWind(Image& im, double phase) {
  const double rows[] = {40, 100, 205, 262};
  for (int j = 0; j < 4; ++j) {
    double xs = -90 + Frac(phase + j * 0.27) * 440, y0 = rows[j];
    for (int seg = 0; seg < 24; ++seg) {
      double u0 = seg / 24.0, u1 = (seg + 1) / 24.0;
      auto at = [&](double u) { return Pt{xs + 90 * u, y0 + 5 * Sin(kTwoPi * 1.5 * u + j)}; };
      Pt a = at(u0), b = at(u1);
      Line(im, a.x, a.y, b.x, b.y, 3.2, C(222, 236, 248), Clamp01(5 * u0 * (1 - u0)) + 0.05);
    }
  }
  const Col leafColours[] = {C(214, 120, 50), C(222, 180, 64), C(112, 162, 72)};
  const double leafRows[] = {60, 150, 232, 120, 282};
  for (int j = 0; j < 5; ++j) {
    double t = Frac(phase + j / 5.0);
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
    double px = 118 + 26 * j, py = 28, a = 0.11 * Sin(kTwoPi * (phase + j / 5.0));
    double ex = px + lengths[j] * Sin(a), ey = py + 6 + lengths[j] * Cos(a);
    Line(im, px, py, px + 6 * Sin(a), py + 6 * Cos(a), 1.2, C(56, 44, 34));
    double sx = px + 6 * Sin(a), sy = py + 6 * Cos(a), nx = Cos(a), ny = -Sin(a);
    Shape(
        im, std::min(sx, ex) - 6, sy - 2, std::max(sx, ex) + 6, ey + 4,
        [=](double x, double y) { return SegmentDistance(x, y, sx, sy, ex, ey) <= 4; },
        [=](double x, double y) {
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
    double a = Sin(kPi * t);
    Col gold = C(252, 214, 118);
    Shape(im, x - 7, y - 5, x + 7, y + 5, InEllipse(x, y, 5.5, 3.8), Flat(gold), a);
    Box(im, x + 4, y - 16, x + 6, y, 0, Flat(gold), a);
    Line(im, x + 5, y - 16, x + 11, y - 10, 2, gold, a);
  }
}

Image MakeMain(MainKind kind, double phase, Rgb key, const Image& fon3) {
  Image im = MainCanvas(key, fon3);
  double lamp = kind == MainKind::Hum ? 0.78 + 0.22 * Cos(kTwoPi * phase) : 1.0;
  double sway = kind == MainKind::Wind ? 0.22 * Sin(kTwoPi * phase) : 0.0;
  DrawDesk(im);
  DrawPlant(im, sway);
  DrawLamp(im, lamp);
  auto at = [](int row) { return SpotPixels(row, kMainArea.x0, kMainArea.y0); };
  switch (kind) {
    case MainKind::Basis0:
      break;
    case MainKind::Basis2: {
      Rect o = at(8), v = at(9), next = at(7);
      double cx = (o.x0 + o.x1) / 2.0;
      Cord(im, cx, 6, o.y0);
      Line(im, cx, o.y1, cx, v.y0, 1.6, C(214, 188, 120));
      Button(im, o, kSound, Icon::Speaker, 9, 11, "O", 2, false);
      Button(im, v, kSound, Icon::Speaker, 9, 11, "V", 2, false);
      Button(im, next, kGo, Icon::Right, 26, 20, "NEXT", 1, true);
      break;
    }
    case MainKind::Basis5: {
      Rect a = at(14), back = at(13);
      double mid = (a.x0 + a.x1) / 2.0;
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

// ------------------------------------------------------------------ pop-ups

Image MakeB16(const Image& fon3) {
  Image im = Keyed(kB16Area.W(), kB16Area.H(), kLime);
  im.under = [&fon3](int x, int y) { return fon3.At(kB16Area.x0 + x, kB16Area.y0 + y); };
  int w = im.w - 4, h = im.h - 4;
  Box(im, 4, 4, w + 4, h + 4, 10, Flat(C(10, 8, 12)), 0.35);
  Box(im, 0, 0, w, h, 10, Flat(C(118, 78, 46)));
  Box(im, 2, 2, w - 2, h - 2, 8, VGrad(0, C(252, 244, 220), h, C(230, 214, 182)));
  Text(im, (w - TextWidth("COME IN?", 2)) / 2, 7, "COME IN?", 2, C(96, 52, 26));
  // A little door beside the buttons.
  Box(im, 10, 32, 34, 92, 3, Flat(C(150, 90, 50)));
  Box(im, 13, 35, 31, 92, 2, VGrad(35, C(120, 64, 40), 92, C(96, 50, 30)));
  Disc(im, 16.5, 64, 2, Flat(C(240, 206, 120)));
  Button(im, SpotPixels(5, kB16Area.x0, kB16Area.y0), kGo, Icon::None, 0, 0, "NEXT", 2, false);
  Button(im, SpotPixels(6, kB16Area.x0, kB16Area.y0), kSkip, Icon::None, 0, 0, "SKIP", 2, false);
  return im;
}

Image MakeB10(const Image& fon3) {
  Image im = Keyed(kB10Area.W(), kB10Area.H(), kLime);
  im.under = [&fon3](int x, int y) -> std::optional<Rgb> {
    int sx = kB10Area.x0 + x, sy = kB10Area.y0 + y;
    if (kDoorArea.Has(sx, sy)) return std::nullopt;
    return fon3.At(sx, sy);
  };
  int w = im.w - 4, h = im.h - 4;
  Box(im, 4, 4, w + 4, h + 4, 12, Flat(C(8, 8, 14)), 0.4);
  Box(im, 0, 0, w, h, 12, Flat(C(220, 180, 96)));
  Box(im, 3, 3, w - 3, h - 3, 9, VGrad(0, C(44, 50, 92), h, C(24, 26, 54)));
  double cx = w / 2.0, cy = 46;
  Disc(im, cx, cy, 30, Flat(C(220, 180, 96)));
  Disc(im, cx, cy, 26, VGrad(cy - 26, C(252, 246, 226), cy + 26, C(222, 210, 182)));
  for (int i = 0; i < 12; ++i) {
    double a = kTwoPi * i / 12, r0 = i % 3 ? 21 : 18;
    Line(im, cx + r0 * Sin(a), cy - r0 * Cos(a), cx + 23 * Sin(a), cy - 23 * Cos(a), 2,
         C(70, 60, 60));
  }
  Line(im, cx, cy, cx, cy - 19, 3, C(40, 36, 40));
  Line(im, cx, cy, cx + 12, cy, 3, C(40, 36, 40));
  Disc(im, cx, cy, 3, Flat(C(200, 60, 50)));
  const std::string l1 = "TIME IS UP!", l2 = "THE DOOR OPENS", l3 = "BY ITSELF";
  Text(im, (w - TextWidth(l1, 2)) / 2, 86, l1, 2, C(255, 226, 140));
  Text(im, (w - TextWidth(l2, 1)) / 2, 110, l2, 1, C(214, 220, 246));
  Text(im, (w - TextWidth(l3, 1)) / 2, 122, l3, 1, C(214, 220, 246));
  return im;
}

// ------------------------------------------------------------------ the catalogue

struct Picture {
  std::string name;  // file name under Data1
  Image img;
  int patW = 0, patH = 0;  // 0: one pattern, the whole picture
  int Patterns() const { return patW ? (img.w / patW) * (img.h / patH) : 1; }
  int W() const { return patW ? patW : img.w; }
  int H() const { return patH ? patH : img.h; }
  Rect Pattern(int i) const {
    if (!patW) return {0, 0, img.w, img.h};
    int cols = img.w / patW;
    return {(i % cols) * patW, (i / cols) * patH, (i % cols + 1) * patW, (i / cols + 1) * patH};
  }
};

Image Strip(const std::vector<Image>& cells) {
  Image im = Keyed(cells[0].w * static_cast<int>(cells.size()), cells[0].h, *cells[0].key);
  for (size_t i = 0; i < cells.size(); ++i)
    Paste(im, cells[i], static_cast<int>(i) * cells[0].w, 0);
  return im;
}

// Patterns of a looping animation: the last one flows into the first.
constexpr int kMainPatterns = 6;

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

// ------------------------------------------------------------------ composing screens

struct Layer {
  const Picture* pic;
  int pattern;
  int x, y;
};

// The pictures on the screen from bottom to top (TBag, TMenu, TDoor, TThing,
// TPlay), as the sprites pick them for a screen and stage. The blank picture
// of TThing draws nothing and is left out.
std::vector<Layer> SceneLayers(const std::vector<Picture>& pics, int screen, int stage,
                               int doorPattern, int mainPattern, bool popUp) {
  static const char* const kPlayByStage[] = {
      "Basis0an.bmp", "Basis0an.bmp", "Basis2An.bmp", "Basis5An.bmp", "06a.bmp",
      "16an.bmp",     "96an.bmp",     "Basis2An.bmp", "Basis0an.bmp", "Basis0an.bmp"};
  auto& F = pics;
  std::vector<Layer> l;
  l.push_back({&Find(F, screen == kTitle ? "Fon24.bmp" : "Fon3.bmp"), 0, 0, 0});
  l.push_back({&Find(F, "Close1.bmp"), 0, kCloseArea.x0, kCloseArea.y0});
  const char* door = screen == kTitle     ? "Door0.2.bmp"
                     : screen == kClosing ? "Door2a.bmp"
                     : stage == 1         ? "D29a.bmp"
                     : stage == 8         ? "Door1.bmp"
                                          : "DoorA.bmp";
  const Picture& d = Find(F, door);
  l.push_back({&d, std::min(doorPattern, d.Patterns() - 1), kDoorArea.x0, kDoorArea.y0});
  if (screen == kMainScene && stage == 1 && popUp)
    l.push_back({&Find(F, "B16.bmp"), 0, kB16Area.x0, kB16Area.y0});
  if (screen == kMainScene && stage == 7)
    l.push_back({&Find(F, "b10.bmp"), 0, kB10Area.x0, kB10Area.y0});
  if (screen == kTitle) {
    l.push_back({&Find(F, "Start3.bmp"), 0, kStartArea.x0, kStartArea.y0});
  } else {
    const Picture& m = Find(F, kPlayByStage[stage]);
    l.push_back({&m, mainPattern % m.Patterns(), kMainArea.x0, kMainArea.y0});
  }
  return l;
}

// The picture whose pixel shows at (x, y), by the drawing rule: a keyed
// pixel is left out when its 16-bit form equals the key's.
const Picture* TopAt(const std::vector<Layer>& layers, int x, int y, Rgb* colour = nullptr) {
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    Rect pr = it->pic->Pattern(it->pattern);
    int lx = x - it->x, ly = y - it->y;
    if (lx < 0 || ly < 0 || lx >= pr.W() || ly >= pr.H()) continue;
    Rgb p = it->pic->img.At(pr.x0 + lx, pr.y0 + ly);
    if (it->pic->img.key && To565(p) == To565(*it->pic->img.key)) continue;
    if (colour) *colour = p;
    return it->pic;
  }
  return nullptr;
}

// ------------------------------------------------------------------ checks

// No pixel may vanish by accident: only exact key pixels are transparent.
void CheckKey(const Picture& p) {
  if (!p.img.key) return;
  uint16_t key = To565(*p.img.key);
  for (int y = 0; y < p.img.h; ++y)
    for (int x = 0; x < p.img.w; ++x) {
      Rgb c = p.img.At(x, y);
      if (c != *p.img.key && To565(c) == key)
        Fail(p.name + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) +
             ") turns into the colour key in 16 bits");
    }
}

struct Where {
  int screen, stage;
};

std::vector<Where> WhereRowCounts(const HotSpot& s) {
  std::vector<Where> w;
  std::vector<int> screens = s.screen == kAnyScreen ? std::vector<int>{kTitle, kMainScene, kClosing}
                                                    : std::vector<int>{s.screen};
  for (int screen : screens) {
    if (screen == kTitle) {
      w.push_back({kTitle, 0});
    } else if (screen == kClosing) {
      // The closing screen is reached from stage 0 or 9; the stage timer can
      // still move the stage on there (to 7, 8, 9), which changes the main picture.
      for (int stage : {0, 7, 8, 9}) w.push_back({kClosing, stage});
    } else {
      for (int stage = 0; stage < 10; ++stage)
        if (s.stages.empty() ||
            std::find(s.stages.begin(), s.stages.end(), stage) != s.stages.end())
          w.push_back({kMainScene, stage});
    }
  }
  return w;
}

// Every hot spot is mostly covered (three quarters at least, its centre
// always) by the picture that marks it, in every pattern of
// the door and the main picture of each screen and stage where it counts.
void CheckHotSpots(const std::vector<Picture>& pics) {
  for (const HotSpot& s : kHotSpots) {
    Rect r = SpotPixels(s.row, 0, 0);
    r.x1 = std::min(r.x1, 800);
    r.y0 = std::max(r.y0, 0);
    for (Where w : WhereRowCounts(s))
      for (int dp = 0; dp < 6; ++dp)
        for (int mp = 0; mp < kMainPatterns; ++mp) {
          auto layers = SceneLayers(pics, w.screen, w.stage, dp, mp, true);
          int own = 0, all = 0;
          for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) {
              const Picture* top = TopAt(layers, x, y);
              ++all;
              if (top && top->name == s.markedOn) ++own;
            }
          const Picture* centre = TopAt(layers, (r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
          if (!centre || centre->name != s.markedOn || own * 4 < all * 3)
            Fail("hot spot row " + std::to_string(s.row) + " is not shown by " + s.markedOn +
                 " on screen " + std::to_string(w.screen) + " stage " + std::to_string(w.stage));
        }
  }
}

// The main pictures are drawn above the door and the pop-ups: they must let
// the door through almost everywhere and the pop-ups through entirely.
void CheckMainPictures(const std::vector<Picture>& pics) {
  for (const char* name :
       {"Basis0an.bmp", "Basis2An.bmp", "Basis5An.bmp", "06a.bmp", "16an.bmp", "96an.bmp"}) {
    const Picture& m = Find(pics, name);
    for (int i = 0; i < m.Patterns(); ++i) {
      Rect pr = m.Pattern(i);
      int clear = 0, all = 0;
      for (int y = kDoorArea.y0; y < kDoorArea.y1; ++y)
        for (int x = kDoorArea.x0; x < kDoorArea.x1; ++x) {
          int lx = x - kMainArea.x0, ly = y - kMainArea.y0;
          if (ly < 0) continue;
          ++all;
          clear += m.img.Clear(pr.x0 + lx, pr.y0 + ly);
        }
      if (clear * 100 < all * 85)
        Fail(std::string(name) + " hides too much of the door (" +
             std::to_string(clear * 100 / all) + "% clear)");
    }
  }
  struct PopUp {
    const char* popUp;
    const char* over;
    int stage;
  };
  for (PopUp pu : {PopUp{"B16.bmp", "Basis0an.bmp", 1}, PopUp{"b10.bmp", "Basis2An.bmp", 7}}) {
    auto layers = SceneLayers(pics, kMainScene, pu.stage, 4, 0, true);
    const Picture& pop = Find(pics, pu.popUp);
    Rect area = pu.stage == 1 ? kB16Area : kB10Area;
    for (int y = area.y0; y < area.y1; ++y)
      for (int x = area.x0; x < area.x1; ++x) {
        if (pop.img.Clear(x - area.x0, y - area.y0)) continue;
        if (TopAt(layers, x, y) != &pop)
          Fail(std::string(pu.over) + " covers " + pu.popUp + " at (" + std::to_string(x) + ", " +
               std::to_string(y) + ")");
      }
  }
}

void CheckSizes(const std::vector<Picture>& pics) {
  struct Want {
    const char* name;
    int w, h, patterns;
    Rgb key;
    bool keyed;
  };
  const Want wants[] = {
      {"Fon24.bmp", 800, 600, 1, kBlack, false},  {"C1.bmp", 32, 32, 1, kWhite, true},
      {"C1.1.bmp", 32, 32, 1, kWhite, true},      {"Close1.bmp", 40, 30, 1, kLime, true},
      {"Start3.bmp", 250, 80, 1, kLime, true},    {"Door0.2.bmp", 210, 330, 1, kLime, true},
      {"Fon3.bmp", 800, 600, 1, kBlack, false},   {"Basis0an.bmp", 340, 520, 1, kAqua, true},
      {"DoorA.bmp", 210, 330, 1, kLime, true},    {"Door1.bmp", 210, 330, 6, kLime, true},
      {"Door2a.bmp", 210, 330, 5, kLime, true},   {"D29a.bmp", 210, 330, 5, kLime, true},
      {"B16.bmp", 120, 110, 1, kLime, true},      {"Basis2An.bmp", 340, 520, 1, kLime, true},
      {"Basis5An.bmp", 340, 520, 1, kLime, true}, {"06a.bmp", 340, 520, 6, kAqua, true},
      {"16an.bmp", 340, 520, 6, kAqua, true},     {"96an.bmp", 340, 520, 6, kAqua, true},
      {"b10.bmp", 200, 150, 1, kLime, true},
  };
  if (pics.size() != std::size(wants)) Fail("expected nineteen pictures");
  for (const Want& w : wants) {
    const Picture& p = Find(pics, w.name);
    if (p.W() != w.w || p.H() != w.h || p.Patterns() != w.patterns ||
        p.img.key.has_value() != w.keyed || (w.keyed && *p.img.key != w.key))
      Fail(std::string(w.name) + " has the wrong size, patterns or key");
  }
  for (const char* cursor : {"C1.bmp", "C1.1.bmp"})
    if (Find(pics, cursor).img.Clear(0, 0))
      Fail(std::string(cursor) + ": the tip must be pixel (0, 0)");
}

// ------------------------------------------------------------------ files

void Put16(std::vector<uint8_t>& b, unsigned v) {
  b.push_back(uint8_t(v & 0xFF));
  b.push_back(uint8_t((v >> 8) & 0xFF));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
void PutTag(std::vector<uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

// A 24-bit uncompressed bottom-up Windows bitmap with a 40-byte info header.
std::vector<uint8_t> EncodeBmp(const Image& im) {
  uint32_t stride = (uint32_t(im.w) * 3 + 3) & ~3u, size = stride * uint32_t(im.h);
  std::vector<uint8_t> b;
  b.reserve(54 + size);
  b.push_back('B');
  b.push_back('M');
  Put32(b, 54 + size);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, uint32_t(im.w));
  Put32(b, uint32_t(im.h));
  Put16(b, 1);
  Put16(b, 24);
  Put32(b, 0);
  Put32(b, size);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 0);
  for (int y = im.h - 1; y >= 0; --y) {
    for (int x = 0; x < im.w; ++x) {
      Rgb p = im.At(x, y);
      b.push_back(p.b);
      b.push_back(p.g);
      b.push_back(p.r);
    }
    for (uint32_t pad = uint32_t(im.w) * 3; pad < stride; ++pad) b.push_back(0);
  }
  return b;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) Fail("cannot write " + path);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!f) Fail("cannot write " + path);
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) Fail("cannot read " + path);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// ------------------------------------------------------------------ sounds

constexpr int kRate = 44100;

struct Sound {
  const char* name;
  uint32_t dataBytes;  // the size of the "data" chunk the scene's sounds have
};
const Sound kSounds[] = {{"o", 179472}, {"v", 177620}, {"a", 211724}};

// Samples of one loop, n = 0 .. frames; the one at n = frames must equal the
// one at 0 when the loop closes without a seam.
struct Stereo {
  std::vector<double> l, r;
};

// Every tone completes a whole number of cycles over the loop, so it can be
// read from one table of the loop's length: partial k at frame n is
// table[(k * n + phase) mod frames].
struct Cycle {
  int frames;
  std::vector<double> table;
  explicit Cycle(int n) : frames(n), table(size_t(n)) {
    for (int i = 0; i < n; ++i) table[size_t(i)] = Sin(kTwoPi * i / n);
  }
  double At(long long k, long long n, long long phase = 0) const {
    long long i = (k * n + phase) % frames;
    return table[size_t(i < 0 ? i + frames : i)];
  }
  long long K(double hz) const { return std::llround(hz * frames / kRate); }
};

// "o": a low, slowly breathing drone on 55 Hz, its partials doubled a cycle
// per loop apart so that they beat gently.
Stereo SynthHum(int frames) {
  Cycle cy(frames);
  Stereo s{std::vector<double>(size_t(frames) + 1), std::vector<double>(size_t(frames) + 1)};
  const double amps[] = {1.0, 0.8, 0.45, 0.35, 0.18, 0.12, 0.0, 0.06};
  long long base = cy.K(55);
  for (int n = 0; n <= frames; ++n) {
    double l = 0, r = 0;
    for (int h = 1; h <= 8; ++h) {
      double a = amps[h - 1];
      if (a == 0) continue;
      long long k = base * h;
      l += a * (cy.At(k, n, h * 977) + 0.35 * cy.At(k + 1, n, h * 131));
      r += a * (cy.At(k, n, h * 977) + 0.35 * cy.At(k - 1, n, h * 613));
    }
    double breath = 0.86 + 0.14 * cy.At(1, n, frames / 4);
    s.l[size_t(n)] = l * breath;
    s.r[size_t(n)] = r * breath;
  }
  return s;
}

// "v": a soft whistle near 440 Hz with a 5 Hz vibrato over a bed of wind,
// made of every whole-cycle partial from 250 Hz to 3 kHz at random phases and
// swelling twice per loop.
Stereo SynthWind(int frames) {
  Cycle cy(frames);
  size_t count = size_t(frames) + 1;
  Stereo wind{std::vector<double>(count), std::vector<double>(count)};
  // Low and high halves of the band swell in turn: the gusts move.
  std::vector<double> lowGain(count), highGain(count);
  for (size_t n = 0; n < count; ++n) {
    double swell = 0.5 - 0.5 * cy.At(2, static_cast<long long>(n));
    lowGain[n] = 0.35 + 0.65 * swell;
    highGain[n] = 1 - 0.7 * swell;
  }
  Rng rng{0x5EED0076};
  for (long long k = cy.K(250); k <= cy.K(3000); ++k) {
    double f = double(k) * kRate / frames;
    double low = 1 / (1 + ((f - 600) / 300) * ((f - 600) / 300));
    double high = 0.5 / (1 + ((f - 1500) / 700) * ((f - 1500) / 700));
    long long pl = rng.Below(frames), pr = rng.Below(frames);
    long long il = pl, ir = pr;
    for (size_t n = 0; n < count; ++n) {
      double g = low * lowGain[n] + high * highGain[n];
      wind.l[n] += g * cy.table[size_t(il)];
      wind.r[n] += g * cy.table[size_t(ir)];
      il += k;
      ir += k;
      if (il >= frames) il -= frames;
      if (ir >= frames) ir -= frames;
    }
  }
  double rms = 0;
  for (size_t n = 0; n < count; ++n) rms += wind.l[n] * wind.l[n] + wind.r[n] * wind.r[n];
  rms = std::sqrt(rms / (2.0 * count));
  Stereo s{std::vector<double>(count), std::vector<double>(count)};
  long long carrier = cy.K(440), vibrato = cy.K(5);
  for (size_t n = 0; n < count; ++n) {
    long long nn = static_cast<long long>(n);
    double phase = kTwoPi * double((carrier * nn) % frames) / frames +
                   1.1 * Sin(kTwoPi * double((vibrato * nn) % frames) / frames);
    double tone = Sin(phase) + 0.22 * Sin(2 * phase) + 0.08 * Sin(3 * phase);
    tone *= 0.8 + 0.2 * cy.At(1, nn, frames / 2);
    s.l[n] = 0.55 * tone + 0.5 * wind.l[n] / rms;
    s.r[n] = 0.55 * tone + 0.5 * wind.r[n] / rms;
  }
  return s;
}

// "a": four bell strikes per loop, C6 E6 G6 D6, over a quiet chord. A strike's
// decay is measured round the loop and reaches exactly zero when the loop
// comes back to it, and each strike rises over 4 ms, so nothing clicks.
Stereo SynthChime(int frames) {
  Cycle cy(frames);
  size_t count = size_t(frames) + 1;
  Stereo s{std::vector<double>(count), std::vector<double>(count)};
  struct Strike {
    double hz, pan;
  };
  const Strike strikes[] = {{1046.5, -0.35}, {1318.5, 0.3}, {1568.0, -0.15}, {1174.7, 0.35}};
  struct Partial {
    double ratio, amp, seconds;
  };
  const Partial partials[] = {
      {1, 1, 0.5}, {2, 0.32, 0.3}, {2.76, 0.22, 0.16}, {4.07, 0.1, 0.08}, {5.4, 0.07, 0.05}};
  const double attack = 0.004 * kRate;
  for (int i = 0; i < 4; ++i) {
    long long start = static_cast<long long>(i) * frames / 4;
    double gl = std::sqrt(0.5 * (1 - strikes[i].pan)), gr = std::sqrt(0.5 * (1 + strikes[i].pan));
    for (const Partial& pt : partials) {
      long long k = cy.K(strikes[i].hz * pt.ratio);
      double tau = pt.seconds * kRate, floor = Exp(-frames / tau);
      for (size_t n = 0; n < count; ++n) {
        long long age = (static_cast<long long>(n) - start) % frames;
        if (age < 0) age += frames;
        double e = (Exp(-age / tau) - floor) / (1 - floor);
        if (age < attack) e *= 0.5 - 0.5 * Cos(kPi * age / attack);
        double v = pt.amp * e * cy.At(k, age);
        s.l[n] += gl * v;
        s.r[n] += gr * v;
      }
    }
  }
  const double chord[] = {261.63, 392.0, 659.26};
  for (size_t n = 0; n < count; ++n) {
    long long nn = static_cast<long long>(n);
    double pad = 0;
    for (int j = 0; j < 3; ++j) pad += cy.At(cy.K(chord[j]), nn, j * 5000);
    pad *= 0.07 * (0.8 + 0.2 * cy.At(1, nn));
    s.l[n] += pad;
    s.r[n] += pad;
  }
  return s;
}

struct SoundReport {
  int peak, seamL, seamR, stepL, stepR;
};

// Scales the loop to a peak of -6 dBFS, checks its seam and makes the file.
std::vector<uint8_t> EncodeWave(const Sound& snd, const Stereo& s, SoundReport& rep) {
  int frames = static_cast<int>(snd.dataBytes / 4);
  double peak = 0;
  for (int n = 0; n < frames; ++n)
    peak = std::max(peak, std::max(std::abs(s.l[size_t(n)]), std::abs(s.r[size_t(n)])));
  double scale = 16384 / peak;
  auto q = [&](double v) { return static_cast<int>(std::nearbyint(v * scale)); };
  std::vector<int> l(static_cast<size_t>(frames)), r(static_cast<size_t>(frames));
  for (int n = 0; n < frames; ++n)
    l[size_t(n)] = q(s.l[size_t(n)]), r[size_t(n)] = q(s.r[size_t(n)]);
  // The sample after the last, computed, is the first one again.
  if (std::abs(q(s.l[size_t(frames)]) - l[0]) > 1 || std::abs(q(s.r[size_t(frames)]) - r[0]) > 1)
    Fail(std::string("sound ") + snd.name + " does not close its loop");
  // The step from the last sample to the first is no larger than any step
  // inside the loop.
  auto steps = [&](const std::vector<int>& v, int& seam, int& most) {
    most = 0;
    for (size_t n = 1; n < v.size(); ++n) most = std::max(most, std::abs(v[n] - v[n - 1]));
    seam = std::abs(v.front() - v.back());
    if (seam > most) Fail(std::string("sound ") + snd.name + " clicks at its loop point");
  };
  steps(l, rep.seamL, rep.stepL);
  steps(r, rep.seamR, rep.stepR);
  rep.peak = 0;
  for (int n = 0; n < frames; ++n)
    rep.peak = std::max({rep.peak, std::abs(l[size_t(n)]), std::abs(r[size_t(n)])});
  std::vector<uint8_t> b;
  PutTag(b, "RIFF");
  Put32(b, 4 + 8 + 18 + 8 + snd.dataBytes);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 18);
  Put16(b, 1);
  Put16(b, 2);
  Put32(b, kRate);
  Put32(b, kRate * 4);
  Put16(b, 4);
  Put16(b, 16);
  Put16(b, 0);
  PutTag(b, "data");
  Put32(b, snd.dataBytes);
  for (int n = 0; n < frames; ++n) {
    Put16(b, static_cast<uint16_t>(static_cast<int16_t>(l[size_t(n)])));
    Put16(b, static_cast<uint16_t>(static_cast<int16_t>(r[size_t(n)])));
  }
  return b;
}

// ------------------------------------------------------------------ reading back

uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}
uint16_t Get16(const std::vector<uint8_t>& b, size_t at) {
  return uint16_t(b[at] | b[at + 1] << 8);
}

// Checks the files on disk: their exact layout, and the key rule again on the
// decoded pixels.
void CheckFiles(const std::string& root) {
  for (const Sound& snd : kSounds) {
    std::string path = root + "/data/" + snd.name + ".wav";
    std::vector<uint8_t> b = ReadFile(path);
    bool ok = b.size() == 46 + snd.dataBytes &&
              std::string_view(reinterpret_cast<const char*>(b.data()), 4) == "RIFF" &&
              Get32(b, 4) == 38 + snd.dataBytes &&
              std::string_view(reinterpret_cast<const char*>(b.data()) + 8, 8) == "WAVEfmt " &&
              Get32(b, 16) == 18 && Get16(b, 20) == 1 && Get16(b, 22) == 2 &&
              Get32(b, 24) == 44100 && Get32(b, 28) == 176400 && Get16(b, 32) == 4 &&
              Get16(b, 34) == 16 && Get16(b, 36) == 0 &&
              std::string_view(reinterpret_cast<const char*>(b.data()) + 38, 4) == "data" &&
              Get32(b, 42) == snd.dataBytes;
    if (!ok) Fail(path + " is not the expected RIFF WAVE layout");
  }
  std::vector<Picture> want = MakePictures();
  want.push_back({"Blank.bmp", Image(50, 50, kBlack)});  // every pixel black
  for (const Picture& p : want) {
    std::string path = root + (p.name == "Blank.bmp" ? "/data/" : "/Data1/") + p.name;
    std::vector<uint8_t> b = ReadFile(path);
    if (b.size() < 54) Fail(path + " is too short for a bitmap");
    uint32_t w = Get32(b, 18), h = Get32(b, 22), stride = (w * 3 + 3) & ~3u;
    if (b[0] != 'B' || b[1] != 'M' || Get32(b, 2) != b.size() || Get32(b, 10) != 54 ||
        Get32(b, 14) != 40 || int(w) != p.img.w || int(h) != p.img.h || Get16(b, 26) != 1 ||
        Get16(b, 28) != 24 || Get32(b, 30) != 0 || b.size() != 54 + stride * h)
      Fail(path + " is not a 24-bit bottom-up bitmap of the expected size");
    Picture read = p;
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) {
        size_t at = 54 + size_t(h - 1 - y) * stride + size_t(x) * 3;
        read.img.At(int(x), int(y)) = {b[at + 2], b[at + 1], b[at]};
      }
    CheckKey(read);
    if (read.img.px != p.img.px) Fail(path + " differs from what this program draws");
  }
}

// ------------------------------------------------------------------ preview

void WritePpm(const std::string& path, int w, int h, const std::vector<Rgb>& px) {
  std::string head = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  std::vector<uint8_t> b(head.begin(), head.end());
  for (Rgb p : px) b.insert(b.end(), {p.r, p.g, p.b});
  WriteFile(path, b);
}

// Composes a screen as the display shows it in 16 bits, with the cursor and,
// away from the title, an approximation of the red threshold text. With
// outlines, the open rectangles of the hot spots that count are traced on
// their bounds in magenta.
void WriteScreen(const std::vector<Picture>& pics, const std::string& dir, const std::string& name,
                 int screen, int stage, int doorPattern, int mainPattern, bool popUp, int mx,
                 int my, bool active) {
  auto layers = SceneLayers(pics, screen, stage, doorPattern, mainPattern, popUp);
  Image out(800, 600, kBlack);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      Rgb c;
      if (!TopAt(layers, x, y, &c)) continue;
      uint16_t v = To565(c);
      int r = v >> 11, g = (v >> 5) & 63, b = v & 31;
      out.At(x, y) = {uint8_t(r << 3 | r >> 2), uint8_t(g << 2 | g >> 4), uint8_t(b << 3 | b >> 2)};
    }
  if (screen != kTitle) Text(out, 708, 9, "20%", 2, C(255, 0, 0));
  const Picture& cur = Find(pics, active ? "C1.1.bmp" : "C1.bmp");
  for (int y = 0; y < cur.img.h; ++y)
    for (int x = 0; x < cur.img.w; ++x)
      if (!cur.img.Clear(x, y) && kScreen.Has(mx + x, my + y))
        out.At(mx + x, my + y) = cur.img.At(x, y);
  WritePpm(dir + "/" + name + ".ppm", 800, 600, out.px);
  for (const HotSpot& s : kHotSpots) {
    bool counts = false;
    for (Where w : WhereRowCounts(s)) counts |= w.screen == screen && w.stage == stage;
    if (!counts) continue;
    for (int x = std::max(0, s.left); x <= std::min(799, s.right); ++x)
      for (int y : {s.top, s.bottom})
        if (y >= 0 && y < 600) out.At(x, y) = {255, 0, 255};
    for (int y = std::max(0, s.top); y <= std::min(599, s.bottom); ++y)
      for (int x : {s.left, s.right})
        if (x >= 0 && x < 800) out.At(x, y) = {255, 0, 255};
  }
  WritePpm(dir + "/" + name + "_spots.ppm", 800, 600, out.px);
}

void WritePreview(const std::vector<Picture>& pics, const std::string& dir) {
  WriteScreen(pics, dir, "title", kTitle, 0, 0, 0, false, 430, 500, true);
  WriteScreen(pics, dir, "stage0", kMainScene, 0, 0, 0, false, 336, 214, true);
  WriteScreen(pics, dir, "stage1_opening", kMainScene, 1, 2, 0, false, 100, 500, false);
  WriteScreen(pics, dir, "stage1", kMainScene, 1, 4, 0, true, 620, 390, true);
  WriteScreen(pics, dir, "stage2", kMainScene, 2, 0, 0, false, 395, 200, true);
  WriteScreen(pics, dir, "stage3", kMainScene, 3, 0, 0, false, 700, 500, false);
  for (int p = 0; p < kMainPatterns; ++p) {
    WriteScreen(pics, dir, "stage4_p" + std::to_string(p), kMainScene, 4, 0, p, false, 385, 400,
                true);
    WriteScreen(pics, dir, "stage5_p" + std::to_string(p), kMainScene, 5, 0, p, false, 700, 500,
                false);
    WriteScreen(pics, dir, "stage6_p" + std::to_string(p), kMainScene, 6, 0, p, false, 700, 500,
                false);
  }
  WriteScreen(pics, dir, "stage7", kMainScene, 7, 0, 0, false, 700, 500, false);
  for (int p = 0; p < 6; ++p)
    WriteScreen(pics, dir, "stage8_p" + std::to_string(p), kMainScene, 8, p, 0, false, 700, 500,
                false);
  WriteScreen(pics, dir, "stage9", kMainScene, 9, 0, 0, false, 700, 500, false);
  for (int p = 0; p < 5; ++p)
    WriteScreen(pics, dir, "closing_p" + std::to_string(p), kClosing, 9, p, 0, false, 372, 262,
                true);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_assets <repository root> [--preview <dir> | --check]\n");
    return 2;
  }
  std::string root = argv[1];
  std::string mode = argc > 2 ? argv[2] : "";
  if (mode == "--check") {
    CheckFiles(root);
    std::printf("files under %s match and pass the checks\n", root.c_str());
    return 0;
  }
  if (!mode.empty() && (mode != "--preview" || argc < 4)) {
    std::fprintf(stderr, "usage: make_assets <repository root> [--preview <dir> | --check]\n");
    return 2;
  }

  std::vector<Picture> pics = MakePictures();
  CheckSizes(pics);
  for (const Picture& p : pics) CheckKey(p);
  CheckHotSpots(pics);
  CheckMainPictures(pics);

  std::vector<std::vector<uint8_t>> waves;
  SoundReport reports[3];
  const std::function<Stereo(int)> synths[] = {SynthHum, SynthWind, SynthChime};
  for (int i = 0; i < 3; ++i)
    waves.push_back(
        EncodeWave(kSounds[i], synths[i](static_cast<int>(kSounds[i].dataBytes / 4)), reports[i]));

  for (const Picture& p : pics) WriteFile(root + "/Data1/" + p.name, EncodeBmp(p.img));
  WriteFile(root + "/data/Blank.bmp", EncodeBmp(Image(50, 50, kBlack)));
  for (int i = 0; i < 3; ++i)
    WriteFile(root + "/data/" + kSounds[i].name + ".wav", waves[size_t(i)]);

  for (const Picture& p : pics) {
    long clear = 0;
    for (const Rgb& c : p.img.px) clear += p.img.key && c == *p.img.key;
    std::printf(
        "%-13s %4dx%-4d %d pattern%s of %dx%d, %s\n", p.name.c_str(), p.img.w, p.img.h,
        p.Patterns(), p.Patterns() == 1 ? " " : "s", p.W(), p.H(),
        p.img.key ? (std::to_string(clear * 100 / long(p.img.px.size())) + "% transparent").c_str()
                  : "opaque");
  }
  for (int i = 0; i < 3; ++i)
    std::printf(
        "%s.wav: %u data bytes, peak %d, loop seam step L %d R %d (largest step inside %d %d)\n",
        kSounds[i].name, kSounds[i].dataBytes, reports[i].peak, reports[i].seamL, reports[i].seamR,
        reports[i].stepL, reports[i].stepR);
  std::printf("colour keys, hot spots, door and pop-up visibility, loops: all checks passed\n");
  if (mode == "--preview") WritePreview(pics, argv[3]);
  return 0;
}
