#include "assets/Png.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace assets {

namespace {

// The table of the reflected polynomial 0xEDB88320, as PNG's CRC uses it.
constexpr std::array<uint32_t, 256> kCrcTable = [] {
  std::array<uint32_t, 256> t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}();

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Bytes of one stored deflate block at most.
constexpr size_t kStoredBlock = 65535;

void PutBig32(std::vector<uint8_t>& b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(uint8_t(v >> shift));
}

void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
  PutBig32(png, uint32_t(data.size()));
  const size_t start = png.size();
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  PutBig32(png, Crc32(png.data() + start, png.size() - start));
}

std::vector<uint8_t> Header(const RgbaImage& im) {
  std::vector<uint8_t> h;
  PutBig32(h, uint32_t(im.w));
  PutBig32(h, uint32_t(im.h));
  h.insert(h.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, filters of type 0..4, no interlace
  return h;
}

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = kCrcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

uint32_t Adler32(const uint8_t* data, size_t size) {
  uint32_t a = 1, b = 0;
  for (size_t i = 0; i < size; ++i) {
    a = (a + data[i]) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

std::vector<uint8_t> EncodePng(const RgbaImage& im) {
  std::vector<uint8_t> raw;
  raw.reserve(size_t(im.h) * (size_t(im.w) * 4 + 1));
  for (int y = 0; y < im.h; ++y) {
    raw.push_back(0);
    for (int x = 0; x < im.w; ++x) {
      const Rgba p = im.px[size_t(y) * size_t(im.w) + size_t(x)];
      raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
    }
  }
  // zlib: deflate with a 32K window, no preset dictionary, check bits so
  // that the header is a multiple of 31; then stored blocks and Adler-32.
  std::vector<uint8_t> z{0x78, 0x01};
  for (size_t at = 0; at < raw.size(); at += kStoredBlock) {
    const size_t n = std::min(kStoredBlock, raw.size() - at);
    z.push_back(at + n == raw.size() ? 1 : 0);  // BFINAL, BTYPE 00
    z.insert(z.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)});
    z.insert(z.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + n));
  }
  PutBig32(z, Adler32(raw.data(), raw.size()));

  std::vector<uint8_t> png(std::begin(kSignature), std::end(kSignature));
  Chunk(png, "IHDR", Header(im));
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", {});
  return png;
}

}  // namespace assets
