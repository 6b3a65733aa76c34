#include "Scaling.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif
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

// Two rows blended by one weight, w/256 of `q` (w from 1 to 255), the same
// as Blend pixel by pixel. The vertical step of the scaling, over whole rows
// of the destination: 16 bytes at a time with SSE2 (every x86-64 processor
// has it), 32 with AVX2 where the processor has that.
void BlendRowsPortable(const uint32_t* p, const uint32_t* q, uint32_t* d, size_t n, uint32_t w) {
  for (size_t x = 0; x < n; ++x) d[x] = Blend(p[x], q[x], w);
}

#if defined(__x86_64__)
void BlendRowsSse2(const uint32_t* p, const uint32_t* q, uint32_t* d, size_t n, uint32_t w) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i wq = _mm_set1_epi16(short(w)), wp = _mm_set1_epi16(short(256 - w));
  const __m128i half = _mm_set1_epi16(128);
  size_t x = 0;
  // Each 16-bit lane holds at most 255 * 256 + 128, so the sums do not wrap.
  const auto lanes = [&](__m128i a, __m128i b) {
    return _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, wp), _mm_mullo_epi16(b, wq)), half), 8);
  };
  for (; x + 4 <= n; x += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + x));
    const __m128i lo = lanes(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
    const __m128i hi = lanes(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_packus_epi16(lo, hi));
  }
  BlendRowsPortable(p + x, q + x, d + x, n - x, w);
}

[[gnu::target("avx2")]] void BlendRowsAvx2(const uint32_t* p, const uint32_t* q, uint32_t* d,
                                           size_t n, uint32_t w) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i wq = _mm256_set1_epi16(short(w)), wp = _mm256_set1_epi16(short(256 - w));
  const __m256i half = _mm256_set1_epi16(128);
  size_t x = 0;
  // Unpacking and packing work within each 128-bit half, so the two undo
  // each other and the pixels keep their order.
  for (; x + 8 <= n; x += 8) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + x));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q + x));
    __m256i lanes[2];
    for (int h = 0; h < 2; ++h) {
      const __m256i pa = h == 0 ? _mm256_unpacklo_epi8(a, zero) : _mm256_unpackhi_epi8(a, zero);
      const __m256i qb = h == 0 ? _mm256_unpacklo_epi8(b, zero) : _mm256_unpackhi_epi8(b, zero);
      lanes[h] = _mm256_srli_epi16(
          _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(pa, wp), _mm256_mullo_epi16(qb, wq)),
                           half),
          8);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), _mm256_packus_epi16(lanes[0], lanes[1]));
  }
  BlendRowsSse2(p + x, q + x, d + x, n - x, w);
}
#endif

// The horizontal step: destination pixel x of a row is source pixel a[x]
// blended with b[x] by w[x]/256, as Blend does it. Eight at a time with AVX2:
// the pixels gathered and blended in 32-bit lanes, two channels to a lane.
void AcrossPortable(const uint32_t* src, uint32_t* out, const int32_t* a, const int32_t* b,
                    const int32_t* w, size_t n) {
  for (size_t x = 0; x < n; ++x)
    out[x] = w[x] == 0 ? src[a[x]] : Blend(src[a[x]], src[b[x]], uint32_t(w[x]));
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] void AcrossAvx2(const uint32_t* src, uint32_t* out, const int32_t* a,
                                        const int32_t* b, const int32_t* w, size_t n) {
  const __m256i mask = _mm256_set1_epi32(0x00FF00FF), half = _mm256_set1_epi32(0x00800080);
  const __m256i full = _mm256_set1_epi32(256);
  const auto* base = reinterpret_cast<const int*>(src);
  size_t x = 0;
  for (; x + 8 <= n; x += 8) {
    const __m256i ia = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x));
    const __m256i ib = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x));
    const __m256i wq = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + x));
    const __m256i wp = _mm256_sub_epi32(full, wq);
    const __m256i p = _mm256_i32gather_epi32(base, ia, 4);
    const __m256i q = _mm256_i32gather_epi32(base, ib, 4);
    const __m256i even = _mm256_and_si256(
        _mm256_srli_epi32(
            _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(p, mask), wp),
                                              _mm256_mullo_epi32(_mm256_and_si256(q, mask), wq)),
                             half),
            8),
        mask);
    const __m256i odd = _mm256_andnot_si256(
        mask, _mm256_add_epi32(
                  _mm256_add_epi32(
                      _mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(p, 8), mask), wp),
                      _mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(q, 8), mask), wq)),
                  half));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_or_si256(even, odd));
  }
  AcrossPortable(src, out + x, a + x, b + x, w + x, n - x);
}
#endif

#if defined(__x86_64__)
// The fixed-phase way keeps a row scaled across split into its even and odd
// channels, each in the low byte of a 16-bit lane: E = p & 0x00FF00FF,
// O = (p >> 8) & 0x00FF00FF, E at out[0] on and O at out[n] on. The blend
// down then works on the lanes as they are, and only its result is joined.
inline void Split(uint32_t p, uint32_t* out, size_t n) {
  out[0] = p & 0x00FF00FFu;
  out[n] = (p >> 8) & 0x00FF00FFu;
}
inline uint32_t Join(const uint32_t* in, size_t n) { return in[0] | (in[n] << 8); }

[[gnu::target("avx2")]] inline __m256i Vector(const void* p) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}
[[gnu::target("avx2")]] inline void Store(void* p, __m256i v) {
  _mm256_storeu_si256(static_cast<__m256i*>(p), v);
}

// Channels p toward q by w/256, as Blend rounds it, in 16-bit lanes of 0 to
// 255: (p * (256 - w) + q * w + 128) >> 8 = p + ((q - p) * w + 128) >> 8,
// and with w7 = w << 7 (below 2^15) the second term is exactly what
// mulhrs gives: (a * b + 2^14) >> 15.
[[gnu::target("avx2")]] inline __m256i Toward(__m256i p, __m256i q, __m256i w7) {
  return _mm256_add_epi16(p, _mm256_mulhrs_epi16(_mm256_sub_epi16(q, p), w7));
}

// The fixed-phase pass across: where the eight columns from x fit their
// phase's pattern, one load of the eight source pixels from x's a, two
// permutes for each column's a and b, and the pattern's weights; else eight
// columns by the gather, and the last few one at a time as the portable pass
// does them. Into the split form, n columns.
struct FixedAcross {
  const int32_t *a, *b, *w;  // the columns' taps
  const int32_t *phaseA, *phaseB;
  const uint32_t* phaseWeight;  // w << 7 in both 16-bit halves
  const uint8_t* fits;
  int period;
};

[[gnu::target("avx2")]] void AcrossFixedAvx2(const uint32_t* src, uint32_t* out, int l, int r,
                                             const FixedAcross& f) {
  const size_t n = size_t(r - l);
  const __m256i low = _mm256_set1_epi32(0x00FF00FF);
  const int step = 8 % f.period;
  int phase = l % f.period;
  int x = l;
  while (x < r) {
    uint32_t* o = out + (x - l);
    if (x + 8 <= r && f.fits[x] != 0) {
      const size_t at = size_t(phase) * 8;
      const __m256i s = Vector(src + f.a[x]);
      const __m256i p = _mm256_permutevar8x32_epi32(s, Vector(f.phaseA + at));
      const __m256i q = _mm256_permutevar8x32_epi32(s, Vector(f.phaseB + at));
      const __m256i w7 = Vector(f.phaseWeight + at);
      Store(o, Toward(_mm256_and_si256(p, low), _mm256_and_si256(q, low), w7));
      Store(o + n, Toward(_mm256_srli_epi16(p, 8), _mm256_srli_epi16(q, 8), w7));
      x += 8;
      phase += step;
    } else if (x + 8 <= r) {
      // Eight columns from one no pattern fits, by the gather.
      alignas(32) uint32_t eight[8];
      AcrossAvx2(src, eight, f.a + x, f.b + x, f.w + x, 8);
      const __m256i v = Vector(eight);
      Store(o, _mm256_and_si256(v, low));
      Store(o + n, _mm256_and_si256(_mm256_srli_epi32(v, 8), low));
      x += 8;
      phase += step;
    } else {
      const uint32_t w = uint32_t(f.w[x]);
      Split(w == 0 ? src[f.a[x]] : Blend(src[f.a[x]], src[f.b[x]], w), o, n);
      ++x;
      ++phase;
    }
    if (phase >= f.period) phase -= f.period;
  }
}

enum class Put { Store, Stream, Masked };

[[gnu::target("avx2")]] inline void DownEight(const uint32_t* upper, const uint32_t* lower,
                                              uint32_t* d, size_t n, __m256i w7, Put put,
                                              __m256i mask = __m256i()) {
  const __m256i e = Toward(Vector(upper), Vector(lower), w7);
  const __m256i o = Toward(Vector(upper + n), Vector(lower + n), w7);
  const __m256i v = _mm256_or_si256(e, _mm256_slli_epi16(o, 8));
  if (put == Put::Stream) {
    _mm256_stream_si256(reinterpret_cast<__m256i*>(d), v);
  } else if (put == Put::Masked) {
    _mm256_maskstore_epi32(reinterpret_cast<int*>(d), mask, v);
  } else {
    Store(d, v);
  }
}

// The lanes below `count` (0 to 8).
[[gnu::target("avx2")]] inline __m256i FirstLanes(size_t count) {
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(int(count)),
                            _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// The blend down from two rows in the split form, n pixels into d, eight at
// a time. Streamed: the whole cache lines of the destination go past the
// caches, and the part lines at either end are stored as usual, masked to
// the row, since a line written both ways is written back twice.
[[gnu::target("avx2")]] void DownSplitAvx2(const uint32_t* upper, const uint32_t* lower,
                                           uint32_t* d, size_t n, uint32_t w, bool stream) {
  const __m256i w7 = _mm256_set1_epi16(short(w << 7));
  const size_t head = ((64 - (reinterpret_cast<uintptr_t>(d) & 63)) & 63) / 4;
  if (!stream || n < head + 16) {
    if (n < 8) {
      for (size_t x = 0; x < n; ++x) d[x] = Blend(Join(upper + x, n), Join(lower + x, n), w);
      return;
    }
    // Ends overlapping the blocks before them write the same values.
    for (size_t x = 0; x + 8 < n; x += 8) DownEight(upper + x, lower + x, d + x, n, w7, Put::Store);
    DownEight(upper + n - 8, lower + n - 8, d + n - 8, n, w7, Put::Store);
    return;
  }
  size_t x = 0;
  for (; x + 8 <= head; x += 8) DownEight(upper + x, lower + x, d + x, n, w7, Put::Store);
  if (x < head) DownEight(upper + x, lower + x, d + x, n, w7, Put::Masked, FirstLanes(head - x));
  x = head;
  for (; x + 16 <= n; x += 16) {
    DownEight(upper + x, lower + x, d + x, n, w7, Put::Stream);
    DownEight(upper + x + 8, lower + x + 8, d + x + 8, n, w7, Put::Stream);
  }
  for (; x + 8 <= n; x += 8) DownEight(upper + x, lower + x, d + x, n, w7, Put::Store);
  if (x < n) {
    // The last eight, only those not yet written; read from within the row.
    const size_t back = 8 - (n - x);
    DownEight(upper + x - back, lower + x - back, d + x - back, n, w7, Put::Masked,
              _mm256_xor_si256(FirstLanes(back), _mm256_set1_epi32(-1)));
  }
}
#endif

using BlendRows = void (*)(const uint32_t*, const uint32_t*, uint32_t*, size_t, uint32_t);

BlendRows BestBlendRows() {
#if defined(__x86_64__)
  static const BlendRows best = __builtin_cpu_supports("avx2") ? BlendRowsAvx2 : BlendRowsSse2;
  return best;
#else
  return BlendRowsPortable;
#endif
}

bool HasAvx2() {
#if defined(__x86_64__)
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
#else
  return false;
#endif
}

// Floor division for a divisor above 0.
int64_t FloorDiv(int64_t n, int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }

}  // namespace

const char* ScaleKernelName(ScaleKernel kernel) {
  switch (kernel) {
    case ScaleKernel::Portable:
      return "portable";
    case ScaleKernel::Gather:
      return "gather";
    case ScaleKernel::FixedPhase:
      return "fixed_phase";
  }
  return "?";
}

bool ScaleKernelRuns(ScaleKernel kernel) { return kernel == ScaleKernel::Portable || HasAvx2(); }

ScaleKernel BestScaleKernel() {
  return HasAvx2() ? ScaleKernel::FixedPhase : ScaleKernel::Portable;
}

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

TScaler::TScaler(int sourceWidth, int sourceHeight, int destWidth, int destHeight,
                 ScaleKernel kernel)
    : kernel_(ScaleKernelRuns(kernel) ? kernel : ScaleKernel::Portable),
      columns_(Taps(sourceWidth, destWidth)),
      rows_(Taps(sourceHeight, destHeight)) {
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
  for (const Tap& c : columns_) {
    columnA_.push_back(c.a);
    columnB_.push_back(c.b);
    columnWeight_.push_back(int32_t(c.weight));
  }
  rowReach_ = reach(rows_, sourceHeight);
  if (kernel_ == ScaleKernel::FixedPhase) PreparePhases(sourceWidth);
}

void TScaler::PreparePhases(int sourceWidth) {
  // Destination column x + period reads the source `step` columns further
  // on than x, with the same weights, where no edge clamps either: the
  // linear step's positions advance by whole source pixels every period.
  const int dest = DestWidth();
  const int g = [](int a, int b) {
    while (b != 0) a = std::exchange(b, a % b);
    return a;
  }(std::max(sourceWidth, 1), std::max(dest, 1));
  period_ = std::max(dest, 1) / g;
  phaseA_.assign(size_t(period_) * 8, 0);
  phaseB_.assign(phaseA_.size(), 0);
  phaseWeight_.assign(phaseA_.size(), 0);
  fits_.assign(size_t(dest), 0);
  // Each phase's pattern from its column nearest the middle of the row, far
  // from both edges; columns whose taps reach further than eight source
  // pixels have none.
  std::vector<bool> patterned(size_t(period_), false);
  for (int phase = 0; phase < period_; ++phase) {
    const int x = phase + (dest / 2) / period_ * period_;
    if (x + 8 > dest) continue;
    const int base = columns_[size_t(x)].a;
    bool within = true;
    for (int i = 0; i < 8; ++i) {
      const Tap& t = columns_[size_t(x + i)];
      const size_t at = size_t(phase) * 8 + size_t(i);
      phaseA_[at] = t.a - base;
      phaseB_[at] = t.b - base;
      phaseWeight_[at] = (t.weight << 7) * 0x10001u;
      within = within && phaseA_[at] >= 0 && phaseA_[at] < 8 && phaseB_[at] >= 0 && phaseB_[at] < 8;
    }
    patterned[size_t(phase)] = within;
  }
  // Which columns the patterns fit, checked against the taps themselves, so
  // that the pass gives what the rule gives wherever it uses one.
  bool any = false;
  for (int x = 0; x + 8 <= dest; ++x) {
    const int phase = x % period_;
    const int base = columns_[size_t(x)].a;
    bool fit = patterned[size_t(phase)] && base + 8 <= sourceWidth;
    for (int i = 0; fit && i < 8; ++i) {
      const Tap& t = columns_[size_t(x + i)];
      const size_t at = size_t(phase) * 8 + size_t(i);
      fit = t.a - base == phaseA_[at] && t.b - base == phaseB_[at] &&
            (t.weight << 7) * 0x10001u == phaseWeight_[at];
    }
    fits_[size_t(x)] = fit ? 1 : 0;
    any = any || fit;
  }
  if (!any) kernel_ = ScaleKernel::Gather;
}

void TScaler::Across(const uint32_t* row, uint32_t* out, int l, int r) const {
  const size_t n = size_t(r - l);
  switch (kernel_) {
    case ScaleKernel::Portable:
      break;
#if defined(__x86_64__)
    case ScaleKernel::Gather:
      AcrossAvx2(row, out, columnA_.data() + l, columnB_.data() + l, columnWeight_.data() + l, n);
      return;
    case ScaleKernel::FixedPhase:
      AcrossFixedAvx2(row, out, l, r,
                      {columnA_.data(), columnB_.data(), columnWeight_.data(), phaseA_.data(),
                       phaseB_.data(), phaseWeight_.data(), fits_.data(), period_});
      return;
#else
    default:
      break;
#endif
  }
  AcrossPortable(row, out, columnA_.data() + l, columnB_.data() + l, columnWeight_.data() + l, n);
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
  const bool split = kernel_ == ScaleKernel::FixedPhase;
  // A rectangle larger than the caches leaves them by the time the display
  // reads it: its stores go straight to memory, which saves reading each
  // line in first (a whole frame from 1440x1080 up). A smaller one is read
  // faster from the caches than from memory.
  constexpr size_t kStreamedBytes = size_t(4) << 20;
  [[maybe_unused]] const bool stream = width * size_t(b - t) * sizeof(uint32_t) >= kStreamedBytes;
  const BlendRows blendRows = BestBlendRows();
  int held[2] = {-1, -1};  // the source row each buffer holds across
  const auto scaledAcross = [&](int sourceRow) -> const uint32_t* {
    for (int i = 0; i < 2; ++i)
      if (held[i] == sourceRow) return across_[i].data();
    // Replace the buffer whose row the next destination rows need least:
    // rows only ever go down, so the one holding the upper row.
    const int i = held[0] < held[1] ? 0 : 1;
    std::vector<uint32_t>& out = across_[i];
    out.resize(split ? 2 * width : width);
    Across(src + size_t(sourceRow) * srcPitch, out.data(), l, r);
    held[i] = sourceRow;
    return out.data();
  };
  for (int y = t; y < b; ++y) {
    const Tap& row = rows_[size_t(y)];
    uint32_t* d = dst + size_t(y) * dstPitch + size_t(l);
    const uint32_t* upper = scaledAcross(row.a);
#if defined(__x86_64__)
    if (split) {
      // Joined by the same pass, with nothing of the lower row.
      DownSplitAvx2(upper, row.weight == 0 ? upper : scaledAcross(row.b), d, width, row.weight,
                    stream);
      continue;
    }
#endif
    if (row.weight == 0) {
      std::memcpy(d, upper, width * sizeof(uint32_t));
      continue;
    }
    // Rows only go down, so taking the lower row replaces a row above the
    // upper one, never the upper one itself.
    const uint32_t* lower = scaledAcross(row.b);
    blendRows(upper, lower, d, width, row.weight);
  }
#if defined(__x86_64__)
  // The streamed stores are seen by whoever reads the destination next.
  if (split && stream) _mm_sfence();
#endif
}

}  // namespace dx
