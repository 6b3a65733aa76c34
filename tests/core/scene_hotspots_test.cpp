// The hot-spot map as the cursor sees it: the mouse position recorded, a real
// frame of the engine, then the code in HotSpot and the cursor's picture.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "scene/Actions.h"
#include "scene/HotSpots.h"
#include "scene/SceneState.h"
#include "sprites/SpriteTables.h"
#include "support/SceneFixture.h"

namespace {

using namespace scene;
using sprites::kCursor;
using sprites::kCursorOver;
using testing_support::SceneFixture;
using testing_support::Seen;

// ---------------------------------------------------------------------------
// Through frames

struct CursorCase {
  // The screen and stage are written straight into the state, so a case can combine the two in
  // ways a click never has to reach, such as stage 7 on the closing screen.
  int32_t screen, stage;
  int x, y;
  // The code the frame must leave in HotSpot. In the table it goes together with cursorItem:
  // kNoHotSpot comes with kCursor, a real code with kCursorOver.
  int32_t code;
  int cursorItem;
};

std::string Describe(const CursorCase& c) {
  return "screen " + std::to_string(c.screen) + " stage " + std::to_string(c.stage) + " at (" +
         std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
}

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of CursorCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const CursorCase& c, std::ostream* os) { *os << Describe(c); }

// Holds nothing: each case builds its own SceneFixture in the test body. The plain TESTs further
// down that share this suite name do not derive from this class, and the prefix OpenBounds keeps
// the two suites apart in gtest.
class CursorOverHotSpots : public ::testing::TestWithParam<CursorCase> {};

TEST_P(CursorOverHotSpots, FindsTheCodeAndShowsThePictureAtTheMouse) {
  const CursorCase& c = GetParam();
  SCOPED_TRACE(Describe(c));
  SceneFixture f;
  f.state.ScreenNo = c.screen;
  f.state.Stage = c.stage;
  // State and position both have to be in place before the frame, because the frame is what turns
  // them into a code and moves the cursor sprite.
  f.MoveMouse(c.x, c.y);
  f.Frame();
  EXPECT_EQ(f.state.HotSpot, c.code);
  EXPECT_EQ(f.cur.Image, f.Item(c.cursorItem));
  EXPECT_EQ(f.cur.X, c.x);
  EXPECT_EQ(f.cur.Y, c.y);
  // Drawn on top of everything, from the mouse position on.
  EXPECT_EQ(f.At(c.x, c.y), (Seen{c.cursorItem, 0}));
}

constexpr int32_t kTitle = kTitleScreen, kMain = kMainScene, kClosing = kClosingScreen;

// Mouse positions are whole numbers, so the nearest hit lies one pixel inside a bound. For row 1,
// 751 > 750 and 29 < 30 counts, while 750 or 30 equals its bound and does not. Row 2 ends in the
// same way: (549, 529) is inside 550 and 530, (549, 530) is not.
INSTANTIATE_TEST_SUITE_P(OpenBounds, CursorOverHotSpots,
                         ::testing::Values(
                             // Row 1, the close corner, on every screen: x > 750, y < 30.
                             CursorCase{kTitle, 0, 751, 29, kHotClose, kCursorOver},
                             CursorCase{kTitle, 0, 750, 29, kNoHotSpot, kCursor},
                             CursorCase{kTitle, 0, 751, 30, kNoHotSpot, kCursor},
                             CursorCase{kMain, 0, 751, 29, kHotClose, kCursorOver},
                             CursorCase{kMain, 0, 750, 29, kNoHotSpot, kCursor},
                             CursorCase{kMain, 4, 751, 29, kHotClose, kCursorOver},
                             CursorCase{kMain, 4, 751, 30, kNoHotSpot, kCursor},
                             CursorCase{kMain, 7, 751, 29, kHotClose, kCursorOver},
                             CursorCase{kMain, 8, 751, 29, kHotClose, kCursorOver},
                             CursorCase{kClosing, 9, 751, 29, kHotClose, kCursorOver},
                             CursorCase{kClosing, 9, 750, 29, kNoHotSpot, kCursor},
                             CursorCase{kClosing, 9, 751, 30, kNoHotSpot, kCursor},
                             // No right and no top bound.
                             CursorCase{kTitle, 0, 799, 0, kHotClose, kCursorOver},
                             // Row 2, the start button, on the title only.
                             CursorCase{kTitle, 0, 301, 466, kHotNextScreen, kCursorOver},
                             CursorCase{kTitle, 0, 549, 529, kHotNextScreen, kCursorOver},
                             CursorCase{kTitle, 0, 300, 466, kNoHotSpot, kCursor},
                             CursorCase{kTitle, 0, 549, 530, kNoHotSpot, kCursor},
                             CursorCase{kMain, 0, 301, 466, kNoHotSpot, kCursor},
                             // Stage 1: rows 5 and 6 with a gap between them.
                             CursorCase{kMain, 1, 620, 390, kHotNextStage, kCursorOver},
                             CursorCase{kMain, 1, 620, 410, kNoHotSpot, kCursor},
                             CursorCase{kMain, 1, 620, 430, kHotToEnd, kCursorOver},
                             // Stage 3: row 14's bottom bound and row 13's top bound.
                             CursorCase{kMain, 3, 400, 374, kHotToSoundA, kCursorOver},
                             CursorCase{kMain, 3, 400, 375, kNoHotSpot, kCursor},
                             CursorCase{kMain, 3, 430, 376, kHotToHub, kCursorOver},
                             CursorCase{kMain, 3, 430, 375, kNoHotSpot, kCursor},
                             // Row 3 counts on stages 0 and 9 only; row 16 on the closing screen.
                             CursorCase{kMain, 0, 335, 215, kHotNextScreen, kCursorOver},
                             CursorCase{kMain, 9, 335, 215, kHotNextScreen, kCursorOver},
                             CursorCase{kMain, 1, 335, 215, kNoHotSpot, kCursor},
                             CursorCase{kClosing, 0, 335, 215, kHotNextScreen, kCursorOver},
                             CursorCase{kMain, 0, 360, 300, kNoHotSpot, kCursor},
                             CursorCase{kClosing, 7, 360, 300, kHotNextScreen, kCursorOver}));

// The rows that count somewhere besides row 1, each by its centre and the
// state it counts in.
struct RowCentre {
  // Used only in failure messages. No lookup takes it, so a wrong number would mislead the reader
  // without failing a test.
  int row;
  int32_t screen, stage;
  int x, y;
  int32_t code;
};
// Centres are rounded down to whole pixels: row 2 spans 300 to 550 and 465 to 530, which gives
// (425, 497). Row 1 must stay out of this list, since the tests below expect kNoHotSpot at each of
// these points in other states. Row 16 is probed at x 360, to the right of row 3's bound at 350,
// so row 3 cannot answer for it on stage 0.
const std::vector<RowCentre> kRowCentres = {
    {2, kTitle, 0, 425, 497, kHotNextScreen},    {3, kMain, 0, 335, 215, kHotNextScreen},
    {4, kMain, 0, 615, 555, kHotNextStage},      {5, kMain, 1, 620, 390, kHotNextStage},
    {6, kMain, 1, 620, 430, kHotToEnd},          {7, kMain, 2, 475, 405, kHotNextStage},
    {8, kMain, 2, 395, 200, kHotToSoundO},       {9, kMain, 2, 395, 325, kHotToSoundV},
    {10, kMain, 4, 385, 400, kHotToHub},         {11, kMain, 5, 412, 230, kHotToSoundO},
    {12, kMain, 5, 382, 410, kHotToHub},         {13, kMain, 3, 442, 390, kHotToHub},
    {14, kMain, 3, 387, 360, kHotToSoundA},      {15, kMain, 6, 392, 395, kHotToBeforeSoundA},
    {16, kClosing, 0, 360, 215, kHotNextScreen},
};

TEST(CursorOverHotSpots, EveryRowCountsInItsOwnStateThroughAFrame) {
  for (const RowCentre& r : kRowCentres) {
    SCOPED_TRACE("row " + std::to_string(r.row));
    // A new fixture for each row keeps the code of the previous row from passing for this one:
    // rows 2 and 3, for instance, expect the same kHotNextScreen.
    SceneFixture f;
    f.state.ScreenNo = r.screen;
    f.state.Stage = r.stage;
    f.MoveMouse(r.x, r.y);
    f.Frame();
    EXPECT_EQ(f.state.HotSpot, r.code);
  }
}

TEST(CursorOverHotSpots, OnStages7And8OnlyTheCloseCornerCounts) {
  for (int32_t stage : {kStageRunOut, kStageRunOutDoor}) {
    SceneFixture f;
    f.state.ScreenNo = kMainScene;
    f.state.Stage = stage;
    // Only the points of the rows are used here, not their own screen and stage. One fixture
    // serves them all, as the loop just moves the mouse and runs frames.
    for (const RowCentre& r : kRowCentres) {
      f.MoveMouse(r.x, r.y);
      f.Frame();
      EXPECT_EQ(f.state.HotSpot, kNoHotSpot) << "stage " << stage << ", row " << r.row;
      EXPECT_EQ(f.cur.Image, f.Item(kCursor)) << "stage " << stage << ", row " << r.row;
    }
    // Proves that the lookup still works in this state. Without it, a lookup that found nothing at
    // all on these stages would pass the loop above.
    f.MoveMouse(775, 15);
    f.Frame();
    EXPECT_EQ(f.state.HotSpot, kHotClose) << "stage " << stage;
  }
}

// A direct check of every rectangle: just inside two opposite corners counts,
// each of the four bounds does not.
struct Rect {
  int row;
  int32_t screen, stage;
  // The bounds themselves do not count: a position is inside when left < x < right and top < y <
  // bottom.
  int left, right, top, bottom;
  int32_t code;
};

TEST(FindHotSpot, EveryRectangleIsOpenOnAllFourBounds) {
  // Two rows are tried in another state than in kRowCentres: row 3 on stage 9 instead of 0, and
  // row 16 on stage 4 instead of 0. A new rectangle belongs in both lists.
  const Rect rects[] = {
      {2, kTitle, 0, 300, 550, 465, 530, kHotNextScreen},
      {3, kMain, 9, 320, 350, 200, 230, kHotNextScreen},
      {4, kMain, 0, 590, 640, 530, 580, kHotNextStage},
      {5, kMain, 1, 590, 650, 375, 405, kHotNextStage},
      {6, kMain, 1, 590, 650, 415, 445, kHotToEnd},
      {7, kMain, 2, 450, 500, 380, 430, kHotNextStage},
      {8, kMain, 2, 380, 410, 190, 210, kHotToSoundO},
      {9, kMain, 2, 380, 410, 315, 335, kHotToSoundV},
      {10, kMain, 4, 370, 400, 390, 410, kHotToHub},
      {11, kMain, 5, 395, 430, 210, 250, kHotToSoundO},
      {12, kMain, 5, 365, 400, 390, 430, kHotToHub},
      {13, kMain, 3, 420, 465, 375, 405, kHotToHub},
      {14, kMain, 3, 365, 410, 345, 375, kHotToSoundA},
      {15, kMain, 6, 365, 420, 375, 415, kHotToBeforeSoundA},
      {16, kClosing, 4, 320, 400, 90, 340, kHotNextScreen},
  };
  for (const Rect& r : rects) {
    // FindHotSpot gets the position as arguments, so only the screen and the stage need setting,
    // and no frame has to run.
    SceneState s;
    s.ScreenNo = r.screen;
    s.Stage = r.stage;
    // Dividing by 2.0 keeps the half, as in (465 + 530) / 2.0 = 497.5. The middle holds the other
    // coordinate well inside, so that the one bound under test alone decides the result.
    const double midX = (r.left + r.right) / 2.0, midY = (r.top + r.bottom) / 2.0;
    const std::string row = "row " + std::to_string(r.row);
    // Half a pixel inside is a position the mouse cannot report but the lookup accepts: for row 2
    // this is (300.5, 465.5). Halves are exact in a double, so no rounding can push the point onto
    // the bound.
    EXPECT_EQ(FindHotSpot(s, r.left + 0.5, r.top + 0.5), r.code) << row << " top left";
    EXPECT_EQ(FindHotSpot(s, r.right - 0.5, r.bottom - 0.5), r.code) << row << " bottom right";
    EXPECT_EQ(FindHotSpot(s, r.left, midY), kNoHotSpot) << row << " on the left bound";
    EXPECT_EQ(FindHotSpot(s, r.right, midY), kNoHotSpot) << row << " on the right bound";
    EXPECT_EQ(FindHotSpot(s, midX, r.top), kNoHotSpot) << row << " on the top bound";
    EXPECT_EQ(FindHotSpot(s, midX, r.bottom), kNoHotSpot) << row << " on the bottom bound";
  }
  // Row 1 reaches as far right and as far up as a position can be.
  SceneState s;
  // The state is left at its defaults here. The next two lines break one condition each, x > 750
  // and then y < 30, while the other holds by far.
  EXPECT_EQ(FindHotSpot(s, 1e9, -1e9), kHotClose);
  EXPECT_EQ(FindHotSpot(s, 750, -1e9), kNoHotSpot);
  EXPECT_EQ(FindHotSpot(s, 1e9, 30), kNoHotSpot);
}

TEST(FindHotSpot, OutsideTheKnownScreensAndStagesOnlyRowOneCounts) {
  for (const auto& [screen, stage] : std::vector<std::pair<int32_t, int32_t>>{
           {kLeavingClosingScreen, 0}, {-1, 0}, {kMainScene, 10}, {kMainScene, -1}}) {
    SceneState s;
    s.ScreenNo = screen;
    s.Stage = stage;
    // The stage 0 pairs show that the screen is tested too: rows 3 and 4 would count on that stage
    // of the main scene.
    for (const RowCentre& r : kRowCentres)
      EXPECT_EQ(FindHotSpot(s, r.x, r.y), kNoHotSpot)
          << "screen " << screen << " stage " << stage << " row " << r.row;
    EXPECT_EQ(FindHotSpot(s, 775, 15), kHotClose) << "screen " << screen << " stage " << stage;
  }
}

// ---------------------------------------------------------------------------
// When the code is found, and what the cursor looks like

TEST(Cursor, BeforeAnyMoveSitsAtTheOriginWithNoHotSpot) {
  SceneFixture f;
  f.state.HotSpot = kHotToSoundA;  // left over from nowhere: the frame rewrites it
  f.Frame();
  EXPECT_EQ(f.cur.X, 0);
  EXPECT_EQ(f.cur.Y, 0);
  // The origin satisfies row 1's y < 30 but not its x > 750, so both conditions are needed to keep
  // the cursor plain at the start.
  EXPECT_EQ(f.state.HotSpot, kNoHotSpot);
  EXPECT_EQ(f.cur.Image, f.Item(kCursor));
  EXPECT_EQ(f.At(0, 0), (Seen{kCursor, 0}));
}

TEST(Cursor, MouseMoveOnlyRecordsThePosition) {
  SceneFixture f;
  // This first frame settles the sprite and the code at their values for the origin, so the checks
  // after the move can show that none of them has changed.
  f.Frame();
  // Calls the event handler directly, with no frame after it: HotSpot, the cursor's place and its
  // picture must all wait for the next frame.
  DXDraw1MouseMove(f.state, 775, 15);
  EXPECT_EQ(f.state.MouseX, 775);
  EXPECT_EQ(f.state.MouseY, 15);
  EXPECT_EQ(f.state.HotSpot, kNoHotSpot);
  EXPECT_EQ(f.cur.X, 0);
  EXPECT_EQ(f.cur.Image, f.Item(kCursor));
  f.Frame();
  EXPECT_EQ(f.state.HotSpot, kHotClose);
  EXPECT_EQ(f.cur.X, 775);
}

TEST(Cursor, AStageChangeCountsForTheLookupFromTheNextFrame) {
  SceneFixture f;
  f.state.ScreenNo = kMainScene;
  f.MoveMouse(615, 555);  // row 4, stage 0 only
  f.Frame();
  ASSERT_EQ(f.state.HotSpot, kHotNextStage);
  // The press acts on the code stored by the last frame and changes the stage at once. HotSpot is
  // not looked up again until a frame runs.
  f.Press();
  ASSERT_EQ(f.state.Stage, kStageDoorOpens);
  EXPECT_EQ(f.state.HotSpot, kHotNextStage) << "still the code found for stage 0";
  f.Frame();
  // On stage 1 the lowest rectangle ends at y 445, so nothing lies under y 555 any more, though
  // the mouse has not moved.
  EXPECT_EQ(f.state.HotSpot, kNoHotSpot);
  EXPECT_EQ(f.cur.Image, f.Item(kCursor));
}

TEST(Cursor, ASmallerActivePictureIsDrawnScaledToTheCreatedSize) {
  dx::TDXImageList images = testing_support::MakeSceneImages();
  // The picture has to be replaced and its display copies made before the fixture is built from
  // the list.
  images[kCursorOver].Picture = testing_support::MakeItemPicture(kCursorOver, 16, 16, 0, 0);
  images[kCursorOver].MakeDisplayCopies();
  SceneFixture f(images);
  f.MoveMouse(760, 0);
  f.Frames(2);
  ASSERT_EQ(f.cur.Image, f.Item(kCursorOver));
  // The sprite keeps its size of 32 by 32 although the picture is now 16 by 16, so each picture
  // pixel covers two by two on the surface.
  EXPECT_EQ(f.cur.Width, 32);
  EXPECT_EQ(f.cur.Height, 32);
  // The four corners and a point in the middle: the square starts at (760, 0) and its last pixel
  // is 760 + 32 - 1 = 791 across and 31 down. Drawn unscaled, the picture would end at 775 and 15,
  // and four of the five points would miss it.
  for (auto [x, y] : {std::pair{760, 0}, {791, 0}, {760, 31}, {791, 31}, {776, 16}})
    EXPECT_EQ(f.At(x, y), (Seen{kCursorOver, 0})) << "(" << x << ", " << y << ")";
  // Just beyond the 32 by 32 square, the close button beneath shows.
  EXPECT_EQ(f.At(792, 0), (Seen{sprites::kClose, 0}));
  EXPECT_EQ(f.At(760, 32), (Seen{sprites::kFon24, 0}));
}

}  // namespace
