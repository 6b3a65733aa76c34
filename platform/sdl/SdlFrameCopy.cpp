#include "platform/sdl/SdlFrameCopy.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define DX_WIDEN_X86 1
#endif

namespace dx {

namespace {

// 5 or 6 bits widened to 8, so that full intensity stays full.
constexpr uint32_t Widen5(uint32_t v) { return (v << 3) | (v >> 2); }
constexpr uint32_t Widen6(uint32_t v) { return (v << 2) | (v >> 4); }

using Layout = FrameCopy::Layout;

void WidenTable(const uint16_t* s, uint32_t* d, size_t n, const Layout&, const uint32_t* table) {
  for (size_t i = 0; i < n; ++i) d[i] = table[s[i]];
}

// The layout is read once: the stores could otherwise alias it.
void WidenPortable(const uint16_t* s, uint32_t* d, size_t n, const Layout& l, const uint32_t*) {
  const uint32_t rs = l.redShift, gs = l.greenShift, bs = l.blueShift, alpha = l.alpha;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t p = s[i];
    d[i] = (Widen5(p >> 11) << rs) | (Widen6((p >> 5) & 63) << gs) | (Widen5(p & 31) << bs) | alpha;
  }
}

#ifdef DX_WIDEN_X86
// Each channel is widened on 16-bit lanes by one high multiply of its bits
// left in place: red (r << 11) * 264 >> 16 = r * 33 / 4, which is
// (r << 3) | (r >> 2) rounded down; green (g << 5) * 8320 >> 16 = g * 65 / 16,
// (g << 2) | (g >> 4); blue shifted up to red's place first. Bytes 0 and 1 of
// a pixel are one lane, bytes 2 and 3 another, and unpacking interleaves
// them into 32-bit pixels. RedLow: red is byte 0 and blue byte 2.
constexpr short kRedBits = short(0xF800), kGreenBits = 0x07E0;
constexpr short kTimes5 = 264, kTimes6 = 8320;

template <bool RedLow>
[[gnu::target("sse2")]] inline void Widen8Sse2(const uint16_t* s, uint32_t* d, __m128i alpha) {
  const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  const __m128i r =
      _mm_mulhi_epu16(_mm_and_si128(p, _mm_set1_epi16(kRedBits)), _mm_set1_epi16(kTimes5));
  const __m128i g =
      _mm_mulhi_epu16(_mm_and_si128(p, _mm_set1_epi16(kGreenBits)), _mm_set1_epi16(kTimes6));
  const __m128i b = _mm_mulhi_epu16(_mm_slli_epi16(p, 11), _mm_set1_epi16(kTimes5));
  const __m128i low = _mm_or_si128(RedLow ? r : b, _mm_slli_epi16(g, 8));
  const __m128i high = _mm_or_si128(RedLow ? b : r, alpha);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpacklo_epi16(low, high));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4), _mm_unpackhi_epi16(low, high));
}

// The alpha byte as the high byte of the upper lane of each pixel.
[[gnu::target("sse2")]] inline __m128i AlphaLanes(const Layout& l) {
  return _mm_set1_epi16(short(l.alpha >> 16));
}

// Rows shorter than a block are done one pixel at a time; longer ones end
// with a block that overlaps the one before, which writes the same values.
// Two blocks a step keep more multiplies in flight.
template <bool RedLow>
[[gnu::target("sse2")]] void WidenSse2(const uint16_t* s, uint32_t* d, size_t n, const Layout& l,
                                       const uint32_t*) {
  if (n < 8) {
    WidenPortable(s, d, n, l, nullptr);
    return;
  }
  const __m128i alpha = AlphaLanes(l);
  size_t i = 0;
  for (; i + 16 < n; i += 16) {
    Widen8Sse2<RedLow>(s + i, d + i, alpha);
    Widen8Sse2<RedLow>(s + i + 8, d + i + 8, alpha);
  }
  for (; i + 8 < n; i += 8) Widen8Sse2<RedLow>(s + i, d + i, alpha);
  Widen8Sse2<RedLow>(s + n - 8, d + n - 8, alpha);
}

template <bool RedLow>
[[gnu::target("avx2")]] inline void Widen16Avx2(const uint16_t* s, uint32_t* d, __m256i alpha) {
  // Quarters 0 2 1 3, so that unpacking within each half gives pixels 0-7,
  // then 8-15.
  const __m256i p =
      _mm256_permute4x64_epi64(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)), 0xD8);
  const __m256i r = _mm256_mulhi_epu16(_mm256_and_si256(p, _mm256_set1_epi16(kRedBits)),
                                       _mm256_set1_epi16(kTimes5));
  const __m256i g = _mm256_mulhi_epu16(_mm256_and_si256(p, _mm256_set1_epi16(kGreenBits)),
                                       _mm256_set1_epi16(kTimes6));
  const __m256i b = _mm256_mulhi_epu16(_mm256_slli_epi16(p, 11), _mm256_set1_epi16(kTimes5));
  const __m256i low = _mm256_or_si256(RedLow ? r : b, _mm256_slli_epi16(g, 8));
  const __m256i high = _mm256_or_si256(RedLow ? b : r, alpha);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_unpacklo_epi16(low, high));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 8), _mm256_unpackhi_epi16(low, high));
}

template <bool RedLow>
[[gnu::target("avx2")]] void WidenAvx2(const uint16_t* s, uint32_t* d, size_t n, const Layout& l,
                                       const uint32_t*) {
  if (n < 16) {
    WidenSse2<RedLow>(s, d, n, l, nullptr);
    return;
  }
  const __m256i alpha = _mm256_set1_epi16(short(l.alpha >> 16));
  for (size_t i = 0; i + 16 < n; i += 16) Widen16Avx2<RedLow>(s + i, d + i, alpha);
  Widen16Avx2<RedLow>(s + n - 16, d + n - 16, alpha);
}
#endif

// A channel of exactly 8 bits on a byte of the pixel.
bool ByteChannel(uint32_t mask, uint8_t shift) {
  return shift % 8 == 0 && mask == uint32_t(0xFF) << shift;
}

}  // namespace

const char* WidenKernelName(WidenKernel kernel) {
  switch (kernel) {
    case WidenKernel::Table:
      return "table";
    case WidenKernel::Portable:
      return "portable";
    case WidenKernel::Sse2:
      return "sse2";
    case WidenKernel::Avx2:
      return "avx2";
  }
  return "?";
}

bool WidenKernelRuns(WidenKernel kernel) {
  switch (kernel) {
    case WidenKernel::Table:
    case WidenKernel::Portable:
      return true;
#ifdef DX_WIDEN_X86
    case WidenKernel::Sse2:
      return __builtin_cpu_supports("sse2");
    case WidenKernel::Avx2:
      return __builtin_cpu_supports("avx2");
#else
    default:
      return false;
#endif
  }
  return false;
}

WidenKernel BestWidenKernel() {
  static const WidenKernel best = WidenKernelRuns(WidenKernel::Avx2)   ? WidenKernel::Avx2
                                  : WidenKernelRuns(WidenKernel::Sse2) ? WidenKernel::Sse2
                                                                       : WidenKernel::Portable;
  return best;
}

void FrameCopy::Prepare(const SDL_PixelFormat* format, WidenKernel kernel) {
  format_ = format->format;
  bytesPerPixel_ = format->BytesPerPixel;
  to32_.clear();
  to32_.shrink_to_fit();
  widen_ = nullptr;
  kernel_ = WidenKernel::Table;
  if (format_ == SDL_PIXELFORMAT_RGB565) {
    way_ = Way::Same16;
    return;
  }
  if (bytesPerPixel_ != 4) {
    way_ = Way::Convert;
    return;
  }
  way_ = Way::Widen32;
  const bool bytes = ByteChannel(format->Rmask, format->Rshift) &&
                     ByteChannel(format->Gmask, format->Gshift) &&
                     ByteChannel(format->Bmask, format->Bshift) &&
                     (format->Amask == 0 || ByteChannel(format->Amask, format->Ashift));
  layout_ = Layout{format->Rshift, format->Gshift, format->Bshift, format->Amask};
  // The vector kernels put green in byte 1, red and blue in bytes 0 and 2,
  // and the alpha mask, if any, in byte 3.
  const bool vectorLayout = bytes && layout_.greenShift == 8 &&
                            layout_.redShift + layout_.blueShift == 16 &&
                            (layout_.alpha == 0 || format->Ashift == 24);
  const bool redLow = layout_.redShift == 0;
  if (!WidenKernelRuns(kernel)) kernel = BestWidenKernel();
#ifdef DX_WIDEN_X86
  if (vectorLayout && kernel == WidenKernel::Avx2) {
    kernel_ = kernel;
    widen_ = redLow ? &WidenAvx2<true> : &WidenAvx2<false>;
    return;
  }
  if (vectorLayout && (kernel == WidenKernel::Avx2 || kernel == WidenKernel::Sse2)) {
    kernel_ = WidenKernel::Sse2;
    widen_ = redLow ? &WidenSse2<true> : &WidenSse2<false>;
    return;
  }
#else
  (void)vectorLayout;
  (void)redLow;
#endif
  if (bytes && kernel != WidenKernel::Table) {
    kernel_ = WidenKernel::Portable;
    widen_ = &WidenPortable;
    return;
  }
  to32_.resize(65536);
  for (uint32_t p = 0; p < 65536; ++p)
    to32_[p] = SDL_MapRGB(format, uint8_t(Widen5(p >> 11)), uint8_t(Widen6((p >> 5) & 63)),
                          uint8_t(Widen5(p & 31)));
  widen_ = &WidenTable;
}

void FrameCopy::CopyRow(const uint16_t* src, void* dst, int count) const {
  if (count <= 0) return;
  switch (way_) {
    case Way::Same16:
      std::memcpy(dst, src, size_t(count) * 2);
      break;
    case Way::Widen32:
      widen_(src, static_cast<uint32_t*>(dst), size_t(count), layout_, to32_.data());
      break;
    case Way::Convert:
      SDL_ConvertPixels(count, 1, SDL_PIXELFORMAT_RGB565, src, count * 2, format_, dst,
                        count * bytesPerPixel_);
      break;
    case Way::Unprepared:
      break;
  }
}

bool FrameCopy::CopyRect(const Surface16& frame, SDL_Surface* screen, const SDL_Rect& rect, int toX,
                         int toY) const {
  if (way_ == Way::Unprepared || screen->format->format != format_) return false;
  // In frame pixels, and in 64 bits, so that no rectangle overflows on its
  // far edges.
  const int64_t left = std::max<int64_t>({rect.x, 0, -int64_t(toX)});
  const int64_t top = std::max<int64_t>({rect.y, 0, -int64_t(toY)});
  const int64_t right =
      std::min({int64_t(rect.x) + rect.w, int64_t(frame.Width()), int64_t(screen->w) - toX});
  const int64_t bottom =
      std::min({int64_t(rect.y) + rect.h, int64_t(frame.Height()), int64_t(screen->h) - toY});
  if (left >= right || top >= bottom) return true;
  if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0) return false;
  auto* base = static_cast<uint8_t*>(screen->pixels) + size_t(left + toX) * size_t(bytesPerPixel_) +
               size_t(toY) * size_t(screen->pitch);
  const int width = int(right - left);
  if (way_ == Way::Convert) {
    SDL_ConvertPixels(width, int(bottom - top), SDL_PIXELFORMAT_RGB565, frame.Row(int(top)) + left,
                      frame.Pitch() * 2, format_, base + size_t(top) * size_t(screen->pitch),
                      screen->pitch);
  } else {
    for (int64_t y = top; y < bottom; ++y)
      CopyRow(frame.Row(int(y)) + left, base + size_t(y) * size_t(screen->pitch), width);
  }
  if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
  return true;
}

bool FrameCopy::Copy(const Surface16& frame, SDL_Surface* screen, int width, int height) const {
  return CopyRect(frame, screen, SDL_Rect{0, 0, width, height});
}

}  // namespace dx
