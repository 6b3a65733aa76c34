// ParseWave over hostile stored sounds: every refusal is "Wave is invalid",
// and the chunk walk ends whatever the bytes say.
#include "platform/Wave.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/NamedCases.h"

namespace {

using testing_support::CaseName;
using testing_support::PrintTo;

using Bytes = std::vector<uint8_t>;

// Low byte first, as RIFF files store numbers: 44100, which is 0xAC44, becomes 44 AC.
void Put16(Bytes& v, uint16_t x) {
  v.push_back(uint8_t(x));
  v.push_back(uint8_t(x >> 8));
}
// The low half goes first, so 176400, or 0x0002B110, becomes 10 B1 02 00.
void Put32(Bytes& v, uint32_t x) {
  Put16(v, uint16_t(x));
  Put16(v, uint16_t(x >> 16));
}

// The declared size and the pad byte are kept apart from the body, so that a case can write a
// chunk whose header does not agree with its contents.
struct Chunk {
  std::string id;
  Bytes body;
  std::optional<uint32_t> declaredSize = {};  // else the body's size
  bool pad = true;                            // a pad byte after an odd body
};

// The defaults describe the one format the table accepts, and they agree with each other: 2
// channels of 16 bits make a block of 4 bytes, and 44100 blocks a second make 176400 bytes.
struct Fmt {
  uint16_t tag = 1, channels = 2;
  uint32_t rate = 44100, bytesPerSec = 176400;
  uint16_t blockAlign = 4, bits = 16;
  size_t size = 18;  // 16 without the extra-size field; less cuts it short
};

Bytes FmtBody(const Fmt& f) {
  Bytes b;
  Put16(b, f.tag);
  Put16(b, f.channels);
  Put32(b, f.rate);
  Put32(b, f.bytesPerSec);
  Put16(b, f.blockAlign);
  Put16(b, f.bits);
  Put16(b, 0);
  // The full 18 bytes are written first and then cut, so a size of 16 drops just the extra-size
  // field and a size of 14 drops the bits per sample too.
  b.resize(f.size);
  return b;
}

// A frame is 4 bytes. Multiplying by 7 makes neighbouring bytes differ and repeats only after 256
// bytes, so samples taken from a shifted position do not compare equal.
Bytes Samples(size_t frames) {
  Bytes b;
  for (size_t i = 0; i < frames * 4; ++i) b.push_back(uint8_t(i * 7));
  return b;
}

Bytes Riff(const std::vector<Chunk>& chunks, const char* riff = "RIFF", const char* type = "WAVE") {
  Bytes v(riff, riff + 4);
  // Room for the file's size, which is known only once the chunks have been written.
  Put32(v, 0);
  v.insert(v.end(), type, type + 4);
  for (const Chunk& c : chunks) {
    v.insert(v.end(), c.id.begin(), c.id.end());
    Put32(v, c.declaredSize.value_or(uint32_t(c.body.size())));
    v.insert(v.end(), c.body.begin(), c.body.end());
    // The pad byte follows an odd body but is not counted in the chunk's size, so a reader has to
    // round up to find the next chunk.
    if (c.pad && c.body.size() % 2 == 1) v.push_back(0);
  }
  // The size leaves out the first 8 bytes, the identifier and the size itself. For Valid() the
  // file has 12 + 26 + 40 = 78 bytes, so 70 is stored in bytes 4 to 7.
  const uint32_t riffSize = uint32_t(v.size() - 8);
  for (int i = 0; i < 4; ++i) v[size_t(4 + i)] = uint8_t(riffSize >> (8 * i));
  return v;
}

Chunk FmtChunk(const Fmt& f = {}) { return {"fmt ", FmtBody(f)}; }
Chunk DataChunk(size_t frames = 8) { return {"data", Samples(frames)}; }
// The default of 26 bytes is even and needs no padding; callers pass an odd size to bring the pad
// byte into play.
Chunk ListChunk(size_t size = 26) { return {"LIST", Bytes(size, uint8_t('i'))}; }

Bytes Valid() { return Riff({FmtChunk(), DataChunk()}); }

// wantDataSize is read only for valid files, in bytes, and has to be a multiple of 4 because the
// expected samples are rebuilt from it as whole frames.
struct WaveCase {
  const char* name;
  Bytes file;
  bool valid;
  size_t wantDataSize = 0;
};

class ParseWaveTable : public ::testing::TestWithParam<WaveCase> {};

TEST_P(ParseWaveTable, AcceptsOnlyPcmStereo16At44100) {
  const WaveCase& c = GetParam();
  // A try block is used because the message is checked as well as the type. An exception of
  // another type leaves the test body, and GoogleTest reports it as a failure.
  if (!c.valid) {
    try {
      (void)dx::ParseWave(c.file);
      FAIL() << "accepted";
    } catch (const dx::EWaveError& e) {
      EXPECT_STREQ(e.what(), "Wave is invalid");
    }
    return;
  }
  // The samples point into the file's bytes, so the file has to outlive them. Here it belongs to
  // the test parameter; passing a temporary would leave w.Data dangling.
  const dx::TWave w = dx::ParseWave(c.file);
  EXPECT_EQ(w.Format.FormatTag, 1);
  EXPECT_EQ(w.Format.Channels, 2);
  EXPECT_EQ(w.Format.SamplesPerSec, 44100u);
  EXPECT_EQ(w.Format.BitsPerSample, 16);
  EXPECT_EQ(w.Format.BlockAlign, 4);
  ASSERT_EQ(w.Data.size(), c.wantDataSize);
  // The samples are the data chunk's own bytes, inside the file.
  EXPECT_GE(w.Data.data(), c.file.data());
  EXPECT_LE(w.Data.data() + w.Data.size(), c.file.data() + c.file.size());
  EXPECT_EQ(Bytes(w.Data.begin(), w.Data.end()), Samples(c.wantDataSize / 4));
}

// Only the end is cut off. The sizes in the headers stay as written, so they promise more than the
// file still holds.
Bytes Truncated(Bytes v, size_t size) {
  v.resize(size);
  return v;
}

// Takes a plain function pointer, so the lambdas passed in cannot capture anything.
Fmt With(void (*change)(Fmt&)) {
  Fmt f;
  change(f);
  return f;
}

INSTANTIATE_TEST_SUITE_P(
    Accepted, ParseWaveTable,
    ::testing::Values(
        WaveCase{"Plain", Valid(), true, 32},
        WaveCase{"FmtWithoutExtraSize",
                 Riff({FmtChunk(With([](Fmt& f) { f.size = 16; })), DataChunk()}), true, 32},
        WaveCase{"ListChunkBeforeData", Riff({FmtChunk(), ListChunk(), DataChunk()}), true, 32},
        WaveCase{"ListChunkBeforeFmt", Riff({ListChunk(), FmtChunk(), DataChunk(3)}), true, 12},
        WaveCase{"OddChunkWithPadByte", Riff({FmtChunk(), ListChunk(3), DataChunk()}), true, 32},
        WaveCase{"OddLastChunkWithoutPadByte",
                 Riff({FmtChunk(), DataChunk(), {"junk", Bytes(3, 1), {}, false}}), true, 32},
        WaveCase{"FewBytesAfterLastChunk",
                 [] {
                   Bytes v = Valid();
                   // Five bytes are too few for another 8-byte chunk header, so the walk has to
                   // stop there without refusing the file.
                   v.insert(v.end(), {1, 2, 3, 4, 5});
                   return v;
                 }(),
                 true, 32},
        WaveCase{"EmptyData", Riff({FmtChunk(), DataChunk(0)}), true, 0}),
    CaseName());

// A row here departs from a valid file in one respect where it can, so that a refusal points at
// one check. The sizes are picked close to the limit: 36 is declared over 32 bytes of samples, 12
// + 8 + 18 + 5 ends five bytes into the data chunk's header, and 6 bytes make one and a half
// frames.
INSTANTIATE_TEST_SUITE_P(
    Refused, ParseWaveTable,
    ::testing::Values(
        WaveCase{"Empty", {}, false}, WaveCase{"ShorterThanHeader", Truncated(Valid(), 11), false},
        WaveCase{"HeaderOnly", Truncated(Valid(), 12), false},
        WaveCase{"NotRiff", Riff({FmtChunk(), DataChunk()}, "RIFX"), false},
        WaveCase{"NotWave", Riff({FmtChunk(), DataChunk()}, "RIFF", "WAVX"), false},
        WaveCase{"DataSizePastEnd", Riff({FmtChunk(), {"data", Samples(8), 36}}), false},
        WaveCase{"DataSizeAllOnes", Riff({FmtChunk(), {"data", Samples(8), 0xFFFFFFFF}}), false},
        WaveCase{"FmtSizePastEnd", Riff({{"fmt ", FmtBody({}), 1000}}), false},
        WaveCase{"OtherChunkSizeAllOnes",
                 Riff({{"LIST", Bytes(4), 0xFFFFFFFF}, FmtChunk(), DataChunk()}), false},
        WaveCase{"TruncatedInsideData", Truncated(Valid(), Valid().size() - 1), false},
        WaveCase{"TruncatedInsideChunkHeader", Truncated(Valid(), 12 + 8 + 18 + 5), false},
        WaveCase{"MissingFmt", Riff({DataChunk()}), false},
        WaveCase{"MissingData", Riff({FmtChunk()}), false},
        WaveCase{"MissingDataAfterList", Riff({FmtChunk(), ListChunk()}), false},
        // Without its pad byte the walk lands one byte early and finds no data.
        WaveCase{"OddChunkWithoutPadByte",
                 Riff({FmtChunk(), {"LIST", Bytes(3, 1), {}, false}, DataChunk()}), false},
        WaveCase{"FmtShorterThan16",
                 Riff({FmtChunk(With([](Fmt& f) { f.size = 14; })), DataChunk()}), false},
        // The two bytes after a 14-byte fmt would read as 16 bits per sample.
        WaveCase{"FmtShorterThan16FollowedByLookalike",
                 Riff({FmtChunk(With([](Fmt& f) { f.size = 14; })),
                       {std::string("\x10\0ab", 4), {}},
                       DataChunk()}),
                 false},
        WaveCase{"FmtEmpty", Riff({{"fmt ", {}}, DataChunk()}), false},
        WaveCase{"FloatFormatTag3", Riff({FmtChunk(With([](Fmt& f) { f.tag = 3; })), DataChunk()}),
                 false},
        WaveCase{"OneChannel", Riff({FmtChunk(With([](Fmt& f) { f.channels = 1; })), DataChunk()}),
                 false},
        WaveCase{"Rate22050", Riff({FmtChunk(With([](Fmt& f) { f.rate = 22050; })), DataChunk()}),
                 false},
        WaveCase{"EightBits", Riff({FmtChunk(With([](Fmt& f) { f.bits = 8; })), DataChunk()}),
                 false},
        WaveCase{"BlockAlign2",
                 Riff({FmtChunk(With([](Fmt& f) { f.blockAlign = 2; })), DataChunk()}), false},
        WaveCase{"DataNotWholeFrames", Riff({FmtChunk(), {"data", Bytes(6, 0)}}), false}),
    CaseName());

// Whatever is cut off or changed, the walk ends and either gives samples
// inside the file or refuses with EWaveError; nothing else is thrown.
void ParsesOrRefuses(const Bytes& file, const std::string& what) {
  try {
    const dx::TWave w = dx::ParseWave(file);
    // A failed ASSERT leaves only this helper, so the caller's loop goes on to its next file; the
    // text in what says which one failed.
    ASSERT_GE(w.Data.data(), file.data()) << what;
    ASSERT_LE(w.Data.data() + w.Data.size(), file.data() + file.size()) << what;
  } catch (const dx::EWaveError&) {
  } catch (...) {
    FAIL() << what << ": threw something other than EWaveError";
  }
}

TEST(ParseWaveWalk, EveryTruncationEndsAndOnlyRefuses) {
  const Bytes full = Riff({ListChunk(5), FmtChunk(), DataChunk(4)});
  // The whole file has to be accepted first, otherwise the refusals below would prove nothing
  // about the cuts.
  ASSERT_NO_THROW(dx::ParseWave(full));
  // The file has 12 + 14 + 26 + 24 = 76 bytes and the data chunk comes last, so any cut from 0 to
  // 75 bytes takes something from that chunk and must be refused.
  for (size_t n = 0; n < full.size(); ++n) {
    // Heap copy of exactly n bytes, so the address sanitizer sees any read past it.
    const Bytes cut(full.begin(), full.begin() + std::ptrdiff_t(n));
    ParsesOrRefuses(cut, "truncated to " + std::to_string(n));
    EXPECT_THROW(dx::ParseWave(cut), dx::EWaveError) << "truncated to " << n;
  }
}

// Unlike a cut, a changed byte may leave a valid file, for instance when it is a sample, so
// acceptance is allowed here. The values are extremes plus the old byte with its lowest or highest
// bit flipped; in a size field they give lengths from zero to far past the end.
TEST(ParseWaveWalk, EverySingleByteCorruptionEndsAndOnlyRefuses) {
  const Bytes full = Riff({ListChunk(5), FmtChunk(), DataChunk(4)});
  for (size_t at = 0; at < full.size(); ++at)
    for (int value : {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF, full[at] ^ 0x01, full[at] ^ 0x80}) {
      // A fresh copy for each value keeps the damage to one byte at a time.
      Bytes bad = full;
      bad[at] = uint8_t(value);
      ParsesOrRefuses(bad, "byte " + std::to_string(at) + " = " + std::to_string(value));
    }
}

}  // namespace
