#include "Wave.h"

#include <cstring>
#include <optional>

namespace dx {

namespace {

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

TWave ParseWave(std::span<const uint8_t> file) {
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
      std::memcmp(file.data() + 8, "WAVE", 4) != 0)
    throw EWaveError();
  std::optional<TWaveFormat> format;
  std::optional<std::span<const uint8_t>> data;
  // Every step moves at least 8 bytes on, so the walk ends.
  size_t at = 12;
  while (file.size() - at >= 8) {
    const uint8_t* chunk = file.data() + at;
    const uint64_t size = Le32(chunk + 4);
    const size_t body = at + 8;
    if (size > file.size() - body) throw EWaveError();
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16) throw EWaveError();
      const uint8_t* f = file.data() + body;
      format =
          TWaveFormat{Le16(f), Le16(f + 2), Le32(f + 4), Le32(f + 8), Le16(f + 12), Le16(f + 14)};
    } else if (std::memcmp(chunk, "data", 4) == 0 && !data) {
      data = file.subspan(body, size_t(size));
    }
    // Chunks are padded to an even size; a missing pad byte at the very end is
    // tolerated.
    at = body + size_t(size) + (size & 1);
    if (at > file.size()) at = file.size();
  }
  if (!format || !data) throw EWaveError();
  const TWaveFormat& f = *format;
  if (f.FormatTag != 1 || f.Channels != 2 || f.SamplesPerSec != 44100 || f.BitsPerSample != 16 ||
      f.BlockAlign != 4 || data->size() % 4 != 0)
    throw EWaveError();
  return {f, *data};
}

}  // namespace dx
