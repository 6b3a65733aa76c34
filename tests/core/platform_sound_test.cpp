// The wave list against a device that records what it was asked.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Sound.h"
#include "support/NamedCases.h"
#include "support/RecordingSoundDevice.h"

namespace {

using testing_support::CaseName;
using testing_support::PrintTo;

using testing_support::MakeWaveFile;
using testing_support::RecordingSoundDevice;
using Calls = std::vector<std::string>;

// Three stored sounds "o", "v", "a" with buffers 0, 1 and 2, as in the scene.
struct WaveListFixture {
  // The files and `device` must stay declared before `sound`: building `sound` calls MakeDevice,
  // which writes `device`. If `device` came later, its own initializer would run afterwards and
  // set the pointer back to null.
  std::vector<uint8_t> o = MakeWaveFile(441), v = MakeWaveFile(300), a = MakeWaveFile(500);
  RecordingSoundDevice* device = nullptr;
  dx::TDXSound sound;
  dx::TDXWaveList list{sound};

  // `list` is built on `sound` before the body runs, so the body only has to add the items and
  // make the buffers. The item order fixes the numbers in the recorded calls: "v" is added second,
  // so its calls read "stop 1" and "loop 1".
  explicit WaveListFixture(bool withDevice) : sound(MakeDevice(withDevice)) {
    list.Items.emplace_back("o", o);
    list.Items.emplace_back("v", v);
    list.Items.emplace_back("a", a);
    list.MakeBuffers();
  }
  // Ownership goes to the caller, here `sound`, and `device` keeps a plain pointer for reading the
  // record. Without a device that pointer stays null, so a test built with `false` must not touch
  // it.
  std::unique_ptr<dx::ISoundDevice> MakeDevice(bool withDevice) {
    if (!withDevice) return nullptr;
    auto d = std::make_unique<RecordingSoundDevice>();
    device = d.get();
    return d;
  }
};

// `looped` is read for SetLooped alone, which is why the Play rows leave it out.
struct WaveOp {
  enum { SetLooped, Play } kind;
  int item;
  bool looped = false;
};

// `want` is the complete record, so an extra call fails the case as surely as a missing one.
// `wantLooped` needs an entry for each of the three items, since the test indexes it from 0 to 2.
struct WaveCase {
  const char* name;
  std::vector<WaveOp> ops;
  Calls want;
  std::vector<bool> wantLooped;
};

class WaveListSemantics : public ::testing::TestWithParam<WaveCase> {};

TEST_P(WaveListSemantics, AsksTheDevice) {
  const WaveCase& c = GetParam();
  WaveListFixture f(true);
  ASSERT_EQ(f.device->buffers, 3);
  for (const WaveOp& op : c.ops) {
    if (op.kind == WaveOp::SetLooped)
      f.list[op.item].SetLooped(op.looped);
    else
      f.list[op.item].Play();
  }
  EXPECT_EQ(f.device->calls, c.want);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(f.list[i].Looped(), c.wantLooped[size_t(i)]) << "item " << i;
}

// Short names for the table rows. A Set that changes the value asks for a stop and starts nothing;
// the sound is heard again only through Play. In ModeOneThenModeTwo the five operations therefore
// give five calls: stop 1, loop 1, stop 0, stop 1, loop 0.
constexpr auto Set = WaveOp::SetLooped;
constexpr auto Play = WaveOp::Play;

INSTANTIATE_TEST_SUITE_P(
    Table, WaveListSemantics,
    ::testing::Values(
        WaveCase{"SameValueDoesNothing",
                 {{Set, 0, false}, {Set, 1, false}, {Set, 2, false}},
                 {},
                 {false, false, false}},
        WaveCase{
            "DifferentValueStopsThenStores", {{Set, 1, true}}, {"stop 1"}, {false, true, false}},
        WaveCase{"SameValueAgainKeepsLooping",
                 {{Set, 1, true}, {Play, 1}, {Set, 1, true}},
                 {"stop 1", "loop 1"},
                 {false, true, false}},
        WaveCase{"PlayLoopedLoops",
                 {{Set, 2, true}, {Play, 2}},
                 {"stop 2", "loop 2"},
                 {false, false, true}},
        WaveCase{"PlayAgainRestartsLoop",
                 {{Set, 0, true}, {Play, 0}, {Play, 0}},
                 {"stop 0", "loop 0", "loop 0"},
                 {true, false, false}},
        WaveCase{"PlayNotLoopedOnce", {{Play, 0}}, {"once 0"}, {false, false, false}},
        WaveCase{"ClearingLoopStopsIt",
                 {{Set, 0, true}, {Play, 0}, {Set, 0, false}},
                 {"stop 0", "loop 0", "stop 0"},
                 {false, false, false}},
        // Stage 5 to stage 4: "v" loops, then "o" takes over.
        WaveCase{"ModeOneThenModeTwo",
                 {{Set, 1, true}, {Play, 1}, {Set, 0, true}, {Set, 1, false}, {Play, 0}},
                 {"stop 1", "loop 1", "stop 0", "stop 1", "loop 0"},
                 {true, false, false}},
        // Mode 0 with nothing playing: nothing asked.
        WaveCase{"ModeZeroWhenSilentAsksNothing",
                 {{Set, 0, false}, {Set, 1, false}, {Set, 2, false}},
                 {},
                 {false, false, false}}),
    CaseName());

// Both settings of the flag and both kinds of Play run with a null device, and the flag must still
// end as it was last set.
TEST(WaveListSemantics, NoDeviceDoesNothingAndDoesNotFail) {
  WaveListFixture f(false);
  ASSERT_EQ(f.sound.Device(), nullptr);
  f.list[1].SetLooped(true);
  f.list[1].Play();
  f.list[0].Play();
  f.list[1].SetLooped(false);
  EXPECT_FALSE(f.list[1].Looped());
}

TEST(WaveListSemantics, RestoreFillsOneBufferAnItem) {
  WaveListFixture f(true);
  EXPECT_EQ(f.device->buffers, 3);
  EXPECT_TRUE(f.device->calls.empty());  // nothing plays before it is asked to
  EXPECT_EQ(f.list[2].Name, "a");
  // Three items make 2 the last valid index, so 3 is the first one that the bounds check has to
  // refuse.
  EXPECT_THROW(f.list[3], std::out_of_range);
}

struct BadSound {
  const char* name;
  std::vector<uint8_t> bytes;
};

class WaveListRestore : public ::testing::TestWithParam<BadSound> {};

TEST_P(WaveListRestore, RefusesStoredSoundWithoutRiffWave) {
  // The bytes must be refused with and without a device, so a broken stored sound shows up on a
  // silent machine too.
  for (bool withDevice : {true, false}) {
    RecordingSoundDevice* device = withDevice ? new RecordingSoundDevice : nullptr;
    dx::TDXSound sound{std::unique_ptr<dx::ISoundDevice>(device)};
    dx::TDXWaveList list(sound);
    const std::vector<uint8_t> bytes = GetParam().bytes;
    list.Items.emplace_back("o", bytes);
    try {
      list.MakeBuffers();
      // Reached only if MakeBuffers returned. The try block is used in place of EXPECT_THROW
      // because the message is compared as well as the type.
      ADD_FAILURE() << "accepted with device " << withDevice;
    } catch (const dx::EWaveError& e) {
      EXPECT_STREQ(e.what(), "Wave is invalid");
    }
  }
}

// Overwrites four bytes of a valid file and leaves the rest alone, so the changed tag is the one
// reason for refusal. In a RIFF file the tag "RIFF" stands at offset 0 and the form type "WAVE" at
// offset 8. `tag` needs at least four characters, and `at` + 4 must not pass the end of the file.
std::vector<uint8_t> Patched(size_t at, const char* tag) {
  std::vector<uint8_t> v = MakeWaveFile(10);
  std::copy(tag, tag + 4, v.begin() + std::ptrdiff_t(at));
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Table, WaveListRestore,
    ::testing::Values(BadSound{"Empty", {}}, BadSound{"NoRiff", Patched(0, "RIFX")},
                      BadSound{"NoWave", Patched(8, "AVI ")},
                      BadSound{"TextFile", std::vector<uint8_t>(100, uint8_t('x'))}),
    CaseName());

}  // namespace
