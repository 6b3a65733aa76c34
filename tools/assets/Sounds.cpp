#include "assets/Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "assets/Files.h"
#include "assets/Maths.h"

namespace assets {

namespace {

// Every tone completes a whole number of cycles over the loop, so it can be
// read from one table of the loop's length: partial k at frame n is
// table[(k * n + phase) mod frames].
struct Cycle {
  int frames;
  std::vector<double> table;
  explicit Cycle(int n) : frames(n), table(size_t(n)) {
    for (int i = 0; i < n; ++i) table[size_t(i)] = Sin(kTwoPi * i / n);
  }
  double At(long long k, long long n, long long phase = 0) const {
    long long i = (k * n + phase) % frames;
    return table[size_t(i < 0 ? i + frames : i)];
  }
  long long K(double hz) const { return std::llround(hz * frames / kRate); }
};

}  // namespace

// "o": a low, slowly breathing drone on 55 Hz, its partials doubled a cycle
// per loop apart so that they beat gently.
Stereo SynthHum(int frames) {
  Cycle cy(frames);
  Stereo s{std::vector<double>(size_t(frames) + 1), std::vector<double>(size_t(frames) + 1)};
  const double amps[] = {1.0, 0.8, 0.45, 0.35, 0.18, 0.12, 0.0, 0.06};
  long long base = cy.K(55);
  for (int n = 0; n <= frames; ++n) {
    double l = 0, r = 0;
    for (int h = 1; h <= 8; ++h) {
      double a = amps[h - 1];
      if (a == 0) continue;
      long long k = base * h;
      l += a * (cy.At(k, n, h * 977) + 0.35 * cy.At(k + 1, n, h * 131));
      r += a * (cy.At(k, n, h * 977) + 0.35 * cy.At(k - 1, n, h * 613));
    }
    double breath = 0.86 + 0.14 * cy.At(1, n, frames / 4);
    s.l[size_t(n)] = l * breath;
    s.r[size_t(n)] = r * breath;
  }
  return s;
}

// "v": a soft whistle near 440 Hz with a 5 Hz vibrato over a bed of wind,
// made of every whole-cycle partial from 250 Hz to 3 kHz at random phases and
// swelling twice per loop.
Stereo SynthWind(int frames) {
  Cycle cy(frames);
  size_t count = size_t(frames) + 1;
  Stereo wind{std::vector<double>(count), std::vector<double>(count)};
  // Low and high halves of the band swell in turn: the gusts move.
  std::vector<double> lowGain(count), highGain(count);
  for (size_t n = 0; n < count; ++n) {
    double swell = 0.5 - 0.5 * cy.At(2, static_cast<long long>(n));
    lowGain[n] = 0.35 + 0.65 * swell;
    highGain[n] = 1 - 0.7 * swell;
  }
  Rng rng{0x5EED0076};
  for (long long k = cy.K(250); k <= cy.K(3000); ++k) {
    double f = double(k) * kRate / frames;
    double low = 1 / (1 + ((f - 600) / 300) * ((f - 600) / 300));
    double high = 0.5 / (1 + ((f - 1500) / 700) * ((f - 1500) / 700));
    long long pl = rng.Below(frames), pr = rng.Below(frames);
    long long il = pl, ir = pr;
    for (size_t n = 0; n < count; ++n) {
      double g = low * lowGain[n] + high * highGain[n];
      wind.l[n] += g * cy.table[size_t(il)];
      wind.r[n] += g * cy.table[size_t(ir)];
      il += k;
      ir += k;
      if (il >= frames) il -= frames;
      if (ir >= frames) ir -= frames;
    }
  }
  double rms = 0;
  for (size_t n = 0; n < count; ++n) rms += wind.l[n] * wind.l[n] + wind.r[n] * wind.r[n];
  rms = std::sqrt(rms / (2.0 * double(count)));
  Stereo s{std::vector<double>(count), std::vector<double>(count)};
  long long carrier = cy.K(440), vibrato = cy.K(5);
  for (size_t n = 0; n < count; ++n) {
    long long nn = static_cast<long long>(n);
    double phase = kTwoPi * double((carrier * nn) % frames) / frames +
                   1.1 * Sin(kTwoPi * double((vibrato * nn) % frames) / frames);
    double tone = Sin(phase) + 0.22 * Sin(2 * phase) + 0.08 * Sin(3 * phase);
    tone *= 0.8 + 0.2 * cy.At(1, nn, frames / 2);
    s.l[n] = 0.55 * tone + 0.5 * wind.l[n] / rms;
    s.r[n] = 0.55 * tone + 0.5 * wind.r[n] / rms;
  }
  return s;
}

// "a": four bell strikes per loop, C6 E6 G6 D6, over a quiet chord. A strike's
// decay is measured round the loop and reaches exactly zero when the loop
// comes back to it, and each strike rises over 4 ms, so nothing clicks.
Stereo SynthChime(int frames) {
  Cycle cy(frames);
  size_t count = size_t(frames) + 1;
  Stereo s{std::vector<double>(count), std::vector<double>(count)};
  struct Strike {
    double hz, pan;
  };
  const Strike strikes[] = {{1046.5, -0.35}, {1318.5, 0.3}, {1568.0, -0.15}, {1174.7, 0.35}};
  struct Partial {
    double ratio, amp, seconds;
  };
  const Partial partials[] = {
      {1, 1, 0.5}, {2, 0.32, 0.3}, {2.76, 0.22, 0.16}, {4.07, 0.1, 0.08}, {5.4, 0.07, 0.05}};
  const double attack = 0.004 * kRate;
  for (int i = 0; i < 4; ++i) {
    long long start = static_cast<long long>(i) * frames / 4;
    double gl = std::sqrt(0.5 * (1 - strikes[i].pan)), gr = std::sqrt(0.5 * (1 + strikes[i].pan));
    for (const Partial& pt : partials) {
      long long k = cy.K(strikes[i].hz * pt.ratio);
      double tau = pt.seconds * kRate, floor = Exp(-frames / tau);
      for (size_t n = 0; n < count; ++n) {
        long long age = (static_cast<long long>(n) - start) % frames;
        if (age < 0) age += frames;
        double e = (Exp(-double(age) / tau) - floor) / (1 - floor);
        if (double(age) < attack) e *= 0.5 - 0.5 * Cos(kPi * double(age) / attack);
        double v = pt.amp * e * cy.At(k, age);
        s.l[n] += gl * v;
        s.r[n] += gr * v;
      }
    }
  }
  const double chord[] = {261.63, 392.0, 659.26};
  for (size_t n = 0; n < count; ++n) {
    long long nn = static_cast<long long>(n);
    double pad = 0;
    for (int j = 0; j < 3; ++j) pad += cy.At(cy.K(chord[j]), nn, j * 5000);
    pad *= 0.07 * (0.8 + 0.2 * cy.At(1, nn));
    s.l[n] += pad;
    s.r[n] += pad;
  }
  return s;
}

std::vector<uint8_t> EncodeWave(const Sound& snd, const Stereo& s, SoundReport& rep) {
  int frames = static_cast<int>(snd.dataBytes / 4);
  double peak = 0;
  for (int n = 0; n < frames; ++n)
    peak = std::max(peak, std::max(std::abs(s.l[size_t(n)]), std::abs(s.r[size_t(n)])));
  double scale = 16384 / peak;
  auto q = [&](double v) { return static_cast<int>(std::nearbyint(v * scale)); };
  std::vector<int> l(static_cast<size_t>(frames)), r(static_cast<size_t>(frames));
  for (int n = 0; n < frames; ++n)
    l[size_t(n)] = q(s.l[size_t(n)]), r[size_t(n)] = q(s.r[size_t(n)]);
  // The sample after the last, computed, is the first one again.
  if (std::abs(q(s.l[size_t(frames)]) - l[0]) > 1 || std::abs(q(s.r[size_t(frames)]) - r[0]) > 1)
    Fail(std::string("sound ") + snd.name + " does not close its loop");
  // The step from the last sample to the first is no larger than any step
  // inside the loop.
  auto steps = [&](const std::vector<int>& v, int& seam, int& most) {
    most = 0;
    for (size_t n = 1; n < v.size(); ++n) most = std::max(most, std::abs(v[n] - v[n - 1]));
    seam = std::abs(v.front() - v.back());
    if (seam > most) Fail(std::string("sound ") + snd.name + " clicks at its loop point");
  };
  steps(l, rep.seamL, rep.stepL);
  steps(r, rep.seamR, rep.stepR);
  rep.peak = 0;
  for (int n = 0; n < frames; ++n)
    rep.peak = std::max({rep.peak, std::abs(l[size_t(n)]), std::abs(r[size_t(n)])});
  std::vector<uint8_t> b;
  PutTag(b, "RIFF");
  Put32(b, 4 + 8 + 18 + 8 + snd.dataBytes);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, 18);
  Put16(b, 1);
  Put16(b, 2);
  Put32(b, kRate);
  Put32(b, kRate * 4);
  Put16(b, 4);
  Put16(b, 16);
  Put16(b, 0);
  PutTag(b, "data");
  Put32(b, snd.dataBytes);
  for (int n = 0; n < frames; ++n) {
    Put16(b, static_cast<uint16_t>(static_cast<int16_t>(l[size_t(n)])));
    Put16(b, static_cast<uint16_t>(static_cast<int16_t>(r[size_t(n)])));
  }
  return b;
}

std::vector<uint8_t> MakeSound(int i, SoundReport& rep) {
  Stereo (*const synths[])(int) = {SynthHum, SynthWind, SynthChime};
  const Sound& snd = kSounds[i];
  return EncodeWave(snd, synths[i](static_cast<int>(snd.dataBytes / 4)), rep);
}

}  // namespace assets
