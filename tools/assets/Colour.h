// Colours: 8-bit pixels, the real-valued colours they are mixed in, and the
// display's 16-bit form in which colour keys are compared.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/Surface16.h"

namespace assets {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(Rgb, Rgb) = default;
};

struct Col {
  double r, g, b;
};

inline Col C(int r, int g, int b) { return {double(r), double(g), double(b)}; }
inline Col operator*(Col c, double k) { return {c.r * k, c.g * k, c.b * k}; }
inline Col Lerp(Col a, Col b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline uint8_t Byte(double v) {
  return static_cast<uint8_t>(std::floor(std::clamp(v, 0.0, 255.0) + 0.5));
}
inline Rgb ToRgb(Col c) { return {Byte(c.r), Byte(c.g), Byte(c.b)}; }
inline Col ToCol(Rgb p) { return C(p.r, p.g, p.b); }

// A pixel as the program's pictures hold it, 0x00RRGGBB, and as the display
// holds it in 16 bits (dx::ToRGB565), the form in which colour keys are
// compared.
constexpr dx::TColor ToColor(Rgb p) { return dx::RGB(p.r, p.g, p.b); }
constexpr Rgb FromColor(dx::TColor c) { return {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)}; }
constexpr uint16_t To565(Rgb p) { return dx::ToRGB565(ToColor(p)); }

constexpr Rgb kBlack{0, 0, 0};

}  // namespace assets
