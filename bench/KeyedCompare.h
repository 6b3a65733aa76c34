// The other way of a keyed copy that was measured against the opaque runs:
// every source pixel compared with the key, many at a time, and blended into
// the destination. Kept here only so that the choice can be measured again.
#pragma once

#include <cstdint>

#include "platform/Surface16.h"

namespace bench {

// Keyed copy one to one of pattern into dest at (left, top); the pattern must
// lie wholly inside dest there.
void CompareBlitSse2(dx::Surface16& dest, int left, int top, const dx::Surface16& src,
                     const dx::TRect& pattern, uint16_t key);
void CompareBlitAvx2(dx::Surface16& dest, int left, int top, const dx::Surface16& src,
                     const dx::TRect& pattern, uint16_t key);
// The straightforward loop: one pixel, one comparison.
void PerPixelBlit(dx::Surface16& dest, int left, int top, const dx::Surface16& src,
                  const dx::TRect& pattern, uint16_t key);

}  // namespace bench
