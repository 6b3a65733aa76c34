// Copies of patterns into the back surface.
//
// BlitPattern is the whole drawing rule: the pattern scaled to the destination
// rectangle (nearest source pixel), clipped at the destination's edges, pixels
// equal to the colour key left out when the copy is keyed. The keyed copies one
// to one that make up most of a frame take a shorter road: the pattern's opaque
// runs, found once when the display copies are made (KeyedRuns), are copied
// and nothing else is read or written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Surface16.h"

namespace dx {

// Draws pattern srcRect of src into destRect of dest. Nothing is drawn when
// either rectangle is empty, when srcRect does not lie wholly inside src, or
// when dest and src are the same surface.
void BlitPattern(Surface16& dest, const TRect& destRect, const Surface16& src, const TRect& srcRect,
                 bool transparent, uint16_t key);

// The pixels of one pattern that are not the key, as runs left to right, row
// by row, in the pattern's own coordinates, with their pixels laid end to end
// in that order: a keyed copy reads nothing but what it writes, front to back.
// Made once from a display copy; it keeps no reference to it.
class KeyedRuns {
 public:
  struct Run {
    int32_t Left, Length;
  };

  KeyedRuns() = default;
  // An empty form (no runs, Width() 0) when the pattern does not lie inside
  // src, or when it would take more than mostRecords runs and rows together
  // (counted before anything is made).
  KeyedRuns(const Surface16& src, const TRect& pattern, uint16_t key,
            size_t mostRecords = SIZE_MAX);

  uint16_t Key() const { return key_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The runs of row y (0 at the pattern's top), and the pixels of the first.
  const Run* RowBegin(int y) const { return runs_.data() + rowFirst_[size_t(y)]; }
  const Run* RowEnd(int y) const { return runs_.data() + rowFirst_[size_t(y) + 1]; }
  const uint16_t* RowPixels(int y) const { return pixels_.data() + rowPixels_[size_t(y)]; }
  size_t RunCount() const { return runs_.size(); }

 private:
  int width_ = 0, height_ = 0;
  uint16_t key_ = 0;
  std::vector<uint32_t> rowFirst_;   // Height() + 1 entries
  std::vector<uint32_t> rowPixels_;  // Height() entries
  std::vector<Run> runs_;
  std::vector<uint16_t> pixels_;
};

// Fills and copies of whole surfaces: the back surface's fill, an opaque
// background. Plain stores, which leave the surface in the cache for the
// sprites drawn right after: one string instruction where the processor makes
// those fast, else the C library in pieces below the size from which it
// switches to stores that bypass the cache.
void FillBytes(void* dest, unsigned char value, size_t bytes);
void CopyBytes(void* dest, const void* src, size_t bytes);

// How runs are copied: the build's own instruction set (SSE2 on x86-64, or
// plain code elsewhere), or 32 bytes at a time where the processor has AVX2.
enum class BlitKernel { Baseline, Avx2 };
// The widest kernel this processor runs, found once.
BlitKernel ChosenBlitKernel();
const char* BlitKernelName(BlitKernel kernel);

// Keyed copy one to one of the runs' pattern, its top left corner at
// (left, top), clipped at dest's edges.
void BlitKeyedRuns(Surface16& dest, int left, int top, const KeyedRuns& runs,
                   BlitKernel kernel = ChosenBlitKernel());

}  // namespace dx
