// The numbers every picture and sound is computed from: our own series for
// the sine, exponential and arctangent, so that no C library's last bit can
// leak into a pixel or a sample, and a fixed-seed generator.
#pragma once

#include <cstdint>
#include <string>

namespace assets {

// Stops the program with exit code 1, before any file is touched.
[[noreturn]] void Fail(const std::string& what);

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kLn2 = 0.69314718055994530942;

double Sin(double x);
double Cos(double x);
double Exp(double x);
double Atan(double x);
double Atan2(double y, double x);
double Clamp01(double v);
double Frac(double v);
double SmoothStep(double e0, double e1, double x);

// xorshift64*: star fields, plank shades and the phases of the wind.
struct Rng {
  uint64_t s;
  uint64_t Next() {
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    return s * 2685821657736338717ull;
  }
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
};

// A hash of integer coordinates, for texture that must not depend on the
// order of drawing.
double Hash(int a, int b);

}  // namespace assets
