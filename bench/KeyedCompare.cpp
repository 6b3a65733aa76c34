/*
 * Copies the pixels of a pattern that are not the key in three ways that give the same picture:
 * eight at a time, sixteen at a time, and one by one. The two wide loops skip blocks that are all
 * key, store blocks without any key as they are, and merge mixed blocks with the old destination.
 */
#include "KeyedCompare.h"

#include <immintrin.h>

namespace bench {

void CompareBlitSse2(dx::Surface16& dest, int left, int top, const dx::Surface16& src,
                     const dx::TRect& pattern, uint16_t key) {
  const __m128i k = _mm_set1_epi16(short(key));
  const int w = pattern.Width();
  for (int y = 0; y < pattern.Height(); ++y) {
    const uint16_t* s = src.Row(pattern.Top + y) + pattern.Left;
    uint16_t* d = dest.Row(top + y) + left;
    int x = 0;
    for (; x + 8 <= w; x += 8) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
      const __m128i keyed = _mm_cmpeq_epi16(v, k);
      const int mask = _mm_movemask_epi8(keyed);
      // The mask is taken byte by byte, two bits a pixel, so 0xFFFF means that all eight pixels
      // are the key.
      if (mask == 0xFFFF) continue;
      __m128i out = v;
      if (mask != 0) {
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        out = _mm_or_si128(_mm_and_si128(keyed, old), _mm_andnot_si128(keyed, v));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), out);
    }
    // The end of the row, which a full block would overrun: a width of 340 is 42 blocks of 8 and 4
    // single pixels.
    for (; x < w; ++x)
      if (s[x] != key) d[x] = s[x];
  }
}

// The attribute turns AVX2 on for this function alone, so callers must run it only on a processor
// that has it.
[[gnu::target("avx2")]] void CompareBlitAvx2(dx::Surface16& dest, int left, int top,
                                             const dx::Surface16& src, const dx::TRect& pattern,
                                             uint16_t key) {
  const __m256i k = _mm256_set1_epi16(short(key));
  const int w = pattern.Width();
  for (int y = 0; y < pattern.Height(); ++y) {
    const uint16_t* s = src.Row(pattern.Top + y) + pattern.Left;
    uint16_t* d = dest.Row(top + y) + left;
    int x = 0;
    for (; x + 16 <= w; x += 16) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
      const __m256i keyed = _mm256_cmpeq_epi16(v, k);
      const int mask = _mm256_movemask_epi8(keyed);
      // All 32 mask bits set read as -1 in a signed int.
      if (mask == -1) continue;
      __m256i out = v;
      if (mask != 0) {
        const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + x));
        // Takes old where keyed is set and v elsewhere.
        out = _mm256_blendv_epi8(v, old, keyed);
      }
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), out);
    }
    for (; x < w; ++x)
      if (s[x] != key) d[x] = s[x];
  }
}

void PerPixelBlit(dx::Surface16& dest, int left, int top, const dx::Surface16& src,
                  const dx::TRect& pattern, uint16_t key) {
  for (int y = 0; y < pattern.Height(); ++y) {
    const uint16_t* s = src.Row(pattern.Top + y) + pattern.Left;
    uint16_t* d = dest.Row(top + y) + left;
    for (int x = 0; x < pattern.Width(); ++x)
      if (s[x] != key) d[x] = s[x];
  }
}

}  // namespace bench
