// A sound device that says what was asked of it: "stop 1", "loop 0", "once 2",
// in the order of the calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Sound.h"

namespace testing_support {

class RecordingSoundDevice : public dx::ISoundDevice {
 public:
  int CreateBuffer(const dx::TWave& wave) override;
  void Stop(int buffer) override { calls.push_back("stop " + std::to_string(buffer)); }
  void PlayLooped(int buffer) override { calls.push_back("loop " + std::to_string(buffer)); }
  void PlayOnce(int buffer) override { calls.push_back("once " + std::to_string(buffer)); }

  std::vector<std::string> calls;
  int buffers = 0;
};

// A small valid stored sound: RIFF WAVE, PCM, 2 channels, 44100 Hz, 16 bits,
// `frames` sample frames of a quiet square wave.
std::vector<uint8_t> MakeWaveFile(uint32_t frames = 441);
// The same around the given samples, left and right interleaved.
std::vector<uint8_t> MakeWaveFile(const std::vector<int16_t>& interleaved);

}  // namespace testing_support
