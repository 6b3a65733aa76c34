/*
 * Computes sine, exponential and arctangent from power series cut to a fixed number of terms, with
 * helpers for clamping, easing and hashing, and the fatal exit. The public functions first bring
 * the argument close to zero, where few terms are enough, and then undo that step on the result.
 * Cos goes through Sin and Atan2 through Atan, so a change to one reaches the other.
 */
#include "assets/Maths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace assets {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "make_assets: %s\n", what.c_str());
  std::exit(1);
}

namespace {

// Each term is made from the one before, which avoids factorials; the last is r^19/19!.
double SinSeries(double r) {  // |r| <= pi/4
  double r2 = r * r, term = r, sum = r;
  for (int i = 1; i <= 9; ++i) {
    term *= -r2 / ((2.0 * i) * (2.0 * i + 1));
    sum += term;
  }
  return sum;
}

double CosSeries(double r) {  // |r| <= pi/4
  double r2 = r * r, term = 1, sum = 1;
  for (int i = 1; i <= 9; ++i) {
    term *= -r2 / ((2.0 * i - 1) * (2.0 * i));
    sum += term;
  }
  return sum;
}

}  // namespace

// Takes off the nearest multiple of pi/2 and lets its count pick the series and sign. For x = 3, q
// is 2 and r about -0.1416, so the result is -SinSeries(r), about 0.1411.
double Sin(double x) {
  double q = std::nearbyint(x / (kPi / 2));
  double r = x - q * (kPi / 2);
  long long quadrant = static_cast<long long>(q) % 4;
  // The remainder of a negative count is negative in C++: -1 must become 3.
  if (quadrant < 0) quadrant += 4;
  switch (quadrant) {
    case 0:
      return SinSeries(r);
    case 1:
      return CosSeries(r);
    case 2:
      return -SinSeries(r);
    default:
      return -CosSeries(r);
  }
}

double Cos(double x) { return Sin(x + kPi / 2); }

// Splits x into k * ln 2 + r and scales e^r by 2^k. For x = 1, k is 1 and r about 0.307, giving
// 1.359 * 2.
double Exp(double x) {
  if (x < -700) return 0;
  double k = std::nearbyint(x / kLn2);
  double r = x - k * kLn2, term = 1, sum = 1;
  for (int i = 1; i <= 22; ++i) {
    term *= r / i;
    sum += term;
  }
  return std::ldexp(sum, static_cast<int>(k));
}

double Atan(double x) {
  bool negative = x < 0;
  if (negative) x = -x;
  bool inverted = x > 1;
  if (inverted) x = 1 / x;
  // Two halvings of the angle bring the argument below tan(pi/16).
  double y = x / (1 + std::sqrt(1 + x * x));
  y = y / (1 + std::sqrt(1 + y * y));
  double y2 = y * y, power = y, sum = y;
  for (int i = 1; i < 14; ++i) {
    power *= -y2;
    sum += power / (2 * i + 1);
  }
  // Undoes the two halvings; the reciprocal and the sign are then undone in the reverse of the
  // order they were applied.
  double r = 4 * sum;
  if (inverted) r = kPi / 2 - r;
  return negative ? -r : r;
}

double Atan2(double y, double x) {
  if (x > 0) return Atan(y / x);
  if (x < 0) return Atan(y / x) + (y >= 0 ? kPi : -kPi);
  return y > 0 ? kPi / 2 : (y < 0 ? -kPi / 2 : 0);
}

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
double Frac(double v) { return v - std::floor(v); }
double SmoothStep(double e0, double e1, double x) {
  double t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// A hash of integer coordinates, for texture that must not depend on the
// order of drawing.
double Hash(int a, int b) {
  // Going through uint32_t keeps negative coordinates well defined, without sign extension into
  // the upper half.
  uint64_t h = static_cast<uint64_t>(static_cast<uint32_t>(a)) * 0x9E3779B97F4A7C15ull ^
               static_cast<uint64_t>(static_cast<uint32_t>(b)) * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 32;
  return static_cast<double>(h >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace assets
