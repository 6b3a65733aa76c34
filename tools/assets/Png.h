// PNG files of 8-bit RGBA pixels, written with stored (uncompressed) deflate
// blocks, so that they need no compressor: the zlib stream's Adler-32 and the
// chunks' CRC-32 are our own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace assets {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(Rgba, Rgba) = default;
};

struct RgbaImage {
  int w = 0, h = 0;
  std::vector<Rgba> px;  // rows from the top
};

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t Adler32(const uint8_t* data, size_t size);

// IHDR (8-bit RGBA, no interlace), one IDAT, IEND; every row filtered with
// type 0 (none).
std::vector<uint8_t> EncodePng(const RgbaImage& im);

}  // namespace assets
