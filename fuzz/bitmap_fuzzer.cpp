// libFuzzer entry for the bitmap reader. A file may be refused only with one
// of the reader's exceptions; anything else escaping, a sanitizer report, or a
// picture whose pixel count does not match its size is a finding.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const dx::TPicture p = dx::DecodeBitmap(std::span<const uint8_t>(data, size));
    if (p.Width <= 0 || p.Height <= 0 || p.Pixels.size() != size_t(p.Width) * size_t(p.Height)) {
      __builtin_trap();
    }
  } catch (const dx::EReadError&) {
  } catch (const dx::EInvalidGraphic&) {
  } catch (const dx::EFOpenError&) {
  }
  return 0;
}
