// The bitmap reader: every variant it accepts decodes to the right pixels, and
// every file it refuses gives the message of the rule in Bitmap.cpp (missing
// bytes: read error; bytes present but refused: not valid).
#include "platform/Bitmap.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/BmpFixtures.h"
#include "support/HostileFiles.h"
#include "support/NamedCases.h"
#include "support/TempDir.h"

namespace {

using testing_support::CaseName;
using testing_support::PrintTo;

namespace fs = std::filesystem;
using dx::TColor;
using dx::TPicture;
using testing_support::Bmp;
using testing_support::Put16;
using testing_support::Put32;
using testing_support::Sample;
using testing_support::Samples;
namespace bmp = testing_support;

// One value for each way a decode may end. The case tables below state the value they expect, and
// Decode turns the call into one.
enum class Result { Picture, ReadError, NotValid };

// Case tables name their rows; the names become the test names.

std::ostream& operator<<(std::ostream& os, Result r) {
  // gtest prints this text when an EXPECT_EQ on two results fails, so a mismatch shows the message
  // and not a bare enumerator.
  switch (r) {
    case Result::Picture:
      return os << "a picture";
    case Result::ReadError:
      return os << "\"Stream read error\"";
    case Result::NotValid:
      return os << "\"Bitmap image is not valid\"";
  }
  return os;
}

// Anything but a picture or the two decoding exceptions escapes and fails the
// test.
Result Decode(std::span<const uint8_t> file) {
  // Both the exception type and its text are checked here, so each test that compares a Result
  // also covers the message.
  try {
    const TPicture p = dx::DecodeBitmap(file);
    // These are EXPECT and not ASSERT because ASSERT needs a function returning void. A picture
    // with a wrong size is reported and still counts as Picture.
    EXPECT_GT(p.Width, 0);
    EXPECT_GT(p.Height, 0);
    EXPECT_EQ(p.Pixels.size(), size_t(p.Width) * size_t(p.Height));
    return Result::Picture;
  } catch (const dx::EReadError& e) {
    EXPECT_STREQ(e.what(), dx::kStreamReadError);
    return Result::ReadError;
  } catch (const dx::EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), dx::kBitmapNotValid);
    return Result::NotValid;
  }
}

// Built at the first call and kept for the whole run, so the references SampleNamed hands out stay
// valid.
const std::vector<Sample>& AllSamples() {
  static const std::vector<Sample> samples = Samples();
  return samples;
}

// The first sample of that name wins. An unknown name fails the test but still returns a real
// sample, so callers need no check; this relies on the list not being empty.
const Sample& SampleNamed(const std::string& name) {
  for (const Sample& s : AllSamples()) {
    if (s.name == name) return s;
  }
  ADD_FAILURE() << "no sample " << name;
  return AllSamples().front();
}

// Colours are compared as six hex digits so that a failure reads as RRGGBB: blue 0x0000FF gives
// "0000FF". The buffer has room for the eight digits a 32-bit value can need.
std::string Hex(TColor c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06X", unsigned(c));
  return buf;
}

// The sizes are asserted first because the loop reads both pictures with the bounds of the wanted
// one. A failed ASSERT leaves only this helper, not the test that called it. Pixels use EXPECT, so
// each one that differs is listed.
void ExpectSamePicture(const TPicture& got, const TPicture& want) {
  ASSERT_EQ(got.Width, want.Width);
  ASSERT_EQ(got.Height, want.Height);
  ASSERT_EQ(got.Pixels.size(), want.Pixels.size());
  for (int y = 0; y < want.Height; ++y) {
    for (int x = 0; x < want.Width; ++x) {
      EXPECT_EQ(Hex(got.At(x, y)), Hex(want.At(x, y))) << "pixel (" << x << ", " << y << ")";
    }
  }
}

// ---------------------------------------------------------------------------
// Accepted variants

class BitmapVariant : public ::testing::TestWithParam<Sample> {};

TEST_P(BitmapVariant, DecodesToItsPixels) {
  ExpectSamePicture(dx::DecodeBitmap(GetParam().file), GetParam().picture);
}

// Whatever byte the file is cut after, the bytes that follow were needed. The
// header is read whole before it is judged and the palette before the pixel
// offset, so no prefix of a good file meets a refused value first.
TEST_P(BitmapVariant, EveryStrictPrefixIsAReadError) {
  const std::vector<uint8_t>& file = GetParam().file;
  // Trailing bytes are those a sample carries after the last one the decoder needs, so a cut among
  // them still gives a picture. For a 78-byte file with none, each n from 0 to 77 is a read error;
  // with 2 trailing bytes, 76 and 77 would be pictures.
  const size_t needed = file.size() - GetParam().trailing;
  for (size_t n = 0; n < file.size(); ++n) {
    const Result want = n < needed ? Result::ReadError : Result::Picture;
    EXPECT_EQ(Decode(std::span(file).first(n)), want) << "first " << n << " of " << file.size();
  }
}

// Each sample gives two tests, one for its pixels and one for its prefixes.
INSTANTIATE_TEST_SUITE_P(Samples, BitmapVariant, ::testing::ValuesIn(Samples()), CaseName());

// ---------------------------------------------------------------------------
// Refused headers, offsets and palettes

struct Poke {
  // Byte offset from the start of the file.
  size_t at;
  int bytes;  // 2 or 4
  // Only the low 16 bits are written when bytes is 2.
  uint32_t value;
};

// One refused, truncated or just accepted file, described as a good sample with some header fields
// overwritten. As the rest of the sample is good, the result can be traced to those fields.
struct HostileCase {
  const char* name;
  // Looked up by SampleNamed, so it must match a sample's name exactly.
  const char* sample;
  // Applied in order. The cases on the pixel count need two, as width and height must change
  // together.
  std::vector<Poke> pokes;
  Result want;
};

class BitmapHostileHeader : public ::testing::TestWithParam<HostileCase> {};

TEST_P(BitmapHostileHeader, GivesItsMessage) {
  // A copy, since the sample itself is shared by the other tests and must stay as it is.
  std::vector<uint8_t> file = SampleNamed(GetParam().sample).file;
  for (const Poke& p : GetParam().pokes) {
    if (p.bytes == 2) {
      Put16(file, p.at, uint16_t(p.value));
    } else {
      Put32(file, p.at, p.value);
    }
  }
  EXPECT_EQ(Decode(file), GetParam().want);
}

using bmp::kBitCountAt;
using bmp::kClrUsedAt;
using bmp::kCompressionAt;
using bmp::kCoreBitCountAt;
using bmp::kCoreHeightAt;
using bmp::kCorePlanesAt;
using bmp::kCoreWidthAt;
using bmp::kHeightAt;
using bmp::kInfoSizeAt;
using bmp::kMasksAt;
using bmp::kOffBitsAt;
using bmp::kPlanesAt;
using bmp::kSignatureAt;
using bmp::kWidthAt;
constexpr Result kRead = Result::ReadError;
constexpr Result kInvalid = Result::NotValid;
// The bit pattern of the smallest 32-bit signed number. It matters most as a height: a negative
// height means rows stored top-down, and the negation of this one does not fit in 32 signed bits.
constexpr uint32_t kIntMin = 0x80000000;

// "rgb24_bottom_up" is 3 by 2 at 24 bits: 54 bytes of headers, 24 of rows.
const char* const kRgb = "rgb24_bottom_up";
const char* const kPal8 = "pal8_top_down";  // palette of 2 from 54 to 62
// The offset cases below take this file as 92 bytes long.
const char* const kRle = "rle8_runs";
const char* const kMasked = "bitfields16_565";  // masks from 54 to 66
// The 12-byte core header follows the 14-byte file header and ends at 26. Two palette entries of 3
// bytes come next, up to 32.
const char* const kCore = "core_pal1";

// The field is stored low byte first, so 'B' | ('A' << 8), which is 0x4142, puts the letters in
// the file as B, A. The second case has the two right letters in the wrong order.
INSTANTIATE_TEST_SUITE_P(
    Signature, BitmapHostileHeader,
    ::testing::Values(HostileCase{"BA", kRgb, {{kSignatureAt, 2, 'B' | ('A' << 8)}}, kInvalid},
                      HostileCase{"MB", kRgb, {{kSignatureAt, 2, 'M' | ('B' << 8)}}, kInvalid},
                      HostileCase{"Zero", kRgb, {{kSignatureAt, 2, 0}}, kInvalid}),
    CaseName());

// 39 and 41 stand on either side of the accepted 40, and 11 is just below the 12 of the core
// header. An unknown size is refused for its value alone: SizeMax also runs past the end of the
// file, yet it must give "not valid" and not a read error. The accepted 108 needs 14 + 108 = 122
// bytes of a file that has 78, which is a read error.
INSTANTIATE_TEST_SUITE_P(
    InfoHeaderSize, BitmapHostileHeader,
    ::testing::Values(HostileCase{"Size0", kRgb, {{kInfoSizeAt, 4, 0}}, kInvalid},
                      HostileCase{"Size11", kRgb, {{kInfoSizeAt, 4, 11}}, kInvalid},
                      HostileCase{"Size39", kRgb, {{kInfoSizeAt, 4, 39}}, kInvalid},
                      HostileCase{"Size41", kRgb, {{kInfoSizeAt, 4, 41}}, kInvalid},
                      HostileCase{"Size66", kRgb, {{kInfoSizeAt, 4, 66}}, kInvalid},
                      HostileCase{"SizeMax", kRgb, {{kInfoSizeAt, 4, 0xFFFFFFFF}}, kInvalid},
                      // Accepted sizes whose header runs past the end of a 78-byte file.
                      HostileCase{"Size108LongerThanFile", kRgb, {{kInfoSizeAt, 4, 108}}, kRead},
                      HostileCase{"Size124LongerThanFile", kRgb, {{kInfoSizeAt, 4, 124}}, kRead}),
    CaseName());

// The permitted bit counts depend on the header kind: 16 and 32 are good in the longer headers, as
// the bit-field samples show, but refused in a core header.
INSTANTIATE_TEST_SUITE_P(
    BitCount, BitmapHostileHeader,
    ::testing::Values(HostileCase{"Bits0", kRgb, {{kBitCountAt, 2, 0}}, kInvalid},
                      HostileCase{"Bits3", kRgb, {{kBitCountAt, 2, 3}}, kInvalid},
                      HostileCase{"Bits7", kRgb, {{kBitCountAt, 2, 7}}, kInvalid},
                      HostileCase{"Bits48", kRgb, {{kBitCountAt, 2, 48}}, kInvalid},
                      HostileCase{"Bits64", kRgb, {{kBitCountAt, 2, 64}}, kInvalid},
                      HostileCase{"Bits30000", kRgb, {{kBitCountAt, 2, 30000}}, kInvalid},
                      HostileCase{"CoreBits16", kCore, {{kCoreBitCountAt, 2, 16}}, kInvalid},
                      HostileCase{"CoreBits32", kCore, {{kCoreBitCountAt, 2, 32}}, kInvalid},
                      HostileCase{"CoreBits2", kCore, {{kCoreBitCountAt, 2, 2}}, kInvalid}),
    CaseName());

// The only plane count a bitmap may state is 1, so its two neighbours are tried in both header
// kinds, where the field stands at different offsets.
INSTANTIATE_TEST_SUITE_P(
    Planes, BitmapHostileHeader,
    ::testing::Values(HostileCase{"Planes0", kRgb, {{kPlanesAt, 2, 0}}, kInvalid},
                      HostileCase{"Planes2", kRgb, {{kPlanesAt, 2, 2}}, kInvalid},
                      HostileCase{"CorePlanes0", kCore, {{kCorePlanesAt, 2, 0}}, kInvalid},
                      HostileCase{"CorePlanes2", kCore, {{kCorePlanesAt, 2, 2}}, kInvalid}),
    CaseName());

// From Rle8On24Bits on, the compression is one the reader accepts elsewhere, and what is refused
// is its combination with the bit count or, in the last case, with top-down rows. Rle8On4Bits gets
// there the other way round, by keeping the compression and changing the bit count.
INSTANTIATE_TEST_SUITE_P(
    Compression, BitmapHostileHeader,
    ::testing::Values(
        HostileCase{"Jpeg", kRgb, {{kCompressionAt, 4, 4}}, kInvalid},
        HostileCase{"Png", kRgb, {{kCompressionAt, 4, 5}}, kInvalid},
        HostileCase{"AlphaBitfields", kMasked, {{kCompressionAt, 4, 6}}, kInvalid},
        HostileCase{"Cmyk", kRgb, {{kCompressionAt, 4, 11}}, kInvalid},
        HostileCase{"Max", kRgb, {{kCompressionAt, 4, 0xFFFFFFFF}}, kInvalid},
        HostileCase{"Rle8On24Bits", kRgb, {{kCompressionAt, 4, bmp::kBiRle8}}, kInvalid},
        HostileCase{"Rle4On8Bits", kPal8, {{kCompressionAt, 4, bmp::kBiRle4}}, kInvalid},
        HostileCase{"Rle8On4Bits", kRle, {{kBitCountAt, 2, 4}}, kInvalid},
        HostileCase{"BitfieldsOn24Bits", kRgb, {{kCompressionAt, 4, bmp::kBiBitfields}}, kInvalid},
        HostileCase{"BitfieldsOn8Bits", kPal8, {{kCompressionAt, 4, bmp::kBiBitfields}}, kInvalid},
        HostileCase{"RleTopDown", kRle, {{kHeightAt, 4, uint32_t(-3)}}, kInvalid}),
    CaseName());

// A side may reach 16384 and the whole picture 4096 * 4096 = 16777216 pixels; 16384 * 1024 is the
// same count, while 4097 * 4097 = 16785409 is over. Rows are padded to 4 bytes, so 3 pixels of 24
// bits take 12 bytes, and the two rows take all 24 there are. A width of 4 would still take 12,
// which is why the last case uses 5: 15 bytes padded to 16, or 32 for two rows.
INSTANTIATE_TEST_SUITE_P(
    Size, BitmapHostileHeader,
    ::testing::Values(
        HostileCase{"Width0", kRgb, {{kWidthAt, 4, 0}}, kInvalid},
        HostileCase{"WidthMinus1", kRgb, {{kWidthAt, 4, uint32_t(-1)}}, kInvalid},
        HostileCase{"WidthMinus3", kRgb, {{kWidthAt, 4, uint32_t(-3)}}, kInvalid},
        HostileCase{"WidthIntMin", kRgb, {{kWidthAt, 4, kIntMin}}, kInvalid},
        HostileCase{"WidthIntMax", kRgb, {{kWidthAt, 4, 0x7FFFFFFF}}, kInvalid},
        HostileCase{"Width16385", kRgb, {{kWidthAt, 4, 16385}}, kInvalid},
        HostileCase{"Height0", kRgb, {{kHeightAt, 4, 0}}, kInvalid},
        HostileCase{"HeightIntMin", kRgb, {{kHeightAt, 4, kIntMin}}, kInvalid},
        HostileCase{"HeightIntMax", kRgb, {{kHeightAt, 4, 0x7FFFFFFF}}, kInvalid},
        HostileCase{"Height16385", kRgb, {{kHeightAt, 4, 16385}}, kInvalid},
        HostileCase{"HeightMinus16385", kRgb, {{kHeightAt, 4, uint32_t(-16385)}}, kInvalid},
        HostileCase{"CoreWidth0", kCore, {{kCoreWidthAt, 2, 0}}, kInvalid},
        HostileCase{"CoreHeight0", kCore, {{kCoreHeightAt, 2, 0}}, kInvalid},
        HostileCase{"CoreWidth65535", kCore, {{kCoreWidthAt, 2, 65535}}, kInvalid},
        // Within the caps the size is allowed, and the rows are then missing.
        HostileCase{"Width16384", kRgb, {{kWidthAt, 4, 16384}}, kRead},
        HostileCase{"Height16384TopDown", kRgb, {{kHeightAt, 4, uint32_t(-16384)}}, kRead},
        HostileCase{"Pixels16MExactly", kRgb, {{kWidthAt, 4, 4096}, {kHeightAt, 4, 4096}}, kRead},
        HostileCase{"Pixels16MWide", kRgb, {{kWidthAt, 4, 16384}, {kHeightAt, 4, 1024}}, kRead},
        HostileCase{"PixelsOver16M", kRgb, {{kWidthAt, 4, 4097}, {kHeightAt, 4, 4097}}, kInvalid},
        HostileCase{
            "PixelsOver16MWide", kRgb, {{kWidthAt, 4, 16384}, {kHeightAt, 4, 1025}}, kInvalid},
        HostileCase{"OneRowTooMany", kRgb, {{kHeightAt, 4, 3}}, kRead},
        HostileCase{"OnePixelWiderNeedsMoreRowBytes", kRgb, {{kWidthAt, 4, 5}}, kRead}),
    CaseName());

// An offset that points back into the headers, masks or palette is a refused value, while one too
// far on only makes bytes go missing. With the rows due at 54, an offset of 53 is not valid, and
// 55 leaves 23 of the 24 row bytes, a read error. The core palette runs from 26 to 32, so 29 falls
// between its two entries.
INSTANTIATE_TEST_SUITE_P(
    PixelOffset, BitmapHostileHeader,
    ::testing::Values(HostileCase{"Zero", kRgb, {{kOffBitsAt, 4, 0}}, kInvalid},
                      HostileCase{"InFileHeader", kRgb, {{kOffBitsAt, 4, 10}}, kInvalid},
                      HostileCase{"InInfoHeader", kRgb, {{kOffBitsAt, 4, 20}}, kInvalid},
                      HostileCase{"LastHeaderByte", kRgb, {{kOffBitsAt, 4, 53}}, kInvalid},
                      HostileCase{"InPalette", kPal8, {{kOffBitsAt, 4, 58}}, kInvalid},
                      HostileCase{
                          "RightAfterHeaderBeforeMasks", kMasked, {{kOffBitsAt, 4, 54}}, kInvalid},
                      HostileCase{"InMasks", kMasked, {{kOffBitsAt, 4, 62}}, kInvalid},
                      HostileCase{"CoreInPalette", kCore, {{kOffBitsAt, 4, 29}}, kInvalid},
                      HostileCase{"OneLateLosesLastByte", kRgb, {{kOffBitsAt, 4, 55}}, kRead},
                      HostileCase{"AtEndOfFile", kRgb, {{kOffBitsAt, 4, 78}}, kRead},
                      HostileCase{"PastEndOfFile", kRgb, {{kOffBitsAt, 4, 79}}, kRead},
                      HostileCase{"Max", kRgb, {{kOffBitsAt, 4, 0xFFFFFFFF}}, kRead},
                      HostileCase{"RleAtEndOfFile", kRle, {{kOffBitsAt, 4, 92}}, kRead},
                      HostileCase{"RlePastEndOfFile", kRle, {{kOffBitsAt, 4, 0xFFFFFFF0}}, kRead}),
    CaseName());

// Entries take 4 bytes from 54 on. 200 of them would end at 854, and a count of 0 stands for the
// full 256, ending at 1078; both are past the end of the file. Three entries end at 66: those
// bytes exist, but the pixel offset is 62, so the file is refused. A count above what the bit
// count can index, such as 3 for 1 bit or 17 for 4 bits, is refused whatever the file holds.
INSTANTIATE_TEST_SUITE_P(
    Palette, BitmapHostileHeader,
    ::testing::Values(
        // The palette is read before the offset is judged.
        HostileCase{"PastEndOfFile", kPal8, {{kClrUsedAt, 4, 200}}, kRead},
        HostileCase{"FullPalettePastEndOfFile", kPal8, {{kClrUsedAt, 4, 0}}, kRead},
        HostileCase{"LongerThanOffsetAllows", kPal8, {{kClrUsedAt, 4, 3}}, kInvalid},
        HostileCase{"MoreThan256", kPal8, {{kClrUsedAt, 4, 257}}, kInvalid},
        HostileCase{"Max", kPal8, {{kClrUsedAt, 4, 0xFFFFFFFF}}, kInvalid},
        HostileCase{"ThreeFor1Bit", "pal1_9x2", {{kClrUsedAt, 4, 3}}, kInvalid},
        HostileCase{"SeventeenFor4Bits", "pal4_short_palette", {{kClrUsedAt, 4, 17}}, kInvalid}),
    CaseName());

// Each mask must be one unbroken run of bits inside the pixel. 0xF400 has a gap at bit 11, 0x1F800
// reaches bit 16 of a 16-bit pixel, and 0x001F0000 is unbroken but lies wholly above it. With 32
// bits a single top bit and all 32 bits are both good, the latter even though it overlaps the
// other two masks.
INSTANTIATE_TEST_SUITE_P(
    Masks, BitmapHostileHeader,
    ::testing::Values(
        HostileCase{"RedZero", kMasked, {{kMasksAt, 4, 0}}, kInvalid},
        HostileCase{"GreenZero", kMasked, {{kMasksAt + 4, 4, 0}}, kInvalid},
        HostileCase{"BlueZero", kMasked, {{kMasksAt + 8, 4, 0}}, kInvalid},
        HostileCase{"RedWithAHole", kMasked, {{kMasksAt, 4, 0xF400}}, kInvalid},
        HostileCase{"GreenTwoRuns", kMasked, {{kMasksAt + 4, 4, 0x0101}}, kInvalid},
        HostileCase{"RedPast16Bits", kMasked, {{kMasksAt, 4, 0x1F800}}, kInvalid},
        HostileCase{"BlueAbove16Bits", kMasked, {{kMasksAt + 8, 4, 0x001F0000}}, kInvalid},
        HostileCase{"TopBit32", "bitfields32_10bit", {{kMasksAt, 4, 0x80000000}}, Result::Picture},
        HostileCase{"All32Bits", "bitfields32_10bit", {{kMasksAt, 4, 0xFFFFFFFF}}, Result::Picture},
        HostileCase{"HoleIn32Bits", "bitfields32_10bit", {{kMasksAt, 4, 0x80000001}}, kInvalid},
        HostileCase{"V5RedZero", "bitfields32_rgbx_v5_header", {{kMasksAt, 4, 0}}, kInvalid}),
    CaseName());

// ---------------------------------------------------------------------------
// Channel scaling of bit-field pixels

struct MaskCase {
  const char* name;
  int bits;
  // Red, green, blue, the order in which the file stores them.
  std::array<uint32_t, 3> masks;
  // The stored pixel value; the 16-bit cases use only its low half.
  uint32_t pixel;
  TColor want;
};

class BitmapMaskScaling : public ::testing::TestWithParam<MaskCase> {};

TEST_P(BitmapMaskScaling, ScalesEachChannelTo8Bits) {
  const MaskCase& c = GetParam();
  Bmp b{.width = 1, .height = 1, .bitCount = uint16_t(c.bits), .compression = bmp::kBiBitfields};
  b.masks = c.masks;
  // Low byte first, as in the file. For a 16-bit pixel the upper two bytes are zero and serve as
  // the padding that brings the row to 4 bytes.
  b.pixels = {uint8_t(c.pixel), uint8_t(c.pixel >> 8), uint8_t(c.pixel >> 16),
              uint8_t(c.pixel >> 24)};
  EXPECT_EQ(Hex(dx::DecodeBitmap(bmp::Encode(b)).At(0, 0)), Hex(c.want));
}

// The wanted values are value * 255 / largest value, rounded to the nearest. A five-bit 1 gives
// 255 / 31 = 8.2, so 8. The six-bit 0x0400 holds 32, and 32 * 255 / 63 = 129.5 becomes 130, or
// 0x82. In FourBitChannels the top four bits belong to no mask and must not count. For a channel
// of all 32 bits the product by 255 no longer fits in 32 bits, which the two WholeWord cases would
// show.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapMaskScaling,
    ::testing::Values(
        MaskCase{"FiveBitMaxIs255", 16, {0x7C00, 0x03E0, 0x001F}, 0x7FFF, 0xFFFFFF},
        MaskCase{"FiveBitOneIs8", 16, {0x7C00, 0x03E0, 0x001F}, 0x0421, 0x080808},
        MaskCase{"SixBitMaxIs255", 16, {0xF800, 0x07E0, 0x001F}, 0x07E0, 0x00FF00},
        MaskCase{"SixBitHalfRoundsUp", 16, {0xF800, 0x07E0, 0x001F}, 0x0400, 0x008200},
        MaskCase{"OneBitChannels", 16, {0x8000, 0x0001, 0x0002}, 0x8002, 0xFF00FF},
        MaskCase{"FourBitChannels", 16, {0x0F00, 0x00F0, 0x000F}, 0xF8F1, 0x88FF11},
        MaskCase{
            "EightBitIsUnchanged", 32, {0x00FF0000, 0x0000FF00, 0x000000FF}, 0xFF7F8001, 0x7F8001},
        MaskCase{
            "WholeWordChannel", 32, {0xFFFFFFFF, 0x0000FF00, 0x000000FF}, 0xFFFFFFFF, 0xFFFFFF},
        MaskCase{
            "WholeWordChannelHalf", 32, {0xFFFFFFFF, 0x0000FF00, 0x000000FF}, 0x80000000, 0x800000},
        MaskCase{
            "SixteenBitChannel", 32, {0xFFFF0000, 0x0000FF00, 0x000000FF}, 0x01010000, 0x010000}),
    CaseName());

// ---------------------------------------------------------------------------
// RLE streams that leave the picture, end early, or are just inside

// The pixels of the 4 by 2 picture below, top row first.
constexpr TColor kB = 0x0000FF, kG = 0x00FF00, k0 = dx::clBlack;

struct RleCase {
  const char* name;
  int bits;  // 8 or 4
  // The codes alone; the test puts the headers and the palette before them.
  std::vector<uint8_t> stream;
  Result want;
  // For a picture, its pixels top-down where the case gives them.
  std::vector<TColor> pixels = {};
};

class BitmapRleStream : public ::testing::TestWithParam<RleCase> {};

// A 4 by 2 picture with a palette of 2: blue, lime.
TEST_P(BitmapRleStream, GivesItsResult) {
  const RleCase& c = GetParam();
  Bmp b{.width = 4,
        .height = 2,
        .bitCount = uint16_t(c.bits),
        .compression = c.bits == 8 ? bmp::kBiRle8 : bmp::kBiRle4};
  // Neither colour is black, so a pixel the stream never wrote, which stays black, can be told
  // from one written with index 0.
  b.palette = {kB, kG};
  b.clrUsed = 2;
  b.pixels = c.stream;
  const std::vector<uint8_t> file = bmp::Encode(b);
  // ASSERT, because the second decode below has no handler of its own and must run only on a file
  // that gave what the case wants.
  ASSERT_EQ(Decode(file), c.want);
  if (!c.pixels.empty()) {
    EXPECT_EQ(dx::DecodeBitmap(file).Pixels, c.pixels);
  }
}

// Codes are pairs: a count and an index, or 0 followed by 0 for end of line, 1 for end of bitmap,
// 2 for a move by the next two bytes, and 3 or more for that many literal indexes. The first row
// is the bottom one. In CutRunThenNextRow, 06 00 fills the bottom row with four blues and drops
// two, 00 00 goes up, and 02 01 writes two limes. A move may end on the edges, at 4 and 2, but a
// pixel written above the top row is refused.
INSTANTIATE_TEST_SUITE_P(
    Rle8, BitmapRleStream,
    ::testing::Values(
        // Runs past the row's end are cut there; the cursor stays at the end.
        RleCase{"RunPastRowEndIsCut",
                8,
                {0x05, 0x01, 0x00, 0x01},
                Result::Picture,
                {k0, k0, k0, k0, kG, kG, kG, kG}},
        RleCase{"RunAfterFullRowWritesNothing",
                8,
                {0x04, 0x01, 0x01, 0x00, 0x00, 0x01},
                Result::Picture,
                {k0, k0, k0, k0, kG, kG, kG, kG}},
        RleCase{"CutRunThenNextRow",
                8,
                {0x06, 0x00, 0x00, 0x00, 0x02, 0x01, 0x00, 0x01},
                Result::Picture,
                {kG, kG, k0, k0, kB, kB, kB, kB}},
        RleCase{"AbsolutePastRowEndIsCut",
                8,
                {0x00, 0x05, 1, 0, 1, 0, 1, 0, 0x00, 0x01},
                Result::Picture,
                {k0, k0, k0, k0, kG, kB, kG, kB}},
        RleCase{"AbsoluteAfterPartRowIsCut",
                8,
                {0x02, 0x01, 0x00, 0x03, 0, 0, 0, 0, 0x00, 0x01},
                Result::Picture,
                {k0, k0, k0, k0, kG, kG, kB, kB}},
        // Cut runs that are then short of bytes.
        RleCase{"CutRunThenTruncated", 8, {0x05, 0x01}, kRead},
        RleCase{"CutAbsoluteMissingData", 8, {0x00, 0x05, 1, 1, 1, 1}, kRead},
        RleCase{"RunAboveTopRow", 8, {0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x01}, kInvalid},
        RleCase{
            "EndOfLineAboveTopRow", 8, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}, kInvalid},
        RleCase{"AbsoluteAboveTopRow",
                8,
                {0x00, 0x02, 0x00, 0x02, 0x00, 0x03, 1, 1, 1, 0, 0x00, 0x01},
                kInvalid},
        RleCase{"DeltaPastRightEdge", 8, {0x00, 0x02, 0x05, 0x00, 0x00, 0x01}, kInvalid},
        RleCase{"DeltaPastTop", 8, {0x00, 0x02, 0x00, 0x03, 0x00, 0x01}, kInvalid},
        RleCase{"DeltaFarOut", 8, {0x00, 0x02, 0xFF, 0xFF, 0x00, 0x01}, kInvalid},
        RleCase{"RunAfterDeltaToTopEdge",
                8,
                {0x00, 0x02, 0x00, 0x02, 0x01, 0x01, 0x00, 0x01},
                kInvalid},
        // Refused values win over missing bytes met later.
        RleCase{"DeltaPastRightEdgeThenTruncated", 8, {0x00, 0x02, 0x05, 0x00}, kInvalid},
        RleCase{"Empty", 8, {}, kRead}, RleCase{"OneByte", 8, {0x00}, kRead},
        RleCase{"NoEndOfBitmap", 8, {0x04, 0x01, 0x00, 0x00, 0x04, 0x00}, kRead},
        RleCase{
            "EndsAfterLastEndOfLine", 8, {0x04, 0x01, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00}, kRead},
        RleCase{"TruncatedDelta", 8, {0x00, 0x02, 0x01}, kRead},
        RleCase{"AbsoluteMissingData", 8, {0x00, 0x03, 0x01, 0x01}, kRead},
        // Without the pad byte the run's end would read as end of bitmap.
        RleCase{"AbsolutePadIsNotACode", 8, {0x00, 0x03, 0x01, 0x01, 0x01, 0x00, 0x01}, kRead},
        // Just inside.
        RleCase{"FullRowsThenEnd",
                8,
                {0x04, 0x01, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x01},
                Result::Picture},
        RleCase{
            "DeltaToFarCornerThenEnd", 8, {0x00, 0x02, 0x04, 0x02, 0x00, 0x01}, Result::Picture},
        RleCase{"EndOfBitmapAtOnce", 8, {0x00, 0x01}, Result::Picture},
        RleCase{"BytesAfterEndOfBitmapIgnored", 8, {0x00, 0x01, 0x05, 0x05}, Result::Picture}),
    CaseName());

// One byte holds two pixels, the high four bits first. The run 05 01 alternates indexes 0 and 1,
// and its fifth pixel is cut. Five literal pixels take the three bytes 11 01 10, that is 1, 1, 0,
// 1, 1, and a pad byte brings them to an even count; skipping too few bytes after the cut would
// read the pad as a code.
INSTANTIATE_TEST_SUITE_P(
    Rle4, BitmapRleStream,
    ::testing::Values(
        // A run's two colours alternate up to the row's end.
        RleCase{"RunPastRowEndIsCut",
                4,
                {0x05, 0x01, 0x00, 0x01},
                Result::Picture,
                {k0, k0, k0, k0, kB, kG, kB, kG}},
        RleCase{"AbsolutePastRowEndIsCut",
                4,
                {0x00, 0x05, 0x11, 0x01, 0x10, 0x00, 0x00, 0x01},
                Result::Picture,
                {k0, k0, k0, k0, kG, kG, kB, kG}},
        RleCase{"RunAboveTopRow", 4, {0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x01}, kInvalid},
        RleCase{"DeltaPastRightEdge", 4, {0x00, 0x02, 0x05, 0x00, 0x00, 0x01}, kInvalid},
        RleCase{"DeltaPastTop", 4, {0x00, 0x02, 0x00, 0x03, 0x00, 0x01}, kInvalid},
        RleCase{"AbsoluteMissingData", 4, {0x00, 0x04, 0x11}, kRead},
        // 3 pixels fill 2 bytes: no pad, so the next code follows at once.
        RleCase{
            "AbsoluteOfThreeHasNoPad", 4, {0x00, 0x03, 0x11, 0x10, 0x00, 0x01}, Result::Picture},
        RleCase{
            "AbsoluteOfFourNeedsNoPad", 4, {0x00, 0x04, 0x11, 0x11, 0x00, 0x01}, Result::Picture}),
    CaseName());

// ---------------------------------------------------------------------------
// RLE pictures must be justified by their stream above 64K pixels

struct RleSizeCase {
  const char* name;
  int width, height;
  // Each adds two bytes to the stream and writes no pixel.
  int endOfLines;  // before the end of bitmap
  Result want;
};

class BitmapRleSize : public ::testing::TestWithParam<RleSizeCase> {};

// A tiny file may declare a huge picture, and with RLE the missing pixels are no error in
// themselves. The length of the stream therefore has to limit the size.
TEST_P(BitmapRleSize, RefusesPicturesTheStreamCannotJustify) {
  const RleSizeCase& c = GetParam();
  Bmp b{.width = c.width,
        .height = c.height,
        .bitCount = 8,
        .compression = bmp::kBiRle8,
        .clrUsed = 1,
        .palette = {0xFFFFFF}};
  // The counts in the table stay below the picture's height, so no end of line leaves the picture
  // and the size rule alone decides the result.
  for (int k = 0; k < c.endOfLines; ++k) b.pixels.insert(b.pixels.end(), {0x00, 0x00});
  b.pixels.insert(b.pixels.end(), {0x00, 0x01});
  const std::vector<uint8_t> file = bmp::Encode(b);
  ASSERT_EQ(Decode(file), c.want);
  if (c.want == Result::Picture) {
    const TPicture p = dx::DecodeBitmap(file);
    // No pixel was written and the only palette colour is white, so black in both corners shows
    // that untouched pixels do not take palette entry 0.
    EXPECT_EQ(p.At(0, 0), dx::clBlack);
    EXPECT_EQ(p.At(c.width - 1, c.height - 1), dx::clBlack);
  }
}

// 256 * 256 = 65536 pixels pass with any stream, and one column more does not. The stream has 2
// bytes per end of line and 2 for the end of bitmap: 62 give 126 bytes and 63 give 128. For 131072
// pixels the accepted 128 bytes are one for every 1024 pixels. The last case has 2048 bytes for
// 16777216 pixels, far too few at that rate.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapRleSize,
    ::testing::Values(RleSizeCase{"At64KFromTwoBytes", 256, 256, 0, Result::Picture},
                      RleSizeCase{"Over64KFromTwoBytes", 257, 256, 0, kInvalid},
                      RleSizeCase{"128KFrom126Bytes", 512, 256, 62, kInvalid},
                      RleSizeCase{"128KFrom128Bytes", 512, 256, 63, Result::Picture},
                      RleSizeCase{"CapFrom2KBytes", 16384, 1024, 1023, kInvalid}),
    CaseName());

// ---------------------------------------------------------------------------
// Loading from a file named as in the picture table

class BitmapFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of this test's own: ctest runs each case in a process of its
    // own, side by side, and under the sanitizers their addresses repeat.
    made_ = std::make_unique<testing_support::TempDir>("bitmap_test");
    dir_ = made_->Path();
    // Folder.bmp is a directory on purpose: a name that exists but holds no file to read.
    fs::create_directories(dir_ / "Data1" / "Folder.bmp");
    // Saved before the change, as TearDown has to return there. The working directory belongs to
    // the whole process, and the names under test are relative to it.
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    // The process leaves the folder before the object that owns it is released.
    fs::current_path(old_);
    made_.reset();
  }
  // The path uses forward slashes and is relative to the folder SetUp entered. An existing file is
  // replaced, and the stream is closed on return, so a load that follows sees all the bytes.
  static void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  std::unique_ptr<testing_support::TempDir> made_;  // dir_, from SetUp to TearDown
  fs::path dir_, old_;
};

TEST_F(BitmapFile, OpensBackslashNamesBelowTheWorkingDirectory) {
  const Sample& s = SampleNamed(kRgb);
  Write("Data1/Ok.bmp", s.file);
  // On this platform a backslash is an ordinary character in a file name, so the load succeeds
  // only if the reader turns it into a folder separator.
  ExpectSamePicture(dx::LoadBitmapFile("Data1\\Ok.bmp"), s.picture);
}

TEST_F(BitmapFile, ReadsFilesLargerThanOneChunk) {
  // 300 by 300 at 24 bits: 270000 bytes of rows.
  Bmp b{.width = 300, .height = 300};
  // 300 pixels of 3 bytes make 900, already a multiple of 4, so the rows have no padding.
  b.pixels.assign(900 * 300, 0);
  b.pixels[0] = 0x33;                // bottom left, blue
  // The last byte of the rows, 269999. The last row in the file is the top one, and a pixel is
  // stored blue, green, red.
  b.pixels[900 * 299 + 899] = 0x44;  // top right, red
  Write("Data1/Big.bmp", bmp::Encode(b));
  const TPicture p = dx::LoadBitmapFile("Data1\\Big.bmp");
  EXPECT_EQ(Hex(p.At(0, 299)), "000033");
  EXPECT_EQ(Hex(p.At(299, 0)), "440000");
}

struct FileCase {
  const char* name;
  const char* tableName;         // as written in the picture table
  std::vector<uint8_t> content;  // written to Data1/File.bmp
  // The whole message. An open error repeats the name as the table writes it, with its
  // backslashes.
  const char* want;
};

// The folder comes from BitmapFile and GetParam from the interface class. TestWithParam would
// bring in a second Test base.
class BitmapFileError : public BitmapFile, public ::testing::WithParamInterface<FileCase> {};

TEST_P(BitmapFileError, GivesItsMessage) {
  const FileCase& c = GetParam();
  Write("Data1/File.bmp", c.content);
  try {
    dx::LoadBitmapFile(c.tableName);
    ADD_FAILURE() << "decoded";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), c.want);
    // The handler takes the common base class, so the type is checked apart: it must be
    // EFOpenError exactly when the message is the one about opening.
    const bool openError = dynamic_cast<const dx::EFOpenError*>(&e) != nullptr;
    EXPECT_EQ(openError, std::string(c.want).starts_with("Cannot open file "));
  }
}

// The characters without a terminating zero.
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The good file without its last byte, 77 of 78, so that only the end of the last row is missing.
std::vector<uint8_t> Truncated() {
  std::vector<uint8_t> f = SampleNamed(kRgb).file;
  f.pop_back();
  return f;
}

// The text of NotABitmap is 26 bytes long, enough for the 14-byte file header, so its wrong
// signature is met before any byte is missing. An empty file can be opened, which makes it a read
// error and not an open error.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapFileError,
    ::testing::Values(
        FileCase{"MissingFile", "Data1\\Missing.bmp", {}, "Cannot open file Data1\\Missing.bmp"},
        FileCase{"MissingFolder", "Nowhere\\File.bmp", {}, "Cannot open file Nowhere\\File.bmp"},
        FileCase{"Folder", "Data1\\Folder.bmp", {}, "Cannot open file Data1\\Folder.bmp"},
        FileCase{"NotABitmap", "Data1\\File.bmp", Bytes("GIF89a not a bitmap at all"),
                 "Bitmap image is not valid"},
        FileCase{"Truncated", "Data1\\File.bmp", Truncated(), "Stream read error"},
        FileCase{"Empty", "Data1\\File.bmp", {}, "Stream read error"}),
    CaseName());

// ---------------------------------------------------------------------------
// Hostile files where a picture belongs: each gives its message at once,
// reads no more of the file than its header declares, and takes no more
// memory than the picture it declares

using testing_support::HostileFile;
using testing_support::Outcome;

// A figure of /proc/self/status in kB.
long StatusKb(const std::string& field) {
  std::ifstream in("/proc/self/status");
  // A line looks like "VmHWM:   1234 kB". The colon is part of the match so that a longer field
  // name with the same beginning is passed over; stol skips the blanks and stops before the unit.
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  // The field is not there.
  return -1;
}

// The bytes this process has read through system calls so far (rchar), and
// the length of the text that told it, which counts in the next figure only.
struct ReadSoFar {
  uint64_t bytes = 0;
  uint64_t own = 0;
};
ReadSoFar BytesRead() {
  std::ifstream in("/proc/self/io");
  // The kernel makes this text before the read that fetches it is counted. Its length is therefore
  // not in the figure it shows but is in the next one, which is why it is kept.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(text);
  // The text is a list of pairs, a key with its colon and a number.
  for (std::string key; fields >> key;) {
    uint64_t value = 0;
    fields >> value;
    if (key == "rchar:") return {value, text.size()};
  }
  ADD_FAILURE() << "no rchar in /proc/self/io";
  return {};
}

struct Loaded {
  Outcome outcome;
  std::string message;
  // Stays 0 when the file was refused.
  size_t pixels = 0;
};

// Runs on a thread of its own in the test below. The expected exceptions become values here, and
// any other one travels through the future and fails the test at get().
Loaded Load(const std::string& name) {
  try {
    const TPicture p = dx::LoadBitmapFile(name);
    return {Outcome::Picture, "", p.Pixels.size()};
  } catch (const dx::EFOpenError& e) {
    return {Outcome::OpenError, e.what()};
  } catch (const dx::EReadError& e) {
    return {Outcome::ReadError, e.what()};
  } catch (const dx::EInvalidGraphic& e) {
    return {Outcome::NotValid, e.what()};
  }
}

class BitmapHostileFile : public BitmapFile, public ::testing::WithParamInterface<HostileFile> {};

TEST_P(BitmapHostileFile, GivesItsMessageReadingOnlyWhatItsHeaderDeclares) {
  const HostileFile& h = GetParam();
  Write("Data1/File.bmp", SampleNamed(kRgb).file);
  // Turns the good file into the hostile one and gives the number of bytes loading it should read,
  // or nothing where it cannot be made.
  const std::optional<uint64_t> needed = h.make("Data1/File.bmp");
  if (!needed) GTEST_SKIP() << h.name << " cannot be made on this machine";
  // VmHWM is the peak of the resident memory and only ever rises, so the growth over the load
  // bounds what the load took. It is read before the byte counter, or the reading of this figure
  // would count as well.
  const long peakBefore = StatusKb("VmHWM");
  const ReadSoFar before = BytesRead();
  // A separate thread lets the test notice a load that never returns. The counters are those of
  // the whole process, so the bytes read there are included.
  auto loading = std::async(std::launch::async, [] { return Load("Data1\\File.bmp"); });
  if (loading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    // Opening a FIFO that waits for a writer: become one, so that the test ends.
    const int fd = open("Data1/File.bmp", O_WRONLY | O_NONBLOCK);
    // With a writer present, the blocked open returns, and closing at once gives the reader an end
    // of file. Without this, get() below would wait forever. O_NONBLOCK keeps this open from
    // waiting in its turn when nobody is reading.
    if (fd >= 0) close(fd);
    ADD_FAILURE() << "loading blocked";
  }
  const Loaded got = loading.get();
  // Taken straight after the load, before anything else in the test reads a file.
  const ReadSoFar after = BytesRead();

  EXPECT_EQ(got.outcome, h.outcome) << got.message;
  switch (h.outcome) {
    case Outcome::Picture:
      EXPECT_GT(got.pixels, 0u);
      break;
    case Outcome::OpenError:
      EXPECT_EQ(got.message, "Cannot open file Data1\\File.bmp");
      break;
    case Outcome::ReadError:
      EXPECT_EQ(got.message, dx::kStreamReadError);
      break;
    case Outcome::NotValid:
      EXPECT_EQ(got.message, dx::kBitmapNotValid);
      break;
  }
  // With 5000 bytes counted before, a text of 100 and a load of 78, the counter afterwards shows
  // 5178, and 5178 - 5000 - 100 = 78. The comparison is exact, so reading ahead past what is
  // needed fails too.
  EXPECT_EQ(after.bytes - before.bytes - before.own, *needed) << "bytes read";
  // The picture, and some room for the read buffer and the allocator.
  const long grownKb = StatusKb("VmHWM") - peakBefore;
  // Both sides are in kB, and the allowance is 16 MB on top of the picture.
  EXPECT_LT(grownKb, long(h.pictureBytes / 1024) + 16 * 1024) << "kB more at the peak";
}

INSTANTIATE_TEST_SUITE_P(Files, BitmapHostileFile,
                         ::testing::ValuesIn(testing_support::HostileFiles()), CaseName());

TEST_F(BitmapFile, AGoodPictureFollowedByGigabytesIsThatPicture) {
  const Sample& s = SampleNamed("rle4_runs");
  Write("Data1/Long.bmp", s.file);
  // Growing a file this way adds zeros, which a file system with sparse files need not store. The
  // decoder must stop at the end-of-bitmap code and leave them unread.
  fs::resize_file("Data1/Long.bmp", testing_support::kSparseLength);
  ExpectSamePicture(dx::LoadBitmapFile("Data1\\Long.bmp"), s.picture);
}

// The file becomes shorter between opening and reading: what is missing is
// missing, as if it had never been there, and nothing waits for it.
TEST_F(BitmapFile, AFileCutShortAfterItWasOpenedIsAReadError) {
  // One picture with plain rows and one with RLE, since the two are read by different code.
  for (const char* name : {kRgb, kRle}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t>& good = SampleNamed(name).file;
    Write("Data1/Cut.bmp", good);
    dx::BitmapFile file("Data1/Cut.bmp", "Cannot open file Data1\\Cut.bmp");
    fs::resize_file("Data1/Cut.bmp", good.size() - 3);
    // The size is the one found at opening and does not follow the file, so the decoder has to
    // notice the missing bytes when a read comes up short.
    EXPECT_EQ(file.Size(), good.size());
    EXPECT_THROW(dx::DecodeBitmap(file), dx::EReadError);
  }
}

// Pictures whose rows and whose RLE runs cross the reader's 4 KB blocks,
// every pixel checked: a piece that straddles a block is whole.
TEST_F(BitmapFile, PiecesAcrossReadBlocksArriveWhole) {
  // 24 bits, 301 pixels a row: 904 bytes, so rows start all over a block.
  Bmp rows{.width = 301, .height = 40};
  // 8-bit RLE, one absolute run of 255 and an end-of-line a row: 260 bytes.
  Bmp rle{.width = 255, .height = 40, .bitCount = 8, .compression = bmp::kBiRle8};
  // Index i is the grey with i in all three channels, so a wrong index shows as a wrong colour:
  // index 5 is 0x050505.
  for (int i = 0; i < 256; ++i) rle.palette.push_back(TColor(i * 0x010101));
  std::vector<TColor> rowsTopDown(301 * 40), rleTopDown(255 * 40);
  for (int fileRow = 0; fileRow < 40; ++fileRow) {
    // The file starts with the bottom row: file row 0 is y = 39, and file row 39 is y = 0.
    const int y = 39 - fileRow;
    for (int x = 0; x < 301; ++x) {
      // The values wrap at 256. Neighbouring pixels differ, so a piece that arrives shifted or
      // twice cannot pass for the right one.
      const uint8_t b = uint8_t(x + 7 * y), g = uint8_t(x * 3), r = uint8_t(y);
      rows.pixels.insert(rows.pixels.end(), {b, g, r});
      rowsTopDown[size_t(y * 301 + x)] = dx::RGB(r, g, b);
    }
    // 301 * 3 = 903, so one byte pads the row to 904.
    rows.pixels.push_back(0);
    rle.pixels.insert(rle.pixels.end(), {0x00, 0xFF});
    for (int x = 0; x < 255; ++x) {
      const uint8_t index = uint8_t(x + y);
      rle.pixels.push_back(index);
      rleTopDown[size_t(y * 255 + x)] = TColor(index * 0x010101u);
    }
    // The first zero pads the 255 literal bytes to an even count, and the other two are the end of
    // line.
    rle.pixels.insert(rle.pixels.end(), {0x00, 0x00, 0x00});
  }
  // The 40th end of line has moved the cursor to the top edge, which is allowed as long as no
  // pixel follows; the end of bitmap comes next.
  rle.pixels.insert(rle.pixels.end(), {0x00, 0x01});
  Write("Data1/Rows.bmp", bmp::Encode(rows));
  Write("Data1/Rle.bmp", bmp::Encode(rle));
  // Makes sure the stream really spans block borders: 40 rows of 260 bytes and the final 2 are
  // 10402 bytes, more than two blocks even without the headers.
  ASSERT_GT(fs::file_size("Data1/Rle.bmp"), 2u * 4096);
  ExpectSamePicture(dx::LoadBitmapFile("Data1\\Rows.bmp"),
                    testing_support::MakePicture(301, 40, rowsTopDown));
  ExpectSamePicture(dx::LoadBitmapFile("Data1\\Rle.bmp"),
                    testing_support::MakePicture(255, 40, rleTopDown));
}

}  // namespace
