/*
 * Builds bitmap files as byte vectors in memory and moves whole files to and from disk. Both
 * encoders append header fields through Put16 and Put32, then the pixels, so the order of the
 * calls is the file layout. WriteFile and ReadFile report errors through Fail.
 */
#include "assets/Files.h"

#include <fstream>
#include <iterator>

#include "assets/Maths.h"

namespace assets {

// The low byte goes first: 0x1234 becomes 34 12, and bits above the lower 16 are dropped.
void Put16(std::vector<uint8_t>& b, unsigned v) {
  b.push_back(uint8_t(v & 0xFF));
  b.push_back(uint8_t((v >> 8) & 0xFF));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// tag must have at least four characters; its end mark is not written.
void PutTag(std::vector<uint8_t>& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

std::vector<uint8_t> EncodeBmp(const Image& im) {
  // Each row is padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
  uint32_t stride = (uint32_t(im.w) * 3 + 3) & ~3u, size = stride * uint32_t(im.h);
  std::vector<uint8_t> b;
  b.reserve(54 + size);
  b.push_back('B');
  b.push_back('M');
  Put32(b, 54 + size);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, uint32_t(im.w));
  Put32(b, uint32_t(im.h));
  Put16(b, 1);
  Put16(b, 24);
  Put32(b, 0);
  Put32(b, size);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 0);
  Put32(b, 0);
  for (int y = im.h - 1; y >= 0; --y) {
    for (int x = 0; x < im.w; ++x) {
      Rgb p = im.At(x, y);
      b.push_back(p.b);
      b.push_back(p.g);
      b.push_back(p.r);
    }
    for (uint32_t pad = uint32_t(im.w) * 3; pad < stride; ++pad) b.push_back(0);
  }
  return b;
}

std::vector<uint8_t> EncodeBmpWithAlpha(const RgbaImage& im) {
  const uint32_t size = uint32_t(im.w) * uint32_t(im.h) * 4, headers = 14 + 108;
  std::vector<uint8_t> b;
  b.reserve(headers + size);
  b.push_back('B');
  b.push_back('M');
  Put32(b, headers + size);
  Put32(b, 0);
  Put32(b, headers);
  Put32(b, 108);
  Put32(b, uint32_t(im.w));
  Put32(b, uint32_t(im.h));
  Put16(b, 1);
  Put16(b, 32);
  Put32(b, 3);  // BI_BITFIELDS
  Put32(b, size);
  Put32(b, 2835);  // 72 dots an inch
  Put32(b, 2835);
  Put32(b, 0);
  Put32(b, 0);
  // The masks stand for red, green, blue and alpha in a little-endian 32-bit pixel, which is why
  // the loop below writes the bytes as b, g, r, a. Change both together.
  for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) Put32(b, mask);
  PutTag(b, "BGRs");                         // LCS_sRGB, stored little-endian
  // These 48 bytes complete the 108: 40 of basic fields, 16 of masks and 4 of colour space come
  // before them.
  for (int i = 0; i < 12; ++i) Put32(b, 0);  // end points and gamma, unused for sRGB
  for (int y = im.h - 1; y >= 0; --y)
    for (int x = 0; x < im.w; ++x) {
      const Rgba& p = im.px[size_t(y) * size_t(im.w) + size_t(x)];
      b.push_back(p.b);
      b.push_back(p.g);
      b.push_back(p.r);
      b.push_back(p.a);
    }
  return b;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) Fail("cannot write " + path);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!f) Fail("cannot write " + path);
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) Fail("cannot read " + path);
  // The stream-buffer iterators keep whitespace bytes, and an empty file gives an empty vector.
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace assets
