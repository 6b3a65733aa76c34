// What each sprite kind shows, and where, after one frame in a given state.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/SpriteEngine.h"
#include "scene/SceneState.h"
#include "sprites/SpriteTables.h"
#include "support/SceneFixture.h"

namespace {

using namespace scene;
using namespace sprites;
using testing_support::SceneFixture;
using testing_support::Seen;

struct At {
  double x, y;
};

// Screen, stage and ticks are the state put into the scene; the other fields are the pictures and
// places that one frame should then give. The bag, door, menu and cursor have no place here
// because the test expects the same one for them in all rows.
struct PictureCase {
  int32_t screen, stage, ticks;
  int bag;
  int play;
  At playAt;
  int door;
  int thing;
  At thingAt;
};

// Names only the input state, which is what tells the rows apart. Both the failure trace and the
// parameter printout use it.
std::string Describe(const PictureCase& c) {
  return "screen " + std::to_string(c.screen) + " stage " + std::to_string(c.stage) + " ticks " +
         std::to_string(c.ticks);
}

void ExpectShows(const SceneFixture& f, const dx::TImageSprite& sprite, const char* kind, int item,
                 At at) {
  // The picture is compared with the one the fixture holds under that number, not pixel by pixel,
  // so two pictures that look alike still count as different.
  EXPECT_EQ(sprite.Image, f.Item(item)) << kind << " item " << item;
  EXPECT_EQ(sprite.X, at.x) << kind;
  EXPECT_EQ(sprite.Y, at.y) << kind;
  // Sized to one pattern of the picture it now shows.
  EXPECT_EQ(sprite.Width, f.Item(item)->Width()) << kind;
  EXPECT_EQ(sprite.Height, f.Item(item)->Height()) << kind;
}

// GoogleTest finds this overload through the namespace of the type, so it must stay beside
// PictureCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const PictureCase& c, std::ostream* os) { *os << Describe(c); }

class PicturesByState : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PicturesByState, EachKindPicksItsPictureAndPlace) {
  const PictureCase& c = GetParam();
  SCOPED_TRACE(Describe(c));
  SceneFixture f;
  // The state is changed after the fixture has started up and before the single frame, so a sprite
  // that does not react to this state still has its start-up picture. The rows under Kept depend
  // on that.
  f.state.ScreenNo = c.screen;
  f.state.Stage = c.stage;
  f.state.Ticks = c.ticks;
  f.Frame();

  ExpectShows(f, f.bag, "TBag", c.bag, {0, 0});
  ExpectShows(f, f.play, "TPlay", c.play, c.playAt);
  // The door stands at the same place on all screens; only its picture changes.
  ExpectShows(f, f.door, "TDoor", c.door, {300, 55});
  ExpectShows(f, f.thing, "TThing", c.thing, c.thingAt);
  ExpectShows(f, f.menu, "TMenu", kClose, {760, 0});
  // No mouse move comes before the frame in this test, so the cursor is still at the origin.
  ExpectShows(f, f.cur, "TCur", kCursor, {0, 0});

  // The two animated kinds take the pattern count of what they show.
  EXPECT_EQ(f.play.AnimCount, f.Item(c.play)->PatternCount());
  // The main picture repeats for as long as it is shown, while the door runs through its patterns
  // once, hence the opposite loop flags here and below.
  EXPECT_TRUE(f.play.AnimLooped);
  EXPECT_DOUBLE_EQ(f.play.AnimSpeed, 0.005);
  EXPECT_EQ(f.door.AnimCount, f.Item(c.door)->PatternCount());
  EXPECT_FALSE(f.door.AnimLooped);
  EXPECT_DOUBLE_EQ(f.door.AnimSpeed, 0.005);
}

constexpr int32_t kTitle = kTitleScreen, kMain = kMainScene, kClosing = kClosingScreen;
// kCreated is where the pop-up sprite stands until a state gives it both a picture and a place, so
// in the tables it goes together with kBlank.
constexpr At kStartPlace{300, 455}, kMainPlace{220, 80}, kCreated{100, 180};

// On the title the stage changes nothing, so the rows expect equal results. Stage 1 with ticks -1
// matters most: the same pair brings up a pop-up in the main scene and must stay blank here.
INSTANTIATE_TEST_SUITE_P(
    TitleScreen, PicturesByState,
    ::testing::Values(
        PictureCase{kTitle, 0, 0, kFon24, kStart, kStartPlace, kDoorTitle, kBlank, kCreated},
        PictureCase{kTitle, 1, -1, kFon24, kStart, kStartPlace, kDoorTitle, kBlank, kCreated},
        PictureCase{kTitle, 2, 0, kFon24, kStart, kStartPlace, kDoorTitle, kBlank, kCreated},
        PictureCase{kTitle, 3, 0, kFon24, kStart, kStartPlace, kDoorTitle, kBlank, kCreated},
        PictureCase{kTitle, 4, 0, kFon24, kStart, kStartPlace, kDoorTitle, kBlank, kCreated},
        PictureCase{kTitle, 5, 0, kFon24, kStart, kStartPlace, kDoorTitle, kBlank, kCreated},
        PictureCase{kTitle, 6, 0, kFon24, kStart, kStartPlace, kDoorTitle, kBlank, kCreated},
        PictureCase{kTitle, 7, 0, kFon24, kStart, kStartPlace, kDoorTitle, kBlank, kCreated},
        PictureCase{kTitle, 8, 0, kFon24, kStart, kStartPlace, kDoorTitle, kBlank, kCreated},
        PictureCase{kTitle, 9, 0, kFon24, kStart, kStartPlace, kDoorTitle, kBlank, kCreated}));

// In stage 1 the pop-up depends on the ticks: -3 and -2 leave it blank, -1 shows kPopUpStage1 at
// (550, 350). Several stages share a main picture, kBasis0 for 0, 1, 8 and 9 and kBasis2 for 2 and
// 7, so a wrong stage may show only in the door or the pop-up.
INSTANTIATE_TEST_SUITE_P(
    MainScene, PicturesByState,
    ::testing::Values(
        PictureCase{kMain, 0, 0, kFon3, kBasis0, kMainPlace, kDoorA, kBlank, kCreated},
        PictureCase{kMain, 1, -3, kFon3, kBasis0, kMainPlace, kDoorStage1, kBlank, kCreated},
        PictureCase{kMain, 1, -2, kFon3, kBasis0, kMainPlace, kDoorStage1, kBlank, kCreated},
        PictureCase{
            kMain, 1, -1, kFon3, kBasis0, kMainPlace, kDoorStage1, kPopUpStage1, {550, 350}},
        PictureCase{kMain, 2, 0, kFon3, kBasis2, kMainPlace, kDoorA, kBlank, kCreated},
        PictureCase{kMain, 2, -1, kFon3, kBasis2, kMainPlace, kDoorA, kBlank, kCreated},
        PictureCase{kMain, 3, 0, kFon3, kBasis5, kMainPlace, kDoorA, kBlank, kCreated},
        PictureCase{kMain, 4, 0, kFon3, kAnimStage4, kMainPlace, kDoorA, kBlank, kCreated},
        PictureCase{kMain, 5, 0, kFon3, kAnimStage5, kMainPlace, kDoorA, kBlank, kCreated},
        PictureCase{kMain, 6, 0, kFon3, kAnimStage6, kMainPlace, kDoorA, kBlank, kCreated},
        PictureCase{kMain, 7, -5, kFon3, kBasis2, kMainPlace, kDoorA, kPopUpStage7, {500, 250}},
        PictureCase{kMain, 8, -3, kFon3, kBasis0, kMainPlace, kDoorStage8, kBlank, kCreated},
        PictureCase{kMain, 9, -1, kFon3, kBasis0, kMainPlace, kDoorA, kBlank, kCreated}));

// The closing screen takes the main picture by stage too (the stage timer may
// still move it there), but the door and the pop-up only by screen.
INSTANTIATE_TEST_SUITE_P(
    ClosingScreen, PicturesByState,
    ::testing::Values(
        PictureCase{kClosing, 0, 0, kFon3, kBasis0, kMainPlace, kDoorClosing, kBlank, kCreated},
        PictureCase{kClosing, 1, -1, kFon3, kBasis0, kMainPlace, kDoorClosing, kBlank, kCreated},
        PictureCase{kClosing, 2, 0, kFon3, kBasis2, kMainPlace, kDoorClosing, kBlank, kCreated},
        PictureCase{kClosing, 3, 0, kFon3, kBasis5, kMainPlace, kDoorClosing, kBlank, kCreated},
        PictureCase{kClosing, 4, 0, kFon3, kAnimStage4, kMainPlace, kDoorClosing, kBlank, kCreated},
        PictureCase{kClosing, 5, 0, kFon3, kAnimStage5, kMainPlace, kDoorClosing, kBlank, kCreated},
        PictureCase{kClosing, 6, 0, kFon3, kAnimStage6, kMainPlace, kDoorClosing, kBlank, kCreated},
        PictureCase{kClosing, 7, -5, kFon3, kBasis2, kMainPlace, kDoorClosing, kBlank, kCreated},
        PictureCase{kClosing, 8, -3, kFon3, kBasis0, kMainPlace, kDoorClosing, kBlank, kCreated},
        PictureCase{kClosing, 9, -1, kFon3, kBasis0, kMainPlace, kDoorClosing, kBlank, kCreated}));

// Outside the known screens and stages each kind keeps what it had, here the
// pictures and places start-up gave them; only the main picture's place
// follows the screen.
INSTANTIATE_TEST_SUITE_P(
    Kept, PicturesByState,
    ::testing::Values(
        PictureCase{kMain, 10, 0, kFon3, kStart, kMainPlace, kDoorTitle, kBlank, kCreated},
        PictureCase{kMain, -1, 0, kFon3, kStart, kMainPlace, kDoorTitle, kBlank, kCreated},
        PictureCase{kClosing, 10, 0, kFon3, kStart, kMainPlace, kDoorClosing, kBlank, kCreated},
        PictureCase{kLeavingClosingScreen, 4, 0, kFon24, kStart, kStartPlace, kDoorTitle, kBlank,
                    kCreated},
        PictureCase{-1, 7, 0, kFon24, kStart, kStartPlace, kDoorTitle, kBlank, kCreated}));

// The rows under Kept cannot tell a kept picture from one reset to its start-up value, because
// both would be kStart. Here a known state is shown first, so the two outcomes differ.
TEST(PicturesByState, KeptPicturesAreTheLastOnesShownNotTheFirst) {
  SceneFixture f;
  f.state.ScreenNo = kMainScene;
  f.state.Stage = kStageSoundV;
  f.Frame();
  // Stage 10 is outside the known stages, so the second frame has to leave the pictures of the
  // first one alone.
  f.state.Stage = 10;
  f.Frame();
  EXPECT_EQ(f.play.Image, f.Item(kAnimStage5));
  EXPECT_EQ(f.door.Image, f.Item(kDoorA));
  f.state.ScreenNo = kLeavingClosingScreen;
  f.Frame();
  EXPECT_EQ(f.bag.Image, f.Item(kFon3));
  EXPECT_EQ(f.play.Image, f.Item(kAnimStage5));
  // The place is kept as well: 220 comes from the main scene, where a reset would give the 300 of
  // kStartPlace.
  EXPECT_EQ(f.play.X, 220);
}

// The title as drawn, from bottom to top.
TEST(PicturesByState, TitleScreenAsDrawn) {
  SceneFixture f;
  // The mouse is moved away from the other points sampled below, so that the cursor does not cover
  // them.
  f.MoveMouse(600, 100);
  f.Frame();
  EXPECT_EQ(f.At(10, 300), (Seen{kFon24, 0}));
  EXPECT_EQ(f.At(310, 460), (Seen{kStart, 0}));
  // This point is 249 right of and 79 below the start place (300, 455), so it checks the far
  // corner of the picture and not just its beginning.
  EXPECT_EQ(f.At(549, 534), (Seen{kStart, 0}));
  EXPECT_EQ(f.At(400, 100), (Seen{kDoorTitle, 0}));
  EXPECT_EQ(f.At(770, 10), (Seen{kClose, 0}));
  EXPECT_EQ(f.At(600, 100), (Seen{kCursor, 0}));
  // The blank pop-up draws nothing where it stands.
  EXPECT_EQ(f.At(110, 190), (Seen{kFon24, 0}));
  EXPECT_EQ(f.At(149, 229), (Seen{kFon24, 0}));
}

// The points are chosen by overlap. The door begins at y 55 and the main picture at y 80, so (400,
// 60) can show only the door of these two, while at (400, 100) the main picture has to cover it.
TEST(PicturesByState, MainPictureAboveTheDoorAndThePopUpBesideIt) {
  SceneFixture f;
  f.state.ScreenNo = kMainScene;
  f.state.Stage = kStageDoorOpens;
  f.state.Ticks = kTicksPopUp;
  f.Frame();
  EXPECT_EQ(f.At(400, 60), (Seen{kDoorStage1, 0}));
  EXPECT_EQ(f.At(400, 100), (Seen{kBasis0, 0}));
  // Fifty pixels right of and below the pop-up's place (550, 350).
  EXPECT_EQ(f.At(600, 400), (Seen{kPopUpStage1, 0}));
  EXPECT_EQ(f.At(10, 300), (Seen{kFon3, 0}));
}

}  // namespace
