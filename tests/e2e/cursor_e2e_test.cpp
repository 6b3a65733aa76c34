// The real program under Xvfb: the cursor follows the X pointer pixel for
// pixel and shows the active picture over a hot spot of the title screen and
// the normal one elsewhere.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "e2e/Program.h"
#include "scene/HotSpots.h"
#include "shell/Unit3.h"
#include "sprites/SpriteTables.h"

namespace {

using namespace testing_support;

struct Pointer {
  const char* what;
  int x, y;
  bool active;
};

// The two corners of the close button's and the start button's open
// rectangles, each next to a point just outside, so that a pointer position
// off by one pixel on its way from X to the scene shows the wrong picture.
const Pointer kPointers[] = {
    {"close corner", 770, 10, true},
    {"close corner, first pixel in", 751, 29, true},
    {"left of the close corner", 750, 29, false},
    {"below the close corner", 751, 30, false},
    {"start button", 400, 500, true},
    {"start button, first pixel in", 301, 466, true},
    {"left edge of the start button", 300, 466, false},
    {"bottom edge of the start button", 549, 530, false},
    {"sky", 200, 150, false},
};

// The title with the mouse at (x, y); with `swapped`, the normal and the
// active cursor pictures trade places, which draws the cursor the program
// must not show there.
dx::Surface16 Title(int x, int y, bool swapped) {
  return ExpectedFrames(
      [&](shell::TForm1& f) {
        if (swapped) {
          std::swap(f.DXImageList1[sprites::kCursor], f.DXImageList1[sprites::kCursorOver]);
        }
        f.Scene.MouseX = x;
        f.Scene.MouseY = y;
      },
      {2})[0];
}

TEST(CursorTest, ActiveOverTheTitlesHotSpotsAndNormalElsewhere) {
  Program p;
  ASSERT_FALSE(p.X().Display().empty());
  ASSERT_TRUE(p.WaitForWindow()) << p.Output();
  ASSERT_TRUE(p.WaitForTitle());

  int n = 0;
  for (const Pointer& c : kPointers) {
    SCOPED_TRACE(c.what);
    scene::SceneState title;
    EXPECT_EQ(scene::FindHotSpot(title, c.x, c.y) != scene::kNoHotSpot, c.active)
        << "the case's point is not where it says";
    const dx::Surface16 expected = Title(c.x, c.y, false);
    const dx::Surface16 wrong = Title(c.x, c.y, true);
    const dx::TRect area = CursorArea(c.x, c.y);
    ASSERT_GT(Differences(expected, wrong, area), 20)
        << "the two cursors look alike here, so the check proves nothing";

    p.Move(c.x, c.y);
    Xvfb::Shot shot;
    const bool shown = p.WaitForShot(
        shot, [&](const Xvfb::Shot& s) { return Differences(expected, s, area) == 0; });
    const std::string saved =
        SaveShot(shot, "cursor-" + std::to_string(n++) + (c.active ? "-active" : "-normal"));
    EXPECT_TRUE(shown) << Differences(expected, shot, area) << " pixels differ from the "
                       << (c.active ? "active" : "normal") << " cursor, "
                       << Differences(wrong, shot, area) << " from the other; see " << saved;
  }
  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
}

}  // namespace
