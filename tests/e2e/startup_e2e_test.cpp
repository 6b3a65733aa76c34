// The real program under Xvfb: the title screen, the fallback display mode,
// the start-up error box, and the ways it ends.
#include <gtest/gtest.h>

#include "e2e/Program.h"
#include "support/NamedCases.h"
#include "support/TempDir.h"

namespace {

using testing_support::CaseName;
using testing_support::PrintTo;

using namespace testing_support;

struct Screen {
  const char* name;
  const char* xvfbScreen;
  int width, height;
};

class TitleTest : public ::testing::TestWithParam<Screen> {};

// On a screen of other sizes the scene is scaled to fill it: the screens
// test has those.
TEST_P(TitleTest, TitleIsShownWhereItBelongsAndEscEndsWithZero) {
  const Screen& screen = GetParam();
  Program p(screen.xvfbScreen);
  ASSERT_FALSE(p.X().Display().empty());
  ASSERT_TRUE(p.WaitForWindow()) << p.Output();
  Xvfb::Shot shot;
  // Background, start button, door, close button and the cursor at the
  // mouse, pixel for pixel as the frame composed in memory.
  EXPECT_TRUE(p.WaitForTitle(&shot)) << SaveShot(shot, std::string("title-") + screen.name);
  ASSERT_EQ(shot.width, screen.width);
  ASSERT_EQ(shot.height, screen.height);
  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
}

INSTANTIATE_TEST_SUITE_P(Displays, TitleTest,
                         ::testing::Values(Screen{"Depth16", "800x600x16", 800, 600},
                                           Screen{"Depth24", "800x600x24", 800, 600}),
                         CaseName());

// Counts the pixels of a colour in a screenshot, as the 16-bit display
// shows it.
int CountColour(const Xvfb::Shot& shot, uint32_t rgb) {
  int n = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) n += dx::ToRGB565(shot.At(x, y)) == dx::ToRGB565(rgb);
  return n;
}

TEST(StartUpErrorTest, MissingPictureBoxIsVisibleAboveTheFullScreenWindow) {
  const TempDir dir("scene-nocursor");
  CopyData1(dir.Path(), "C1.bmp");

  Program p("800x600x16", dir.String());
  ASSERT_FALSE(p.X().Display().empty());
  // The box comes first, captioned with the application's title.
  ASSERT_TRUE(p.WaitForWindow("Project3")) << p.Output();
  const Xvfb::Shot shot = p.Shot();
  const std::string saved = SaveShot(shot, "error-box");
  EXPECT_GT(CountColour(shot, 0xC81E1E), 200) << "the stop icon's red disc; see " << saved;
  EXPECT_GT(CountColour(shot, 0x28468C), 2000) << "the caption bar; see " << saved;
  EXPECT_GT(CountColour(shot, 0x000000), 50) << "the text; see " << saved;
  // Its text names the file; the box is the one window named Project3.
  EXPECT_EQ(p.X().VisibleWindows("Project3").size(), 1u);

  ASSERT_TRUE(p.DismissBox());
  ASSERT_TRUE(p.WaitForWindow("Form1"));
  // A black screen, and Esc still ends the program with 0.
  Xvfb::Shot black;
  EXPECT_TRUE(WaitFor(3000, [&] {
    black = p.Shot();
    return black.width == 800 && CountColour(black, 0) == 800 * 600;
  })) << SaveShot(black, "after-box");
  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
}

}  // namespace
