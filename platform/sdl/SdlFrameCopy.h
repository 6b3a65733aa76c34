// The 16-bit frame copied into a window surface of whatever format the
// display runs at: row by row into a 16-bit surface, widened into a 32-bit
// one, by SDL's converter into any other. The display's present uses it, and
// so do the present and widening benchmarks.
//
// Widening keeps full intensity: 5 bits v become (v << 3) | (v >> 2), 6 bits
// (v << 2) | (v >> 4), each channel placed as the surface's format says, and
// an alpha channel, where there is one, opaque (what SDL_MapRGB gives).
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Surface16.h"

namespace dx {

// How a 32-bit surface is widened into.
//   Table     a 65,536-entry table of the surface's pixel values: any 32-bit
//             format, at the speed of a random read a pixel
//   Portable  the arithmetic in plain code: formats with 8-bit channels
//   Sse2      8 pixels at a time    } formats whose red, green and blue are
//   Avx2      16 pixels at a time   } bytes 2, 1, 0 or 0, 1, 2 of the pixel
enum class WidenKernel { Table, Portable, Sse2, Avx2 };
const char* WidenKernelName(WidenKernel kernel);
// Whether this processor runs the kernel (Table and Portable always).
bool WidenKernelRuns(WidenKernel kernel);
// The fastest kernel this processor runs, found once.
WidenKernel BestWidenKernel();

class FrameCopy {
 public:
  // For the format of the window surface; again whenever that surface is
  // made anew. Widening uses the kernel asked for where the format allows it,
  // else the best one below it that does (Table where none other fits).
  void Prepare(const SDL_PixelFormat* format, WidenKernel kernel = BestWidenKernel());
  // The kernel Prepare settled on, for a 32-bit format.
  WidenKernel Kernel() const { return kernel_; }

  // Copies the rectangle of the frame (frame pixels) into the surface, moved
  // by (toX, toY) there, clipped to both, locking the surface where it must
  // be. False when the surface cannot be locked or is not of the prepared
  // format.
  bool CopyRect(const Surface16& frame, SDL_Surface* screen, const SDL_Rect& rect, int toX = 0,
                int toY = 0) const;
  // The top left width by height pixels: CopyRect of that rectangle.
  bool Copy(const Surface16& frame, SDL_Surface* screen, int width, int height) const;
  // Converts count pixels of one row into a row of the prepared format, for a
  // caller that walks rows itself (a scaled present); the surface must be
  // locked where it must be.
  void CopyRow(const uint16_t* src, void* dst, int count) const;

  // The pixel layout a kernel widens into.
  struct Layout {
    uint32_t redShift = 16, greenShift = 8, blueShift = 0;
    uint32_t alpha = 0;  // ORed into every pixel: the alpha mask, or 0
  };

 private:
  enum class Way { Unprepared, Same16, Widen32, Convert };
  Way way_ = Way::Unprepared;
  uint32_t format_ = 0;
  int bytesPerPixel_ = 0;
  WidenKernel kernel_ = WidenKernel::Table;
  Layout layout_;
  void (*widen_)(const uint16_t*, uint32_t*, size_t, const Layout&, const uint32_t*) = nullptr;
  std::vector<uint32_t> to32_;  // RGB565 -> the surface's pixel, for Table only
};

}  // namespace dx
