// The sound modes and the return to the title, against a sound device that
// records what it was asked.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "scene/HotSpots.h"
#include "scene/SceneState.h"
#include "support/NamedCases.h"
#include "support/SceneFixture.h"

namespace {

using testing_support::CaseName;
using testing_support::PrintTo;

using namespace scene;
using testing_support::Loop;
using testing_support::SceneFixture;
using testing_support::Stop;

// ---------------------------------------------------------------------------
// ApplySoundMode

struct SoundModeCase {
  // Serves as the case's test name, so it must be unique and hold only letters, digits and
  // underscores, as gtest requires.
  const char* name;
  int32_t before;  // the mode that was applied first (its calls not counted)
  int32_t mode;
  // Compared as a whole, so an extra call or a different order fails too.
  std::vector<std::string> calls;
  // Indexed by the wave item's number, so the order here has to follow kWaveO, kWaveV and kWaveA.
  std::array<bool, 3> looped;  // "o", "v", "a" afterwards
};

class ApplySoundModeTest : public ::testing::TestWithParam<SoundModeCase> {};

TEST_P(ApplySoundModeTest, AsksTheDeviceInTableOrder) {
  const SoundModeCase& c = GetParam();
  SceneFixture f;
  // The earlier mode goes through ApplySoundMode itself, so the Looped flags and the device agree
  // when the mode under test arrives.
  f.state.SoundMode = c.before;
  ApplySoundMode(f.state, f.DXWaveList1);
  f.sound->calls.clear();

  f.state.SoundMode = c.mode;
  ApplySoundMode(f.state, f.DXWaveList1);

  EXPECT_EQ(f.Sounds(), c.calls);
  // The flags are checked apart from the calls because an item can keep looping without any call
  // for it, as "o" does in VLeavesOLooping.
  for (int item : {kWaveO, kWaveV, kWaveA})
    EXPECT_EQ(f.DXWaveList1[item].Looped(), c.looped[size_t(item)])
        << "wave item " << f.DXWaveList1[item].Name;
}

// In these cases a Stop goes out for each item whose Looped flag changes, in either direction, and
// the Loop follows last. From "v" to "o" both flags change: Stop "o", Stop "v", Loop "o". With "v"
// applied twice no flag changes, which leaves the Loop alone.
INSTANTIATE_TEST_SUITE_P(
    Modes, ApplySoundModeTest,
    ::testing::Values(
        SoundModeCase{"SilenceWhenNothingPlays", kSilence, kSilence, {}, {false, false, false}},
        SoundModeCase{"SilenceStopsO", kLoopO, kSilence, {Stop(kWaveO)}, {false, false, false}},
        SoundModeCase{"SilenceStopsV", kLoopV, kSilence, {Stop(kWaveV)}, {false, false, false}},
        SoundModeCase{"SilenceStopsA", kLoopA, kSilence, {Stop(kWaveA)}, {false, false, false}},
        SoundModeCase{
            "VFromSilence", kSilence, kLoopV, {Stop(kWaveV), Loop(kWaveV)}, {false, true, false}},
        SoundModeCase{
            "OFromSilence", kSilence, kLoopO, {Stop(kWaveO), Loop(kWaveO)}, {true, false, false}},
        SoundModeCase{
            "AFromSilence", kSilence, kLoopA, {Stop(kWaveA), Loop(kWaveA)}, {false, false, true}},
        // Stage 5 to stage 4: "v" stops, "o" loops.
        SoundModeCase{"OWhileVLoops",
                      kLoopV,
                      kLoopO,
                      {Stop(kWaveO), Stop(kWaveV), Loop(kWaveO)},
                      {true, false, false}},
        // A looping item played again restarts from its beginning.
        SoundModeCase{"VAgainRestartsIt", kLoopV, kLoopV, {Loop(kWaveV)}, {false, true, false}},
        // Modes 1 and 3 leave the other items as they are.
        SoundModeCase{
            "VLeavesOLooping", kLoopO, kLoopV, {Stop(kWaveV), Loop(kWaveV)}, {true, true, false}},
        SoundModeCase{"AboveThreeDoesNothing", kLoopV, 4, {}, {false, true, false}},
        SoundModeCase{"NegativeDoesNothing", kLoopA, -1, {}, {false, false, true}}),
    CaseName());

TEST(ApplySoundMode, WithoutSoundDeviceEveryModeOnlyStoresTheFlags) {
  dx::TDXSound noDevice;
  dx::TDXWaveList waves(noDevice);
  const std::vector<uint8_t> file = testing_support::MakeWaveFile();
  // The items are reached by index later, so they must be added in the order of kWaveO, kWaveV and
  // kWaveA, and before MakeBuffers runs.
  for (const char* name : {"o", "v", "a"}) waves.Items.emplace_back(name, file);
  waves.MakeBuffers();
  SceneState s;
  // The order matters: kLoopO turns "v" off, kLoopA leaves "o" on, and so kSilence at the end has
  // two flags to clear, not one.
  for (int32_t mode : {kLoopV, kLoopO, kLoopA, kSilence}) {
    s.SoundMode = mode;
    ApplySoundMode(s, waves);
  }
  for (int item : {kWaveO, kWaveV, kWaveA}) EXPECT_FALSE(waves[item].Looped());
}

// ---------------------------------------------------------------------------
// ResetScene

TEST(ResetScene, WhileASoundLoopsStopsItAndTheTimerAndKeepsThresholdHotSpotAndMouse) {
  SceneFixture f;
  // Each field gets a value that tells a reset from a kept one. Designated initializers must
  // follow the order in which SceneState declares its members.
  f.state = {.MouseX = 123,
             .MouseY = 456,
             .HotSpot = kHotToHub,
             .ScreenNo = kMainScene,
             .Stage = kStageSoundO,
             .Ticks = 12,
             .Threshold = 40,
             .SoundMode = kLoopO};
  // Makes "o" really loop. Setting SoundMode alone would leave its flag off and give the reset
  // nothing to stop.
  ApplySoundMode(f.state, f.DXWaveList1);
  f.Timer1.SetEnabled(true);
  f.sound->calls.clear();

  ResetScene(f.state, f.DXWaveList1, f.Timer1);

  // Exactly one call: "v" and "a" were not looping, so they get no Stop.
  EXPECT_EQ(f.Sounds(), std::vector<std::string>{Stop(kWaveO)});
  EXPECT_FALSE(f.DXWaveList1[kWaveO].Looped());
  EXPECT_FALSE(f.Timer1.Enabled());
  EXPECT_EQ(f.state.ScreenNo, kTitleScreen);
  EXPECT_EQ(f.state.Stage, kStageStart);
  EXPECT_EQ(f.state.Ticks, 0);
  EXPECT_EQ(f.state.SoundMode, kSilence);
  EXPECT_EQ(f.state.Threshold, 40);
  // The code for a stage that is no longer current survives the reset; it is the next frame's
  // lookup that replaces it.
  EXPECT_EQ(f.state.HotSpot, kHotToHub);
  EXPECT_EQ(f.state.MouseX, 123);
  EXPECT_EQ(f.state.MouseY, 456);

  // The timer is really off: a whole period later Ticks has not moved.
  f.Wait(5000);
  EXPECT_EQ(f.state.Ticks, 0);
  // And the title shows at the next frame.
  f.Frame();
  // The reset changes the state but draws nothing, so the sprites take their title pictures only
  // when a frame runs.
  EXPECT_EQ(f.bag.Image, f.Item(sprites::kFon24));
  EXPECT_EQ(f.play.Image, f.Item(sprites::kStart));
}

TEST(ResetScene, WhenSilentAsksTheDeviceNothing) {
  SceneFixture f;
  f.state.ScreenNo = kClosingScreen;
  f.state.Stage = kStageEnd;
  // Drops whatever was recorded while the fixture was set up, so the empty list below speaks for
  // ResetScene alone.
  f.sound->calls.clear();
  ResetScene(f.state, f.DXWaveList1, f.Timer1);
  EXPECT_TRUE(f.Sounds().empty());
  EXPECT_EQ(f.state.ScreenNo, kTitleScreen);
  EXPECT_EQ(f.state.Stage, kStageStart);
}

}  // namespace
