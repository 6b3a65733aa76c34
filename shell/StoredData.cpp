/*
 * Pairs the sounds and the picture linked into the program with their sizes and hands them out as
 * spans, without copying the bytes.
 */
#include "shell/StoredData.h"

namespace stored {
extern const uint8_t kWaveO[];
extern const size_t kWaveOSize;
extern const uint8_t kWaveV[];
extern const size_t kWaveVSize;
extern const uint8_t kWaveA[];
extern const size_t kWaveASize;
extern const uint8_t kBlankPicture[];
extern const size_t kBlankPictureSize;
}  // namespace stored

namespace shell {

std::array<WaveItemDescription, scene::kWaveCount> WaveItems() {
  using scene::kWaveNames;
  // The position is the wave index: ApplySoundMode picks sounds by WaveItem, so this order must
  // follow that enum.
  return {{{kWaveNames[scene::kWaveO], {stored::kWaveO, stored::kWaveOSize}},
           {kWaveNames[scene::kWaveV], {stored::kWaveV, stored::kWaveVSize}},
           {kWaveNames[scene::kWaveA], {stored::kWaveA, stored::kWaveASize}}}};
}

std::span<const uint8_t> BlankPicture() {
  return {stored::kBlankPicture, stored::kBlankPictureSize};
}

}  // namespace shell
