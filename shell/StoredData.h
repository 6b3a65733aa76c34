// The main window's stored description beside the scene's tables: the wave
// items and the data kept inside the program.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "scene/SceneTables.h"

namespace shell {

struct WaveItemDescription {
  const char* Name;
  std::span<const uint8_t> Wave;  // a complete RIFF WAVE file
};

// Items 0 to 2 of the wave list: "o", "v", "a".
std::array<WaveItemDescription, scene::kWaveCount> WaveItems();

// The 50x50 black picture of item 13, as a bitmap file.
std::span<const uint8_t> BlankPicture();

}  // namespace shell
