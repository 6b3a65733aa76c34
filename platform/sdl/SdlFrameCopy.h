// The 16-bit frame copied into a window surface of whatever format the
// display runs at: row by row into a 16-bit surface, through a 64K-entry
// table into a 32-bit one, by SDL's converter into any other. The display's
// present uses it, and so does the present benchmark.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/Surface16.h"

namespace dx {

class FrameCopy {
 public:
  // For the format of the window surface; again whenever that surface is
  // made anew.
  void Prepare(const SDL_PixelFormat* format);
  // Copies the top left width by height pixels of the frame into the surface,
  // locking it where it must be. False when it cannot be locked.
  bool Copy(const Surface16& frame, SDL_Surface* screen, int width, int height) const;

 private:
  std::vector<uint32_t> to32_;  // RGB565 -> the surface's 32-bit format
};

}  // namespace dx
