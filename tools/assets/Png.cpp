#include "assets/Png.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

#include "assets/Maths.h"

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

uint32_t GetBig32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 |
         uint32_t(b[at + 3]);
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

RgbaImage DecodePng(const std::vector<uint8_t>& file, const std::string& name) {
  auto need = [&](bool ok, const char* what) {
    if (!ok) Fail(name + ": " + what);
  };
  need(file.size() >= 8 && std::equal(std::begin(kSignature), std::end(kSignature), file.begin()),
       "no PNG signature");
  std::vector<std::string> types;
  std::vector<uint8_t> header, z;
  for (size_t at = 8; at < file.size();) {
    need(at + 12 <= file.size(), "a chunk runs past the end");
    const uint32_t length = GetBig32(file, at);
    need(length <= file.size() - at - 12, "a chunk runs past the end");
    const std::string type(reinterpret_cast<const char*>(file.data()) + at + 4, 4);
    const size_t data = at + 8, end = data + length;
    need(GetBig32(file, end) == Crc32(file.data() + at + 4, length + 4), "a chunk's CRC is wrong");
    types.push_back(type);
    if (type == "IHDR")
      header.assign(file.begin() + std::ptrdiff_t(data), file.begin() + std::ptrdiff_t(end));
    if (type == "IDAT")
      z.insert(z.end(), file.begin() + std::ptrdiff_t(data), file.begin() + std::ptrdiff_t(end));
    at = end + 4;
  }
  need(types == std::vector<std::string>{"IHDR", "IDAT", "IEND"}, "not IHDR, IDAT, IEND");
  RgbaImage im;
  need(header.size() == 13, "IHDR is not 13 bytes");
  im.w = int(GetBig32(header, 0));
  im.h = int(GetBig32(header, 4));
  need(im.w > 0 && im.h > 0 && im.w <= 4096 && im.h <= 4096, "an unexpected size");
  need(
      std::vector<uint8_t>(header.begin() + 8, header.end()) == std::vector<uint8_t>{8, 6, 0, 0, 0},
      "not 8-bit RGBA without interlace");

  const size_t stride = size_t(im.w) * 4 + 1, rawSize = stride * size_t(im.h);
  need(z.size() >= 6 && z[0] == 0x78 && z[1] == 0x01, "not a zlib stream of ours");
  std::vector<uint8_t> raw;
  size_t at = 2;
  for (bool last = false; !last;) {
    need(at + 5 <= z.size() && (z[at] & 0xFE) == 0, "not a stored deflate block");
    last = z[at] & 1;
    const size_t n = size_t(z[at + 1]) | size_t(z[at + 2]) << 8;
    need((size_t(z[at + 3]) | size_t(z[at + 4]) << 8) == (~n & 0xFFFF),
         "a stored block's length check is wrong");
    need(at + 5 + n <= z.size(), "a stored block runs past the end");
    raw.insert(raw.end(), z.begin() + std::ptrdiff_t(at + 5),
               z.begin() + std::ptrdiff_t(at + 5 + n));
    at += 5 + n;
  }
  need(at + 4 == z.size(), "bytes after the zlib stream");
  need(GetBig32(z, at) == Adler32(raw.data(), raw.size()), "the Adler-32 is wrong");
  need(raw.size() == rawSize, "not the size of the picture");
  im.px.resize(size_t(im.w) * size_t(im.h));
  for (int y = 0; y < im.h; ++y) {
    const uint8_t* row = raw.data() + size_t(y) * stride;
    need(row[0] == 0, "a row filter other than none");
    for (int x = 0; x < im.w; ++x) {
      const uint8_t* p = row + 1 + size_t(x) * 4;
      im.px[size_t(y) * size_t(im.w) + size_t(x)] = {p[0], p[1], p[2], p[3]};
    }
  }
  return im;
}

}  // namespace assets
