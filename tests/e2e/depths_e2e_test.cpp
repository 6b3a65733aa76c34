// The real program on X displays of every depth: the true-colour ones show
// the scene as the frame composed in memory; an 8-bit one, which cannot show
// it at all, shows a box that can be read, and one Esc ends the program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "e2e/Program.h"
#include "platform/Surface16.h"
#include "scene/SceneState.h"
#include "support/NamedCases.h"

namespace {

using namespace testing_support;
using testing_support::PrintTo;

// Bounds that only a hang would cross.
constexpr int kHangMs = 20000;

// A screen and how far, in 8-bit levels of a channel, what a screenshot of
// it shows of a 16-bit pixel may be from that pixel widened by repeating its
// bits: 0 at depth 24; one level where the screenshot widens 5 and 6 bits by
// rounding (depth 16) or narrows 10 bits (depth 30); a 5-bit step where the
// screen has 5 bits of green (depth 15).
struct DepthCase {
  const char* name;
  const char* screen;
  int tolerance;
};

// Pixels of the shot further from the frame than `tolerance` in a channel.
int FarPixels(const dx::Surface16& frame, const Xvfb::Shot& shot, int tolerance) {
  int n = 0;
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = 0; x < frame.Width(); ++x) {
      const uint32_t want = dx::FromRGB565(frame.At(x, y)), got = shot.At(x, y);
      for (int shift : {0, 8, 16}) {
        const int a = int(want >> shift & 0xFF), b = int(got >> shift & 0xFF);
        if (std::abs(a - b) > tolerance) {
          ++n;
          break;
        }
      }
    }
  return n;
}

class TrueColourTest : public ::testing::TestWithParam<DepthCase> {};

// The title with the cursor at (100, 100), as composed in memory.
TEST_P(TrueColourTest, ShowsTheSceneAndEscEndsWithZero) {
  Program p(GetParam().screen);
  ASSERT_FALSE(p.X().Display().empty());
  const dx::Surface16 title = ExpectedFrame([](scene::SceneState& s) {
    s.MouseX = 100;
    s.MouseY = 100;
  });
  ASSERT_TRUE(p.WaitForWindow()) << p.Output();
  Xvfb::Shot shot;
  // The first motions after the window shows can be lost: moved again until
  // the cursor is seen.
  const bool shown = WaitFor(kHangMs, [&] {
    p.Move(101, 100);
    p.Move(100, 100);
    usleep(100000);
    shot = p.Shot();
    return shot.width >= 800 && FarPixels(title, shot, GetParam().tolerance) == 0;
  });
  if (!shown && shot.width > 0) SaveShot(shot, std::string("depth-") + GetParam().name);
  EXPECT_TRUE(shown) << "the screen is not the title composed in memory\n" << p.Output();
  EXPECT_TRUE(p.X().VisibleWindows("Project3").empty()) << "a box shows:\n" << p.Output();
  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(kHangMs), std::optional<int>(0)) << p.Output();
}

INSTANTIATE_TEST_SUITE_P(Depths, TrueColourTest,
                         ::testing::Values(DepthCase{"Depth15", "800x600x15", 8},
                                           DepthCase{"Depth16", "800x600x16", 1},
                                           DepthCase{"Depth24", "800x600x24", 0},
                                           DepthCase{"Depth30", "800x600x30", 1}),
                         CaseName());

// Pixels of a colour inside a rectangle of the shot.
int Count(const Xvfb::Shot& shot, int left, int top, int right, int bottom, uint32_t rgb) {
  int n = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, shot.height); ++y)
    for (int x = std::max(left, 0); x < std::min(right, shot.width); ++x) n += shot.At(x, y) == rgb;
  return n;
}

// On an 8-bit colour map the box is drawn in black and white, which every
// visual has: a white box with black writing on it, around the middle of
// the screen. Esc closes it, and one more Esc ends the program.
TEST(PaletteDisplayTest, TheBoxCanBeReadAndEscEndsWithOnePress) {
  Program p("800x600x8");
  ASSERT_FALSE(p.X().Display().empty());
  ASSERT_TRUE(p.WaitForWindow("Project3")) << p.Output();
  Xvfb::Shot shot;
  // Inside the box: mostly white, and black writing on it.
  const auto readable = [](const Xvfb::Shot& s) {
    const int white = Count(s, 250, 250, 550, 350, 0xFFFFFF);
    const int black = Count(s, 250, 250, 550, 350, 0x000000);
    return white > 10000 && black > 300;
  };
  const bool read = p.WaitForShot(shot, readable);
  if (!read && shot.width > 0) SaveShot(shot, "depth-8-box");
  EXPECT_TRUE(read) << "no box with writing shows";
  p.Key("Escape");
  EXPECT_TRUE(WaitFor(kHangMs, [&] { return p.X().VisibleWindows("Project3").empty(); }))
      << "Esc does not close the box";
  EXPECT_TRUE(p.Running());
  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(kHangMs), std::optional<int>(0)) << p.Output();
}

}  // namespace
