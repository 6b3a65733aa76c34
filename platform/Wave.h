// Stored sounds: RIFF WAVE files of uncompressed 16-bit stereo PCM at
// 44100 Hz, kept whole inside the program and checked once when the wave list
// makes its sound buffers.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>

namespace dx {

class EWaveError : public std::runtime_error {
 public:
  EWaveError() : std::runtime_error("Wave is invalid") {}
};

struct TWaveFormat {
  uint16_t FormatTag = 0;
  uint16_t Channels = 0;
  uint32_t SamplesPerSec = 0;
  uint32_t AvgBytesPerSec = 0;
  uint16_t BlockAlign = 0;
  uint16_t BitsPerSample = 0;
};

struct TWave {
  TWaveFormat Format;
  // The samples of the "data" chunk, inside the file it was parsed from.
  std::span<const uint8_t> Data;
};

// Walks the chunks of a RIFF WAVE file. Throws EWaveError when the header
// lacks "RIFF" or "WAVE", a chunk runs past the end, the "fmt " or "data"
// chunk is missing, or the format is not PCM 2 x 16 bits at 44100 Hz.
TWave ParseWave(std::span<const uint8_t> file);

}  // namespace dx
