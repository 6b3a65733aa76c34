/*
 * Numbers the recording device's buffers from 0 and builds WAVE files in memory, writing each
 * number low byte first whatever the host's byte order.
 */
#include "support/RecordingSoundDevice.h"

namespace testing_support {

int RecordingSoundDevice::CreateBuffer(const dx::TWave&) { return buffers++; }

namespace {
void Put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
  Put16(v, uint16_t(x));
  Put16(v, uint16_t(x >> 16));
}
void PutTag(std::vector<uint8_t>& v, const char* tag) {
  for (int i = 0; i < 4; ++i) v.push_back(uint8_t(tag[i]));
}
}  // namespace

std::vector<uint8_t> MakeWaveFile(const std::vector<int16_t>& interleaved) {
  std::vector<uint8_t> v;
  // A frame is two samples of two bytes. An odd last sample is left out here and in the loop
  // below: 5 samples give 5 / 2 * 4 = 8 bytes.
  const uint32_t dataSize = uint32_t(interleaved.size() / 2 * 4);
  PutTag(v, "RIFF");
  // Counts what follows this field: the WAVE tag, the fmt header and its 18 bytes, the data header
  // and the samples. 441 frames give 38 + 1764 = 1802.
  Put32(v, 4 + 8 + 18 + 8 + dataSize);
  PutTag(v, "WAVE");
  PutTag(v, "fmt ");
  Put32(v, 18);
  Put16(v, 1);
  Put16(v, 2);
  Put32(v, 44100);
  Put32(v, 176400);
  Put16(v, 4);
  Put16(v, 16);
  Put16(v, 0);
  PutTag(v, "data");
  Put32(v, dataSize);
  for (size_t i = 0; i + 1 < interleaved.size(); i += 2) {
    Put16(v, uint16_t(interleaved[i]));
    Put16(v, uint16_t(interleaved[i + 1]));
  }
  return v;
}

std::vector<uint8_t> MakeWaveFile(uint32_t frames) {
  std::vector<int16_t> samples;
  for (uint32_t i = 0; i < frames; ++i) {
    // The sign changes every 50 frames, so a period is 100 frames, or 441 Hz.
    const int16_t s = (i / 50) % 2 ? 3000 : -3000;
    samples.push_back(s);
    samples.push_back(s);
  }
  return MakeWaveFile(samples);
}

}  // namespace testing_support
