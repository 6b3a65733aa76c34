#include "BmpFixtures.h"

#include <algorithm>
#include <utility>

namespace testing_support {

using dx::TColor;

void Put16(std::vector<uint8_t>& file, size_t at, uint16_t value) {
  file[at] = uint8_t(value);
  file[at + 1] = uint8_t(value >> 8);
}

void Put32(std::vector<uint8_t>& file, size_t at, uint32_t value) {
  for (size_t k = 0; k < 4; ++k) file[at + k] = uint8_t(value >> (8 * k));
}

std::vector<uint8_t> Encode(const Bmp& bmp) {
  const bool core = bmp.infoSize == 12;
  const size_t maskBytes = bmp.infoSize == 40 && bmp.compression == kBiBitfields ? 12 : 0;
  const size_t entry = core ? 3 : 4;
  const size_t paletteAt = 14 + bmp.infoSize + maskBytes;
  const size_t offBits = paletteAt + bmp.palette.size() * entry + bmp.gap.size();

  std::vector<uint8_t> f(offBits);
  f.insert(f.end(), bmp.pixels.begin(), bmp.pixels.end());
  f.insert(f.end(), bmp.trailer.begin(), bmp.trailer.end());
  f[0] = 'B';
  f[1] = 'M';
  Put32(f, 2, uint32_t(f.size()));
  Put32(f, kOffBitsAt, uint32_t(offBits));
  Put32(f, kInfoSizeAt, bmp.infoSize);
  if (core) {
    Put16(f, kCoreWidthAt, uint16_t(bmp.width));
    Put16(f, kCoreHeightAt, uint16_t(bmp.height));
    Put16(f, kCorePlanesAt, 1);
    Put16(f, kCoreBitCountAt, bmp.bitCount);
  } else {
    Put32(f, kWidthAt, uint32_t(bmp.width));
    Put32(f, kHeightAt, uint32_t(bmp.height));
    Put16(f, kPlanesAt, 1);
    Put16(f, kBitCountAt, bmp.bitCount);
    Put32(f, kCompressionAt, bmp.compression);
    Put32(f, 34, uint32_t(bmp.pixels.size()));
    Put32(f, 38, 2835);
    Put32(f, 42, 2835);
    Put32(f, kClrUsedAt, bmp.clrUsed);
  }
  if (bmp.infoSize >= 52 || maskBytes != 0) {
    for (size_t c = 0; c < 3; ++c) Put32(f, kMasksAt + 4 * c, bmp.masks[c]);
  }
  for (size_t k = 0; k < bmp.palette.size(); ++k) {
    const TColor c = bmp.palette[k];
    f[paletteAt + k * entry] = uint8_t(c);
    f[paletteAt + k * entry + 1] = uint8_t(c >> 8);
    f[paletteAt + k * entry + 2] = uint8_t(c >> 16);
  }
  std::copy(bmp.gap.begin(), bmp.gap.end(), f.begin() + std::ptrdiff_t(offBits - bmp.gap.size()));
  return f;
}

std::vector<uint8_t> LargestRle4Picture(uint8_t runColours) {
  Bmp b{.width = 16384,
        .height = 1024,
        .bitCount = 4,
        .compression = kBiRle4,
        .clrUsed = 3,
        .palette = {dx::clBlack, dx::clRed, dx::clLime}};
  std::vector<uint8_t> row;
  for (int left = b.width; left > 0; left -= 255)
    row.insert(row.end(), {uint8_t(std::min(left, 255)), runColours});
  row.insert(row.end(), {0x00, 0x00});
  for (int y = 0; y < b.height; ++y) b.pixels.insert(b.pixels.end(), row.begin(), row.end());
  b.pixels.insert(b.pixels.end(), {0x00, 0x01});
  return Encode(b);
}

dx::TPicture MakePicture(int width, int height, std::vector<TColor> topDown) {
  dx::TPicture p;
  p.Width = width;
  p.Height = height;
  p.Pixels = std::move(topDown);
  return p;
}

namespace {

constexpr TColor K = dx::clBlack;

Sample Make(std::string name, const Bmp& bmp, dx::TPicture picture) {
  return Sample{std::move(name), Encode(bmp), std::move(picture), bmp.trailer.size()};
}

}  // namespace

std::vector<Sample> Samples() {
  std::vector<Sample> all;

  // 24 bits: blue, green, red; rows of 9 bytes padded to 12.
  const dx::TPicture rgb3x2 = MakePicture(3, 2,
                                          {0x123456, 0xABCDEF, 0xFF0000,  //
                                           0x00FF00, 0x0000FF, 0x010203});
  Bmp rgb24{.width = 3, .height = 2};
  rgb24.pixels = {0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x03, 0x02, 0x01, 0, 0, 0,
                  0x56, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x00, 0x00, 0xFF, 0, 0, 0};
  all.push_back(Make("rgb24_bottom_up", rgb24, rgb3x2));

  Bmp rgb24Down = rgb24;
  rgb24Down.height = -2;
  rgb24Down.pixels = {0x56, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x00, 0x00, 0xFF, 0, 0, 0,
                      0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x03, 0x02, 0x01, 0, 0, 0};
  all.push_back(Make("rgb24_top_down", rgb24Down, rgb3x2));
  rgb24Down.infoSize = 124;
  all.push_back(Make("rgb24_top_down_v5_header", rgb24Down, rgb3x2));

  // Fields a reader must not trust: file size, reserved, image size, the
  // densities, a palette size on a 24-bit picture; and bytes after the rows.
  Bmp junk{.width = 1, .height = 1, .clrUsed = 0xFFFFFFFF};
  junk.pixels = {0x56, 0x34, 0x12, 0};
  junk.trailer.assign(100, 0xEE);
  Sample junkSample = Make("rgb24_untrusted_fields", junk, MakePicture(1, 1, {0x123456}));
  Put32(junkSample.file, 2, 0xFFFFFFFF);
  Put32(junkSample.file, 6, 0xDEADBEEF);
  Put32(junkSample.file, 34, 0xFFFFFFFF);
  Put32(junkSample.file, 38, 0x80000000);
  Put32(junkSample.file, 42, 0xFFFFFFFF);
  Put32(junkSample.file, 50, 0xFFFFFFFF);
  all.push_back(std::move(junkSample));

  // 32 bits without bit fields: blue, green, red and a byte that is ignored.
  Bmp rgb32{.width = 2, .height = 2, .bitCount = 32};
  rgb32.pixels = {0x00, 0x00, 0x00, 0x80, 0x0C, 0x0B, 0x0A, 0x00,  //
                  0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
  all.push_back(
      Make("rgb32_bgrx", rgb32, MakePicture(2, 2, {0x123456, 0xFFFFFF, 0x000000, 0x0A0B0C})));

  // 16 bits without bit fields: 5-5-5, the top bit unused; 5-bit values scale
  // so that 31 is 255 and 16 is 132.
  Bmp rgb16{.width = 3, .height = 2, .bitCount = 16};
  rgb16.pixels = {0x00, 0x7C, 0xE0, 0x83, 0x10, 0x42, 0, 0,  //
                  0x1F, 0x00, 0x01, 0x00, 0x00, 0x00, 0, 0};
  all.push_back(Make("rgb16_555", rgb16,
                     MakePicture(3, 2,
                                 {0x0000FF, 0x000008, 0x000000,  //
                                  0xFF0000, 0x00FF00, 0x848484})));

  // 16 bits 5-6-5 with the masks after a 40-byte header, then inside the
  // 52- and 56-byte headers. Green 1 of 63 is 4, 32 of 63 is 130.
  Bmp rgb565{.width = 2, .height = 2, .bitCount = 16, .compression = kBiBitfields};
  rgb565.masks = {0xF800, 0x07E0, 0x001F};
  rgb565.pixels = {0x20, 0x00, 0x10, 0x84, 0x00, 0xF8, 0xE0, 0x07};
  const dx::TPicture pic565 = MakePicture(2, 2, {0xFF0000, 0x00FF00, 0x000400, 0x848284});
  all.push_back(Make("bitfields16_565", rgb565, pic565));
  rgb565.infoSize = 52;
  all.push_back(Make("bitfields16_565_v2_header", rgb565, pic565));
  rgb565.infoSize = 56;
  all.push_back(Make("bitfields16_565_v3_header", rgb565, pic565));

  // A 108-byte header without bit fields: its masks (5-6-5 here) are ignored
  // and the pixel is read as 5-5-5.
  Bmp ignored{.width = 1, .height = 1, .bitCount = 16, .infoSize = 108};
  ignored.masks = {0xF800, 0x07E0, 0x001F};
  ignored.pixels = {0xE0, 0x07, 0, 0};
  all.push_back(Make("rgb16_v4_header_masks_ignored", ignored, MakePicture(1, 1, {0x08FF00})));

  // 32 bits with red in the low byte, masks inside the larger headers.
  Bmp rgbx{.width = 2, .height = 1, .bitCount = 32, .compression = kBiBitfields, .infoSize = 124};
  rgbx.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
  rgbx.pixels = {0xAA, 0xBB, 0xCC, 0xDD, 0x01, 0x02, 0x03, 0x04};
  all.push_back(Make("bitfields32_rgbx_v5_header", rgbx, MakePicture(2, 1, {0xAABBCC, 0x010203})));
  rgbx.infoSize = 108;
  all.push_back(Make("bitfields32_rgbx_v4_header", rgbx, MakePicture(2, 1, {0xAABBCC, 0x010203})));

  // 10-bit channels: 1023 is 255, 512 is 128, 3 is 1.
  Bmp ten{.width = 1, .height = 2, .bitCount = 32, .compression = kBiBitfields};
  ten.masks = {0x3FF00000, 0x000FFC00, 0x000003FF};
  ten.pixels = {0xFF, 0x0F, 0x00, 0x00, 0x00, 0x02, 0xF0, 0x3F};
  all.push_back(Make("bitfields32_10bit", ten, MakePicture(1, 2, {0xFF0080, 0x0001FF})));

  // 1 bit: most significant bit first, bits past the width ignored.
  constexpr TColor L = 0x102030, H = 0xA0B0C0;
  Bmp pal1{.width = 9, .height = 2, .bitCount = 1, .palette = {L, H}};
  pal1.pixels = {0x40, 0x7F, 0, 0, 0xB1, 0xBF, 0, 0};
  all.push_back(Make("pal1_9x2", pal1,
                     MakePicture(9, 2,
                                 {H, L, H, H, L, L, L, H, H,  //
                                  L, H, L, L, L, L, L, L, L})));

  // 4 bits, high nibble first, with a palette of 3: indices 5 and 15 are black.
  Bmp pal4{.width = 3, .height = 2, .bitCount = 4, .clrUsed = 3};
  pal4.palette = {0x111111, 0x222222, 0x333333};
  pal4.pixels = {0x1F, 0x0E, 0, 0, 0x02, 0x5F, 0, 0};
  all.push_back(Make("pal4_short_palette", pal4,
                     MakePicture(3, 2,
                                 {0x111111, 0x333333, K,  //
                                  0x222222, K, 0x111111})));

  // 8 bits, top-down, palette of 2: index 200 is black.
  Bmp pal8{.width = 3, .height = -2, .bitCount = 8, .clrUsed = 2};
  pal8.palette = {0xFEDCBA, 0x00FF7F};
  pal8.pixels = {0x01, 0x00, 0xC8, 0, 0x00, 0x01, 0x01, 0};
  all.push_back(Make("pal8_top_down", pal8,
                     MakePicture(3, 2,
                                 {0x00FF7F, 0xFEDCBA, K,  //
                                  0xFEDCBA, 0x00FF7F, 0x00FF7F})));

  // 8 bits, the full palette, and bytes between the palette and the rows
  // that only the pixel data offset skips.
  Bmp full{.width = 2, .height = 1, .bitCount = 8};
  for (int k = 0; k < 256; ++k)
    full.palette.push_back(dx::RGB(uint8_t(k), uint8_t(255 - k), uint8_t(k / 2)));
  full.gap = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  full.pixels = {0xFF, 0x80, 0, 0};
  all.push_back(Make("pal8_full_palette_gap", full, MakePicture(2, 1, {0xFF007F, 0x807F40})));

  // The 12-byte OS/2 header: 3-byte palette entries, always 2^bits of them.
  Bmp core1{
      .width = 3, .height = 2, .bitCount = 1, .infoSize = 12, .palette = {0xC0FFEE, 0x0BADF0}};
  core1.pixels = {0x60, 0, 0, 0, 0xA0, 0, 0, 0};
  all.push_back(Make("core_pal1", core1,
                     MakePicture(3, 2,
                                 {0x0BADF0, 0xC0FFEE, 0x0BADF0,  //
                                  0xC0FFEE, 0x0BADF0, 0x0BADF0})));
  Bmp core4{.width = 3, .height = 1, .bitCount = 4, .infoSize = 12};
  for (int k = 0; k < 16; ++k) core4.palette.push_back(dx::RGB(uint8_t(k * 16), 0, uint8_t(k)));
  core4.pixels = {0xF1, 0x80, 0, 0};
  all.push_back(Make("core_pal4", core4, MakePicture(3, 1, {0xF0000F, 0x100001, 0x800008})));
  Bmp core8{.width = 2, .height = 1, .bitCount = 8, .infoSize = 12};
  for (int k = 0; k < 256; ++k) core8.palette.push_back(dx::RGB(0, uint8_t(k), uint8_t(255 - k)));
  core8.pixels = {0x00, 0xFE, 0, 0};
  all.push_back(Make("core_pal8", core8, MakePicture(2, 1, {0x0000FF, 0x00FE01})));
  Bmp core24{.width = 2, .height = 1, .infoSize = 12};
  core24.pixels = {0x56, 0x34, 0x12, 0x21, 0x43, 0x65, 0, 0};
  all.push_back(Make("core_rgb24", core24, MakePicture(2, 1, {0x123456, 0x654321})));

  // RLE8, bottom row first: a run and end of line; an absolute run of 3 with
  // its pad byte, a run to the row's end and end of line; a delta, a run and
  // end of bitmap, which leaves the rest black.
  constexpr TColor P0 = 0x101010, P1 = 0xFF0000, P2 = 0x00FF00, P3 = 0x0000FF;
  Bmp rle8{.width = 4, .height = 3, .bitCount = 8, .compression = kBiRle8, .clrUsed = 4};
  rle8.palette = {P0, P1, P2, P3};
  rle8.pixels = {0x03, 0x01, 0x00, 0x00,                                      //
                 0x00, 0x03, 0x02, 0x03, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00,  //
                 0x00, 0x02, 0x01, 0x00, 0x02, 0x03, 0x00, 0x01};
  all.push_back(Make("rle8_runs", rle8,
                     MakePicture(4, 3,
                                 {K, P3, P3, K,    //
                                  P2, P3, P0, P1,  //
                                  P1, P1, P1, K})));

  // A delta that moves up two rows.
  Bmp rle8Up = rle8;
  rle8Up.width = 3;
  rle8Up.pixels = {0x01, 0x02, 0x00, 0x02, 0x01, 0x02, 0x01, 0x03, 0x00, 0x01};
  all.push_back(Make("rle8_delta_up", rle8Up,
                     MakePicture(3, 3,
                                 {K, K, P3,  //
                                  K, K, K,   //
                                  P2, K, K})));

  // RLE4: a run of 5 alternating two indices; an absolute run of 3 (2 bytes,
  // no pad) and a run whose second index lies beyond the palette.
  Bmp rle4{.width = 5, .height = 2, .bitCount = 4, .compression = kBiRle4, .clrUsed = 3};
  rle4.palette = {P3, P2, P1};
  rle4.pixels = {0x05, 0x12, 0x00, 0x00, 0x00, 0x03, 0x20, 0x10, 0x02, 0x0F, 0x00, 0x01};
  all.push_back(Make("rle4_runs", rle4,
                     MakePicture(5, 2,
                                 {P1, P3, P2, P3, K,  //
                                  P2, P1, P2, P1, P2})));

  // RLE4 absolute run of 5: 3 bytes and a pad byte.
  Bmp rle4Pad = rle4;
  rle4Pad.width = 6;
  rle4Pad.height = 1;
  rle4Pad.pixels = {0x00, 0x05, 0x01, 0x21, 0x00, 0x00, 0x01, 0x20, 0x00, 0x01};
  all.push_back(Make("rle4_absolute_padded", rle4Pad, MakePicture(6, 1, {P3, P2, P1, P2, P3, P1})));

  return all;
}

}  // namespace testing_support
