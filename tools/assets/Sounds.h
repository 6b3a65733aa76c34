// The three looping sounds, synthesised from sums of sine waves whose every
// frequency completes whole cycles over the loop.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/SceneTables.h"

namespace assets {

constexpr int kRate = 44100;

// The sounds in the order of the wave items, named as the scene names them.
struct Sound {
  const char* name;
  uint32_t dataBytes;  // the size of the "data" chunk the scene's sounds have
};
inline constexpr Sound kSounds[scene::kWaveCount] = {
    {scene::kWaveNames[scene::kWaveO], 179472},
    {scene::kWaveNames[scene::kWaveV], 177620},
    {scene::kWaveNames[scene::kWaveA], 211724},
};

// Samples of one loop, n = 0 .. frames; the one at n = frames must equal the
// one at 0 when the loop closes without a seam.
struct Stereo {
  std::vector<double> l, r;
};

// "o": a low, slowly breathing drone on 55 Hz.
Stereo SynthHum(int frames);
// "v": a soft whistle near 440 Hz with a 5 Hz vibrato over a bed of wind.
Stereo SynthWind(int frames);
// "a": four bell strikes per loop, C6 E6 G6 D6, over a quiet chord.
Stereo SynthChime(int frames);

struct SoundReport {
  int peak, seamL, seamR, stepL, stepR;
};

// Scales the loop to a peak of -6 dBFS, checks its seam and makes the file.
std::vector<uint8_t> EncodeWave(const Sound& snd, const Stereo& s, SoundReport& rep);

// The file of sound i of kSounds, synthesised, checked and encoded.
std::vector<uint8_t> MakeSound(int i, SoundReport& rep);

}  // namespace assets
