// The system pointer when the program ends: where the user left it, also when
// the program changed the display mode. The X server is 1024x768 with an
// 800x600 mode added, so that the program switches to that mode and back
// (the server is started here, so that the mode is there before the program
// starts on it).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "e2e/Program.h"
#include "e2e/Screens.h"

namespace {

using namespace testing_support;

struct Pointer {
  int x = -1, y = -1;
};

Pointer Where(const Xvfb& x) {
  Pointer p;
  std::sscanf(RunCapture({"xdotool", "getmouselocation"}, x.Env()).c_str(), "x:%d y:%d", &p.x,
              &p.y);
  return p;
}

TEST(PointerTest, StaysWhereTheUserLeftItWhenTheProgramEnds) {
  const struct {
    const char* how;
    int x, y;
    const char* key;  // else a click
  } cases[] = {
      {"Esc", 123, 77, "Escape"},
      {"the close button", 781, 12, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Xvfb x("1024x768x24");
    ASSERT_FALSE(x.Display().empty());
    RunCapture({"xrandr", "--newmode", "800x600_60", "38.25", "800", "832", "912", "1024", "600",
                "603", "607", "624", "-hsync", "+vsync"},
               x.Env());
    RunCapture({"xrandr", "--addmode", "screen", "800x600_60"}, x.Env());
    Program program(x, x.Env());
    ASSERT_TRUE(WaitFor(10000, [&] { return !x.VisibleWindows("Form1").empty(); }));
    ASSERT_TRUE(WaitFor(5000, [&] { return x.ScreenSize() == "800x600"; })) << "no mode change";
    // The program has the pointer once it draws its cursor there: motions
    // just after the mode change can be lost, and SDL puts the pointer back
    // where it last saw it when the window goes full screen.
    Player play(program, Placement{});
    ASSERT_TRUE(
        play.MoveUntilSeen(std::string("pointer-") + c.how, c.x, c.y, [](scene::SceneState&) {}));
    if (c.key != nullptr)
      program.Key(c.key);
    else
      program.Click();
    EXPECT_EQ(program.WaitExit(5000), std::optional<int>(0));
    EXPECT_EQ(x.ScreenSize(), "1024x768") << "the mode is not given back";
    const Pointer p = Where(x);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
  }
}

}  // namespace
