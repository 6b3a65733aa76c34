#include "Blit.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace dx {

namespace {

// The C library's pieces: well below the size from which it bypasses the
// cache on any machine.
constexpr size_t kPieceBytes = 64 * 1024;

#if defined(__x86_64__)
// Fast string moves (ERMS): rep movsb and rep stosb run at full line width
// through the cache, whatever the length.
bool FastStrings() {
  static const bool fast = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    return __get_cpuid_count(7, 0, &a, &b, &c, &d) != 0 && (b & (1u << 9)) != 0;
  }();
  return fast;
}

// A string move runs fastest to a destination on a cache line's start: the
// line the destination begins in is written on its own first.
size_t ToLineStart(const void* dest, size_t bytes) {
  if (bytes < 256) return 0;
  return (64 - (reinterpret_cast<uintptr_t>(dest) & 63)) & 63;
}
#endif

bool InsideOf(const TRect& r, const Surface16& s) {
  return r.Left >= 0 && r.Top >= 0 && r.Left <= r.Right && r.Top <= r.Bottom &&
         r.Right <= s.Width() && r.Bottom <= s.Height();
}

// Source index of each destination step of a scaled copy: the nearest source
// pixel, floor(offset * from / to), walked without a division per pixel.
class NearestStep {
 public:
  NearestStep(int64_t offset, int64_t from, int64_t to)
      : to_(to),
        whole_(from / to),
        part_(from % to),
        q_(offset * from / to),
        r_(offset * from % to) {}
  int64_t Index() const { return q_; }
  void Next() {
    q_ += whole_;
    r_ += part_;
    if (r_ >= to_) {
      r_ -= to_;
      ++q_;
    }
  }

 private:
  int64_t to_, whole_, part_, q_, r_;
};

// Bit i set where pixel i of the n <= 64 pixels from p is not the key.
uint64_t OpaqueBits(const uint16_t* p, int n, uint16_t key) {
  uint64_t bits = 0;
  int i = 0;
#if defined(__SSE2__)
  const __m128i k = _mm_set1_epi16(short(key));
  for (; i + 8 <= n; i += 8) {
    const __m128i keyed =
        _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), k);
    const unsigned m = unsigned(_mm_movemask_epi8(_mm_packs_epi16(keyed, keyed))) & 0xFFu;
    bits |= uint64_t(~m & 0xFFu) << i;
  }
#endif
  for (; i < n; ++i) bits |= uint64_t(p[i] != key) << i;
  return bits;
}

// Calls run(left, length) for each run of pixels other than the key in a row
// of w pixels, left to right; 64 pixels are compared at a time and the runs
// read off their bits.
template <class F>
void ForEachRun(const uint16_t* row, int w, uint16_t key, F&& run) {
  int open = -1;  // where the run being walked began
  for (int x0 = 0; x0 < w; x0 += 64) {
    const int n = std::min(64, w - x0);
    // Bits past the row's end are 0 in opaque, so a run open there ends at w.
    const uint64_t opaque = OpaqueBits(row + x0, n, key);
    int pos = 0;
    while (pos < n) {
      const uint64_t rest = (open < 0 ? opaque : ~opaque) >> pos;
      if (rest == 0) break;
      pos += std::countr_zero(rest);
      if (open < 0) {
        open = x0 + pos;
      } else {
        run(open, x0 + pos - open);
        open = -1;
      }
    }
  }
  if (open >= 0) run(open, w - open);
}

void ScaledCopy(Surface16& dest, const TRect& d, const TRect& clip, const Surface16& src,
                const TRect& s, bool transparent, uint16_t key) {
  NearestStep sy(clip.Top - int64_t(d.Top), s.Height(), int64_t(d.Bottom) - d.Top);
  for (int y = clip.Top; y < clip.Bottom; ++y, sy.Next()) {
    const uint16_t* srow = src.Row(s.Top + int(sy.Index())) + s.Left;
    uint16_t* drow = dest.Row(y);
    NearestStep sx(clip.Left - int64_t(d.Left), s.Width(), int64_t(d.Right) - d.Left);
    for (int x = clip.Left; x < clip.Right; ++x, sx.Next()) {
      const uint16_t p = srow[sx.Index()];
      if (!transparent || p != key) drow[x] = p;
    }
  }
}

// Block bytes moved as one value: one vector move in the kernel whose
// instruction set has a register of that width.
template <size_t Block>
[[gnu::always_inline]] inline void Move(unsigned char* d, const unsigned char* s) {
  typedef unsigned char Bytes __attribute__((vector_size(Block), aligned(1), may_alias));
  *reinterpret_cast<Bytes*>(d) = *reinterpret_cast<const Bytes*>(s);
}

// Runs of n > 0 pixels, Block bytes at a time: the blocks overlap at the end
// of a run rather than finish pixel by pixel, and a long run's stores start
// at the first Block boundary after its first block, so that no store of its
// middle straddles two cache lines. Inlined into each kernel, so the moves are
// that kernel's.
template <size_t Block>
[[gnu::always_inline]] inline void CopyRun(uint16_t* d, const uint16_t* s, size_t n) {
  auto* dp = reinterpret_cast<unsigned char*>(d);
  const auto* sp = reinterpret_cast<const unsigned char*>(s);
  const size_t bytes = n * sizeof(uint16_t);
  if (bytes >= 4 * Block) {
    Move<Block>(dp, sp);
    for (size_t i = Block - (reinterpret_cast<uintptr_t>(dp) & (Block - 1)); i + Block < bytes;
         i += Block)
      Move<Block>(dp + i, sp + i);
    Move<Block>(dp + bytes - Block, sp + bytes - Block);
  } else if (bytes >= Block) {
    for (size_t i = 0; i + Block < bytes; i += Block) Move<Block>(dp + i, sp + i);
    Move<Block>(dp + bytes - Block, sp + bytes - Block);
  } else if (Block > 16 && bytes >= 16) {
    Move<16>(dp, sp);
    Move<16>(dp + bytes - 16, sp + bytes - 16);
  } else if (bytes >= 8) {
    Move<8>(dp, sp);
    Move<8>(dp + bytes - 8, sp + bytes - 8);
  } else if (bytes >= 4) {
    Move<4>(dp, sp);
    Move<4>(dp + bytes - 4, sp + bytes - 4);
  } else {
    Move<2>(dp, sp);
  }
}

// What one keyed copy of runs needs, clipped: rows and columns of the pattern
// that land inside the destination.
struct RunsJob {
  uint16_t* destRow;  // the destination row of the pattern's row rowBegin
  ptrdiff_t destPitch;
  ptrdiff_t left;  // destination column of the pattern's column 0
  int rowBegin, rowEnd, colBegin, colEnd;
  bool clipped;  // some columns fall outside
};

template <size_t Block>
[[gnu::always_inline]] inline void CopyRuns(const RunsJob& job, const KeyedRuns& runs) {
  uint16_t* drow = job.destRow;
  for (int y = job.rowBegin; y < job.rowEnd; ++y, drow += job.destPitch) {
    const KeyedRuns::Run* r = runs.RowBegin(y);
    const KeyedRuns::Run* end = runs.RowEnd(y);
    const uint16_t* pixels = runs.RowPixels(y);
    if (!job.clipped) {
      for (; r != end; pixels += r->Length, ++r)
        CopyRun<Block>(drow + job.left + r->Left, pixels, size_t(r->Length));
      continue;
    }
    for (; r != end && r->Left < job.colEnd; pixels += r->Length, ++r) {
      const int a = std::max(r->Left, job.colBegin);
      const int b = std::min(r->Left + r->Length, job.colEnd);
      if (a < b) CopyRun<Block>(drow + (job.left + a), pixels + (a - r->Left), size_t(b - a));
    }
  }
}

void CopyRunsBaseline(const RunsJob& job, const KeyedRuns& runs) { CopyRuns<16>(job, runs); }

#if defined(__x86_64__) || defined(__i386__)
#define DX_HAVE_AVX2_KERNEL 1
[[gnu::target("avx2")]] void CopyRunsAvx2(const RunsJob& job, const KeyedRuns& runs) {
  CopyRuns<32>(job, runs);
}
#endif

}  // namespace

void BlitPattern(Surface16& dest, const TRect& destRect, const Surface16& src, const TRect& srcRect,
                 bool transparent, uint16_t key) {
  if (&dest == &src || !InsideOf(srcRect, src)) return;
  const int64_t dw = int64_t(destRect.Right) - destRect.Left;
  const int64_t dh = int64_t(destRect.Bottom) - destRect.Top;
  const int sw = srcRect.Width(), sh = srcRect.Height();
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  const TRect& reach = dest.Clip();
  const TRect clip{std::max(destRect.Left, reach.Left), std::max(destRect.Top, reach.Top),
                   std::min(destRect.Right, reach.Right), std::min(destRect.Bottom, reach.Bottom)};
  if (clip.Left >= clip.Right || clip.Top >= clip.Bottom) return;

  if (dw != sw || dh != sh) {
    ScaledCopy(dest, destRect, clip, src, srcRect, transparent, key);
    return;
  }
  const int n = clip.Width();
  const int sx = srcRect.Left + (clip.Left - destRect.Left);
  const int sy = srcRect.Top + (clip.Top - destRect.Top);
  if (!transparent) {
    // Whole rows of both surfaces lie end to end: one block.
    if (n == dest.Width() && n == src.Width()) {
      CopyBytes(dest.Row(clip.Top), src.Row(sy),
                size_t(n) * size_t(clip.Height()) * sizeof(uint16_t));
      return;
    }
    for (int y = 0; y < clip.Height(); ++y)
      std::memcpy(dest.Row(clip.Top + y) + clip.Left, src.Row(sy + y) + sx,
                  size_t(n) * sizeof(uint16_t));
    return;
  }
  for (int y = 0; y < clip.Height(); ++y) {
    const uint16_t* s = src.Row(sy + y) + sx;
    uint16_t* d = dest.Row(clip.Top + y) + clip.Left;
    for (int i = 0; i < n; ++i)
      if (s[i] != key) d[i] = s[i];
  }
}

KeyedRuns::KeyedRuns(const Surface16& src, const TRect& pattern, uint16_t key, size_t mostRecords)
    : key_(key) {
  rowFirst_.push_back(0);
  if (!InsideOf(pattern, src) || pattern.Width() <= 0 || pattern.Height() <= 0) return;
  const int width = pattern.Width(), height = pattern.Height();
  auto row = [&](int y) { return src.Row(pattern.Top + y) + pattern.Left; };
  // Counted first, so that each array is made once at its size: the display
  // copies of all pictures are made at start-up, before the first frame.
  size_t runs = 0, pixels = 0;
  for (int y = 0; y < height; ++y)
    ForEachRun(row(y), width, key, [&](int, int length) {
      ++runs;
      pixels += size_t(length);
    });
  if (runs + size_t(height) + 1 > mostRecords) return;
  width_ = width;
  height_ = height;
  rowFirst_.reserve(size_t(height_) + 1);
  rowPixels_.reserve(size_t(height_));
  runs_.reserve(runs);
  pixels_.reserve(pixels);
  for (int y = 0; y < height_; ++y) {
    const uint16_t* r = row(y);
    rowPixels_.push_back(uint32_t(pixels_.size()));
    ForEachRun(r, width_, key, [&](int left, int length) {
      runs_.push_back({left, length});
      pixels_.insert(pixels_.end(), r + left, r + left + length);
    });
    rowFirst_.push_back(uint32_t(runs_.size()));
  }
}

void FillBytes(void* dest, unsigned char value, size_t bytes) {
  auto* d = static_cast<unsigned char*>(dest);
#if defined(__x86_64__)
  if (FastStrings()) {
    const size_t head = ToLineStart(d, bytes);
    std::memset(d, value, head);
    d += head;
    bytes -= head;
    asm volatile("rep stosb" : "+D"(d), "+c"(bytes) : "a"(value) : "memory");
    return;
  }
#endif
  for (size_t piece; bytes > 0; d += piece, bytes -= piece) {
    piece = std::min(bytes, kPieceBytes);
    std::memset(d, value, piece);
  }
}

void CopyBytes(void* dest, const void* src, size_t bytes) {
  auto* d = static_cast<unsigned char*>(dest);
  const auto* s = static_cast<const unsigned char*>(src);
#if defined(__x86_64__)
  if (FastStrings()) {
    const size_t head = ToLineStart(d, bytes);
    std::memcpy(d, s, head);
    d += head;
    s += head;
    bytes -= head;
    asm volatile("rep movsb" : "+D"(d), "+S"(s), "+c"(bytes) : : "memory");
    return;
  }
#endif
  for (size_t piece; bytes > 0; d += piece, s += piece, bytes -= piece) {
    piece = std::min(bytes, kPieceBytes);
    std::memcpy(d, s, piece);
  }
}

BlitKernel ChosenBlitKernel() {
#ifdef DX_HAVE_AVX2_KERNEL
  static const BlitKernel chosen =
      __builtin_cpu_supports("avx2") ? BlitKernel::Avx2 : BlitKernel::Baseline;
  return chosen;
#else
  return BlitKernel::Baseline;
#endif
}

const char* BlitKernelName(BlitKernel kernel) {
  switch (kernel) {
    case BlitKernel::Avx2:
      return "AVX2";
    case BlitKernel::Baseline:
      break;
  }
#if defined(__x86_64__)
  return "SSE2";
#else
  return "baseline";
#endif
}

void BlitKeyedRuns(Surface16& dest, int left, int top, const KeyedRuns& runs, BlitKernel kernel) {
  if (runs.RunCount() == 0) return;
  const TRect& clip = dest.Clip();
  const int64_t rowBegin = std::max<int64_t>(0, int64_t(clip.Top) - top);
  const int64_t rowEnd = std::min<int64_t>(runs.Height(), int64_t(clip.Bottom) - top);
  const int64_t colBegin = std::max<int64_t>(0, int64_t(clip.Left) - left);
  const int64_t colEnd = std::min<int64_t>(runs.Width(), int64_t(clip.Right) - left);
  if (rowBegin >= rowEnd || colBegin >= colEnd) return;

  RunsJob job;
  job.destRow = dest.Row(int(top + rowBegin));
  job.destPitch = dest.Pitch();
  job.left = left;
  job.rowBegin = int(rowBegin);
  job.rowEnd = int(rowEnd);
  job.colBegin = int(colBegin);
  job.colEnd = int(colEnd);
  job.clipped = colBegin > 0 || colEnd < runs.Width();
#ifdef DX_HAVE_AVX2_KERNEL
  if (kernel == BlitKernel::Avx2) {
    CopyRunsAvx2(job, runs);
    return;
  }
#endif
  (void)kernel;
  CopyRunsBaseline(job, runs);
}

}  // namespace dx
