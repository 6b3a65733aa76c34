// Windows bitmap files made in code for the bitmap reader's tests and as seeds
// for its fuzzer. The writer only lays out headers and palette; pixel data is
// given as stored, so a test spells out the bytes it means.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Surface16.h"

namespace testing_support {

inline constexpr uint32_t kBiRgb = 0;
inline constexpr uint32_t kBiRle8 = 1;
inline constexpr uint32_t kBiRle4 = 2;
inline constexpr uint32_t kBiBitfields = 3;

// Where the fields lie in a file, for corrupting one at a time. The info
// header fields are those of a header of 40 bytes or more.
inline constexpr size_t kSignatureAt = 0;
inline constexpr size_t kOffBitsAt = 10;
inline constexpr size_t kInfoSizeAt = 14;
inline constexpr size_t kWidthAt = 18;
inline constexpr size_t kHeightAt = 22;
inline constexpr size_t kPlanesAt = 26;
inline constexpr size_t kBitCountAt = 28;
inline constexpr size_t kCompressionAt = 30;
inline constexpr size_t kClrUsedAt = 46;
// The three masks after a 40-byte header, or inside a larger one.
inline constexpr size_t kMasksAt = 54;
// In a 12-byte core header.
inline constexpr size_t kCoreWidthAt = 18;
inline constexpr size_t kCoreHeightAt = 20;
inline constexpr size_t kCorePlanesAt = 22;
inline constexpr size_t kCoreBitCountAt = 24;

struct Bmp {
  int32_t width = 1;
  int32_t height = 1;  // negative: rows stored top-down
  uint16_t bitCount = 24;
  uint32_t compression = kBiRgb;
  uint32_t infoSize = 40;
  uint32_t clrUsed = 0;
  // Written as blue, green, red and, after a header of 40 bytes or more, a 0.
  std::vector<dx::TColor> palette{};
  // Red, green, blue. After a 40-byte header only with bit fields; inside a
  // larger header always (so a test can show they are ignored without them).
  std::array<uint32_t, 3> masks{};
  // Bytes between the palette and the pixel data.
  std::vector<uint8_t> gap{};
  // Pixel data exactly as stored.
  std::vector<uint8_t> pixels{};
  // Bytes after the pixel data.
  std::vector<uint8_t> trailer{};
};

// The whole file; bfOffBits points just past the gap, bfSize is the length.
std::vector<uint8_t> Encode(const Bmp& bmp);

void Put16(std::vector<uint8_t>& file, size_t at, uint16_t value);
void Put32(std::vector<uint8_t>& file, size_t at, uint32_t value);

// The largest picture the reader takes, 16384 by 1024, as RLE4 of 135 KB:
// every row runs of 255 pixels of red and lime in turn (`runColours` 0x12;
// 0x11 gives red only), palette black, red, lime.
std::vector<uint8_t> LargestRle4Picture(uint8_t runColours = 0x12);

// A picture given top-down, one colour a pixel.
dx::TPicture MakePicture(int width, int height, std::vector<dx::TColor> topDown);

// A small file of each kind the reader accepts, with the picture it holds.
struct Sample {
  std::string name;
  std::vector<uint8_t> file;
  dx::TPicture picture;
  // Bytes at the end of the file that the picture does not need.
  size_t trailing = 0;
};
std::vector<Sample> Samples();

}  // namespace testing_support
