#include "platform/web/WebDisplay.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <string>

namespace dx {

namespace {

// The page's canvas, made the frame's size; the pointer hidden over it.
EM_JS(int, web_open_canvas, (int width, int height, int pointerHidden),
      { return Module.scenePage.openCanvas(width, height, pointerHidden != 0) ? 1 : 0; });

EM_JS(void, web_put_rect, (const void* rgba, int x, int y, int width, int height), {
  Module.scenePage.putRect(HEAPU8.subarray(rgba, rgba + width * height * 4), x, y, width, height);
});

EM_JS(void, web_close_canvas, (), { Module.scenePage.closeCanvas(); });

}  // namespace

WebDisplay::WebDisplay() : widened_(65536) {
  // RGBA in memory order, on a little-endian machine: R in the low byte.
  for (uint32_t p = 0; p < 65536; ++p) {
    const TColor c = FromRGB565(uint16_t(p));
    widened_[p] = ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16) | 0xFF000000u;
  }
}

void WebDisplay::Open(int width, int height, int bitCount, bool pointerHidden) {
  // Every canvas is 32-bit; the 16-bit frame is widened for it, so the mode
  // asked for is always there.
  (void)bitCount;
  if (web_open_canvas(width, height, pointerHidden ? 1 : 0) == 0)
    throw EDirectDrawError("Primary Surface cannot be made");
  width_ = width;
  height_ = height;
  open_ = true;
}

void WebDisplay::Present(const Surface16& frame, const std::vector<TRect>& changed) {
  if (!open_) return;
  const double begun = emscripten_performance_now();
  for (const TRect& r0 : changed) {
    const TRect r{std::max(r0.Left, 0), std::max(r0.Top, 0), std::min(r0.Right, frame.Width()),
                  std::min(r0.Bottom, frame.Height())};
    if (r.Width() <= 0 || r.Height() <= 0) continue;
    rgba_.resize(size_t(r.Width()) * size_t(r.Height()));
    uint32_t* out = rgba_.data();
    for (int y = r.Top; y < r.Bottom; ++y) {
      const uint16_t* in = frame.Row(y) + r.Left;
      for (int x = 0; x < r.Width(); ++x) *out++ = widened_[in[x]];
    }
    web_put_rect(rgba_.data(), r.Left, r.Top, r.Width(), r.Height());
  }
  ++presents_;
  presentMs_ += emscripten_performance_now() - begun;
}

void WebDisplay::Close() {
  if (!open_) return;
  open_ = false;
  web_close_canvas();
}

}  // namespace dx
