// The animations as the back surface shows them, a frame every 16 ms: which
// pattern is on screen when, and what happens when a picture gives way to one
// with fewer patterns.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "scene/HotSpots.h"
#include "scene/SceneState.h"
#include "sprites/SpriteTables.h"
#include "support/NamedCases.h"
#include "support/SceneFixture.h"

namespace {

using testing_support::CaseName;
using testing_support::PrintTo;

using namespace scene;
using namespace sprites;
using testing_support::SceneFixture;
using testing_support::Seen;

// Points where only one animated sprite and the background lie: the strip of
// the door above the main picture, and the main picture left of the door.
constexpr int kDoorX = 400, kDoorY = 60;
constexpr int kPlayX = 230, kPlayY = 500;
constexpr int kPatterns = 4;  // of every animation in the fixture
constexpr int kMsPerPattern = 200;

struct AnimationCase {
  const char* name;
  int32_t screen, stage;
  int item;
};

class DoorAnimation : public ::testing::TestWithParam<AnimationCase> {};

TEST_P(DoorAnimation, EachPatternFor200msThenTheLastHeldFrom600ms) {
  const AnimationCase& c = GetParam();
  SceneFixture f;
  f.state.ScreenNo = c.screen;
  f.state.Stage = c.stage;
  // The first frame shows the animation from position 0: the door had no
  // animation before it.
  for (int t = 0; t <= 1500; t += SceneFixture::kFrameMs) {
    f.Frame();
    const int want = std::min(t / kMsPerPattern, kPatterns - 1);
    ASSERT_EQ(f.At(kDoorX, kDoorY), (Seen{c.item, want})) << "at " << t << " ms";
  }
}

INSTANTIATE_TEST_SUITE_P(
    PlaysOnce, DoorAnimation,
    ::testing::Values(AnimationCase{"Stage1", kMainScene, kStageDoorOpens, kDoorStage1},
                      AnimationCase{"Stage8", kMainScene, kStageRunOutDoor, kDoorStage8},
                      AnimationCase{"ClosingScreen", kClosingScreen, kStageEnd, kDoorClosing}),
    CaseName());

class MainAnimation : public ::testing::TestWithParam<AnimationCase> {};

TEST_P(MainAnimation, Loops) {
  const AnimationCase& c = GetParam();
  SceneFixture f;
  f.state.ScreenNo = c.screen;
  f.state.Stage = c.stage;
  for (int t = 0; t <= 2000; t += SceneFixture::kFrameMs) {
    f.Frame();
    const int want = (t / kMsPerPattern) % kPatterns;
    ASSERT_EQ(f.At(kPlayX, kPlayY), (Seen{c.item, want})) << "at " << t << " ms";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stages4To6, MainAnimation,
    ::testing::Values(AnimationCase{"Stage4", kMainScene, kStageSoundO, kAnimStage4},
                      AnimationCase{"Stage5", kMainScene, kStageSoundV, kAnimStage5},
                      AnimationCase{"Stage6", kMainScene, kStageSoundA, kAnimStage6},
                      AnimationCase{"Stage5OnTheClosingScreen", kClosingScreen, kStageSoundV,
                                    kAnimStage5}),
    CaseName());

// The position is never reset: after a single-pattern picture it lies below 1,
// so the animation starts at its first pattern but not at its start.
TEST(DoorAnimationAfterASinglePatternPicture, StartsAtTheFirstPatternFromTheLeftPosition) {
  SceneFixture f;
  f.state.ScreenNo = kMainScene;
  f.Frames(11);  // the single-pattern door's position is at 0.8 now
  f.Click(kHotNextStage);
  ASSERT_EQ(f.state.Stage, kStageDoorOpens);
  f.Frame();
  EXPECT_EQ(f.At(kDoorX, kDoorY), (Seen{kDoorStage1, 0}));
  f.Frame();
  EXPECT_EQ(f.At(kDoorX, kDoorY), (Seen{kDoorStage1, 0}));
  f.Frame();
  EXPECT_EQ(f.At(kDoorX, kDoorY), (Seen{kDoorStage1, 1})) << "after 48 ms, not 200";
}

TEST(DoorAfterItsAnimation, IsMissingForExactlyOneFrameThenShowsItem8) {
  SceneFixture f;
  f.state.ScreenNo = kMainScene;
  f.Click(kHotNextStage);
  ASSERT_EQ(f.state.Stage, kStageDoorOpens);
  f.Frames(50);  // 800 ms: the last pattern is held
  ASSERT_EQ(f.At(kDoorX, kDoorY), (Seen{kDoorStage1, kPatterns - 1}));

  f.Click(kHotNextStage);
  ASSERT_EQ(f.state.Stage, kStageHub);
  f.Frame();
  EXPECT_EQ(f.door.Image, f.Item(kDoorA));
  // Pattern 3 of a one-pattern picture: nothing of the door anywhere.
  for (int y = 55; y < 80; y += 6)
    for (int x = 300; x < 510; x += 15)
      ASSERT_EQ(f.At(x, y), (Seen{kFon3, 0})) << "(" << x << ", " << y << ")";
  f.Frame();
  EXPECT_EQ(f.At(kDoorX, kDoorY), (Seen{kDoorA, 0}));
  f.Frame();
  EXPECT_EQ(f.At(kDoorX, kDoorY), (Seen{kDoorA, 0}));
}

TEST(MainPictureAfterItsAnimation, AFewerPatternPictureIsDrawnAgainFromTheNextFrame) {
  SceneFixture f;
  f.state.ScreenNo = kMainScene;
  f.state.Stage = kStageSoundO;
  f.Frames(40);  // 624 ms: pattern 3
  ASSERT_EQ(f.At(kPlayX, kPlayY), (Seen{kAnimStage4, 3}));
  f.state.Stage = kStageHub;
  f.Frame();
  EXPECT_EQ(f.At(kPlayX, kPlayY), (Seen{kFon3, 0}));
  f.Frame();
  EXPECT_EQ(f.At(kPlayX, kPlayY), (Seen{kBasis2, 0}));
}

TEST(PopUpOfStage7, WhenItGoesTheBlankStaysWhereItWas) {
  SceneFixture f;
  f.state.ScreenNo = kMainScene;
  f.state.Stage = kStageSoundO;
  f.state.Ticks = f.state.Threshold - 1;
  f.Timer1.SetEnabled(true);
  f.Tick();
  ASSERT_EQ(f.state.Stage, kStageRunOut);
  f.Frame();
  EXPECT_EQ(f.thing.Image, f.Item(kPopUpStage7));
  EXPECT_EQ(f.At(600, 300), (Seen{kPopUpStage7, 0}));

  f.Tick();
  f.Tick();
  ASSERT_EQ(f.state.Stage, kStageRunOutDoor);
  f.Frame();
  EXPECT_EQ(f.thing.Image, f.Item(kBlank));
  EXPECT_EQ(f.thing.X, 500);
  EXPECT_EQ(f.thing.Y, 250);
  EXPECT_EQ(f.At(600, 300), (Seen{kFon3, 0}));

  f.Tick();
  f.Tick();
  ASSERT_EQ(f.state.Stage, kStageEnd);
  f.Click(kHotNextScreen);
  f.Frames(3);
  EXPECT_EQ(f.thing.Image, f.Item(kBlank));
  EXPECT_EQ(f.thing.X, 500);
  EXPECT_EQ(f.thing.Y, 250);
}

TEST(PopUpOfStage1, ComesAtTheSecondTickAndStaysForTheStage) {
  SceneFixture f;
  f.state.ScreenNo = kMainScene;
  f.Click(kHotNextStage);
  f.Frame();
  EXPECT_EQ(f.thing.Image, f.Item(kBlank));
  f.Tick();
  f.Frame();
  EXPECT_EQ(f.thing.Image, f.Item(kBlank));
  f.Tick();
  f.Frame();
  EXPECT_EQ(f.thing.Image, f.Item(kPopUpStage1));
  EXPECT_EQ(f.At(600, 400), (Seen{kPopUpStage1, 0}));
  f.Tick();  // the timer is off: the pop-up stays
  f.Frames(100);
  EXPECT_EQ(f.At(600, 400), (Seen{kPopUpStage1, 0}));
  f.Click(kHotNextStage);
  f.Frame();
  EXPECT_EQ(f.thing.Image, f.Item(kBlank));
  EXPECT_EQ(f.thing.X, 550);
  EXPECT_EQ(f.thing.Y, 350);
}

}  // namespace
