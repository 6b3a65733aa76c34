#include "DisplayMode.h"

#include <algorithm>
#include <cstdint>

namespace dx {

namespace {

std::optional<TDisplayMode> BySize(std::vector<TDisplayMode> modes, int width, int height) {
  // Ascending width, then height; the best refresh rate first within a size.
  std::stable_sort(modes.begin(), modes.end(), [](const TDisplayMode& a, const TDisplayMode& b) {
    if (a.Width != b.Width) return a.Width < b.Width;
    if (a.Height != b.Height) return a.Height < b.Height;
    return a.RefreshRate > b.RefreshRate;
  });
  for (const auto& m : modes)
    if (m.Width == width && m.Height == height) return m;
  for (const auto& m : modes)
    if (m.Width >= width && m.Height >= height &&
        int64_t(m.Width) * height == int64_t(m.Height) * width)
      return m;
  for (const auto& m : modes)
    if (m.Width >= width && m.Height >= height) return m;
  return std::nullopt;
}

}  // namespace

std::optional<TDisplayMode> ChooseDisplayMode(const std::vector<TDisplayMode>& modes, int width,
                                              int height, int bitCount) {
  std::vector<TDisplayMode> wanted;
  std::copy_if(modes.begin(), modes.end(), std::back_inserter(wanted),
               [bitCount](const TDisplayMode& m) { return m.BitCount == bitCount; });
  if (auto mode = BySize(wanted, width, height)) return mode;
  // A display that offers the bit count only in smaller sizes can still show
  // the scene at another depth.
  return BySize(modes, width, height);
}

}  // namespace dx
