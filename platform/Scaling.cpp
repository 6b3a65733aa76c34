#include "Scaling.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace dx {

namespace {

// p and q blended by w/256, two 8-bit channels at a time in 16-bit lanes;
// every lane stays below 2^16, so none carries into the next.
inline uint32_t Blend(uint32_t p, uint32_t q, uint32_t w) {
  const uint32_t v = 256 - w;
  const uint32_t even =
      (((p & 0x00FF00FFu) * v + (q & 0x00FF00FFu) * w + 0x00800080u) >> 8) & 0x00FF00FFu;
  const uint32_t odd =
      (((p >> 8) & 0x00FF00FFu) * v + ((q >> 8) & 0x00FF00FFu) * w + 0x00800080u) & 0xFF00FF00u;
  return even | odd;
}

// Floor division for a divisor above 0.
int64_t FloorDiv(int64_t n, int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }

}  // namespace

TSceneView::TSceneView(int sceneWidth, int sceneHeight, int screenWidth, int screenHeight)
    : sceneWidth_(sceneWidth), sceneHeight_(sceneHeight) {
  // The largest rectangle of the scene's shape in whole units of it, so
  // that its sides keep the ratio exactly.
  const int g = [](int a, int b) {
    while (b != 0) a = std::exchange(b, a % b);
    return a;
  }(sceneWidth, sceneHeight);
  const int unitW = sceneWidth / g, unitH = sceneHeight / g;
  const int units = std::max(0, std::min(screenWidth / unitW, screenHeight / unitH));
  const int w = units * unitW, h = units * unitH;
  const int x = (screenWidth - w) / 2, y = (screenHeight - h) / 2;
  shown_ = {x, y, x + w, y + h};
}

std::optional<TPoint> TSceneView::ToScene(int x, int y) const {
  if (x < shown_.Left || x >= shown_.Right || y < shown_.Top || y >= shown_.Bottom)
    return std::nullopt;
  // The scene pixel whose area holds the screen pixel's centre.
  const auto scene = [](int offset, int size, int shown) {
    return int((2 * int64_t(offset) + 1) * size / (2 * int64_t(shown)));
  };
  return TPoint{scene(x - shown_.Left, sceneWidth_, shown_.Width()),
                scene(y - shown_.Top, sceneHeight_, shown_.Height())};
}

std::vector<TScaler::Tap> TScaler::Taps(int source, int dest) {
  std::vector<Tap> taps(size_t(std::max(dest, 0)));
  if (source <= 0 || dest <= 0) return taps;
  // Nearest neighbour to m = source * k pixels, then linear from m to dest:
  // destination pixel x has its centre at u = (x + 1/2) * m / dest - 1/2 in
  // the intermediate pixels, blending the two around it.
  const int64_t k = std::max(1, dest / source);
  const int64_t m = source * k;
  const int64_t den = 2 * int64_t(dest);
  for (int x = 0; x < dest; ++x) {
    const int64_t num = (2 * int64_t(x) + 1) * m - dest;
    const int64_t i0 = FloorDiv(num, den);
    const int64_t frac = num - i0 * den;  // 0 <= frac < den
    uint32_t weight = uint32_t((frac * 256 + den / 2) / den);
    const int64_t lo = std::clamp<int64_t>(i0, 0, m - 1);
    const int64_t hi = std::clamp<int64_t>(i0 + 1, 0, m - 1);
    Tap& t = taps[size_t(x)];
    t.a = int(lo / k);
    t.b = int(hi / k);
    if (weight == 256) t.a = t.b, weight = 0;
    if (t.a == t.b) weight = 0;
    if (weight == 0) t.b = t.a;
    t.weight = weight;
  }
  return taps;
}

TScaler::TScaler(int sourceWidth, int sourceHeight, int destWidth, int destHeight)
    : columns_(Taps(sourceWidth, destWidth)), rows_(Taps(sourceHeight, destHeight)) {
  const auto reach = [](const std::vector<Tap>& taps, int source) {
    std::vector<std::pair<int, int>> r(size_t(std::max(source, 0)), {0, 0});
    std::vector<bool> seen(r.size(), false);
    for (int x = 0; x < int(taps.size()); ++x)
      for (const int s : {taps[size_t(x)].a, taps[size_t(x)].b}) {
        auto& e = r[size_t(s)];
        if (!seen[size_t(s)]) e = {x, x + 1}, seen[size_t(s)] = true;
        e.first = std::min(e.first, x);
        e.second = std::max(e.second, x + 1);
      }
    return r;
  };
  columnReach_ = reach(columns_, sourceWidth);
  rowReach_ = reach(rows_, sourceHeight);
}

TRect TScaler::Reach(const TRect& source) const {
  const int l = std::max(source.Left, 0), t = std::max(source.Top, 0);
  const int r = std::min(source.Right, int(columnReach_.size()));
  const int b = std::min(source.Bottom, int(rowReach_.size()));
  if (l >= r || t >= b) return {};
  return {columnReach_[size_t(l)].first, rowReach_[size_t(t)].first,
          columnReach_[size_t(r - 1)].second, rowReach_[size_t(b - 1)].second};
}

TRect TScaler::Reads(const TRect& dest) const {
  const int l = std::max(dest.Left, 0), t = std::max(dest.Top, 0);
  const int r = std::min(dest.Right, DestWidth()), b = std::min(dest.Bottom, DestHeight());
  if (l >= r || t >= b) return {};
  return {columns_[size_t(l)].a, rows_[size_t(t)].a, columns_[size_t(r - 1)].b + 1,
          rows_[size_t(b - 1)].b + 1};
}

void TScaler::Scale(const TRect& dest, const uint32_t* src, size_t srcPitch, uint32_t* dst,
                    size_t dstPitch) const {
  const int l = std::max(dest.Left, 0), r = std::min(dest.Right, DestWidth());
  const int t = std::max(dest.Top, 0), b = std::min(dest.Bottom, DestHeight());
  if (l >= r || t >= b) return;
  const size_t width = size_t(r - l);
  int held[2] = {-1, -1};  // the source row each buffer holds across
  const auto across = [&](int sourceRow) -> const uint32_t* {
    for (int i = 0; i < 2; ++i)
      if (held[i] == sourceRow) return across_[i].data();
    // Replace the buffer whose row the next destination rows need least:
    // rows only ever go down, so the one holding the upper row.
    const int i = held[0] < held[1] ? 0 : 1;
    std::vector<uint32_t>& out = across_[i];
    out.resize(width);
    const uint32_t* s = src + size_t(sourceRow) * srcPitch;
    for (size_t x = 0; x < width; ++x) {
      const Tap& c = columns_[size_t(l) + x];
      out[x] = c.weight == 0 ? s[c.a] : Blend(s[c.a], s[c.b], c.weight);
    }
    held[i] = sourceRow;
    return out.data();
  };
  for (int y = t; y < b; ++y) {
    const Tap& row = rows_[size_t(y)];
    uint32_t* d = dst + size_t(y) * dstPitch + size_t(l);
    const uint32_t* upper = across(row.a);
    if (row.weight == 0) {
      std::memcpy(d, upper, width * sizeof(uint32_t));
      continue;
    }
    // Rows only go down, so taking the lower row replaces a row above the
    // upper one, never the upper one itself.
    const uint32_t* lower = across(row.b);
    for (size_t x = 0; x < width; ++x) d[x] = Blend(upper[x], lower[x], row.weight);
  }
}

}  // namespace dx
