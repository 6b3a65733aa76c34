// 16-bit RGB565 surfaces in memory and the 24-bit pictures they are made from.
// The back surface of the drawing surface and every display copy of an image
// item are Surface16s; whatever the real display's depth, the scene is composed
// in this format.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dx {

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

// Open overlap: rectangles that only touch along an edge do not overlap.
inline bool OverlapRect(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// 0x00RRGGBB.
using TColor = uint32_t;
constexpr TColor RGB(uint8_t r, uint8_t g, uint8_t b) {
  return (TColor(r) << 16) | (TColor(g) << 8) | TColor(b);
}
constexpr TColor clBlack = RGB(0, 0, 0);
constexpr TColor clWhite = RGB(255, 255, 255);
constexpr TColor clLime = RGB(0, 255, 0);
constexpr TColor clAqua = RGB(0, 255, 255);
constexpr TColor clRed = RGB(255, 0, 0);

// The display's 16-bit format: 5 bits red, 6 green, 5 blue, the low bits of
// each channel dropped. Colour keys are converted the same way, so a colour
// that differs from the key only in the dropped bits is transparent too.
constexpr uint16_t ToRGB565(TColor c) {
  return uint16_t(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F));
}

// The way back, as the display shows a 16-bit pixel at 8 bits a channel:
// each channel's bits repeated into the low bits, so that full intensity
// stays full (5 bits v become (v << 3) | (v >> 2), 6 bits (v << 2) | (v >> 4)).
constexpr TColor FromRGB565(uint16_t p) {
  const uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
  return RGB(uint8_t((r << 3) | (r >> 2)), uint8_t((g << 2) | (g >> 4)),
             uint8_t((b << 3) | (b >> 2)));
}

// A decoded bitmap: rows top-down, one 0x00RRGGBB value a pixel.
struct TPicture {
  int Width = 0;
  int Height = 0;
  std::vector<TColor> Pixels;
  bool Empty() const { return Width <= 0 || Height <= 0; }
  TColor At(int x, int y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
};

class Surface16 {
 public:
  Surface16() = default;
  Surface16(int width, int height)
      : width_(width),
        height_(height),
        clip_{0, 0, width, height},
        pixels_(size_t(width) * size_t(height)) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  TRect ClientRect() const { return {0, 0, width_, height_}; }
  // Where fills and drawings reach: the whole surface unless a part of it is
  // set (the parts of a frame that changed, composed alone).
  const TRect& Clip() const { return clip_; }
  void SetClip(const TRect& r) {
    clip_ = {std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, width_),
             std::min(r.Bottom, height_)};
  }
  // Pixels a row; rows are packed.
  int Pitch() const { return width_; }
  uint16_t* Row(int y) { return pixels_.data() + size_t(y) * size_t(width_); }
  const uint16_t* Row(int y) const { return pixels_.data() + size_t(y) * size_t(width_); }
  uint16_t At(int x, int y) const { return Row(y)[x]; }
  uint16_t* Data() { return pixels_.data(); }
  const uint16_t* Data() const { return pixels_.data(); }
  void Fill(uint16_t value);

 private:
  int width_ = 0;
  int height_ = 0;
  TRect clip_;
  std::vector<uint16_t> pixels_;
};

// Converts a whole picture; used when display copies are made.
Surface16 ConvertPicture(const TPicture& picture);

}  // namespace dx
