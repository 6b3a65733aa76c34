// The copy of one pattern into the back surface: scaled to the destination
// rectangle, clipped at the destination's edges, colour key compared after
// conversion.
#pragma once

#include <cstdint>

#include "Surface16.h"

namespace dx {

void BlitPattern(Surface16& dest, const TRect& destRect, const Surface16& src, const TRect& srcRect,
                 bool transparent, uint16_t key);

}  // namespace dx
