// Choice of the full-screen display mode.
#pragma once

#include <optional>
#include <vector>

namespace dx {

struct TDisplayMode {
  int Width = 0;
  int Height = 0;
  int BitCount = 0;
  int RefreshRate = 0;  // Hz, 0 where unknown
  bool operator==(const TDisplayMode&) const = default;
};

// The wanted size at the wanted bit count if offered; else the first mode of
// that bit count, in ascending order of width then height, at least the wanted
// size and of exactly the wanted ratio; else the first such mode of any ratio.
// Where no mode of the bit count is that big, the same size rule is applied
// to the modes of every bit count (the frame is converted when it is
// presented).
// Among modes of one size the highest refresh rate is taken.
std::optional<TDisplayMode> ChooseDisplayMode(const std::vector<TDisplayMode>& modes,
                                              int width = 800, int height = 600, int bitCount = 16);

}  // namespace dx
