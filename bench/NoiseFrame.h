// The frame the present and widening benchmarks copy: every pixel different
// from its neighbours, most 16-bit values present.
#pragma once

#include <cstdint>

#include "platform/Surface16.h"

namespace bench {

inline dx::Surface16 NoiseFrame(int width = 800, int height = 600) {
  dx::Surface16 f(width, height);
  uint32_t x = 12345;
  for (int y = 0; y < height; ++y)
    for (int i = 0; i < width; ++i) {
      x = x * 1103515245u + 12345u;
      f.Row(y)[i] = uint16_t(x >> 16);
    }
  return f;
}

}  // namespace bench
