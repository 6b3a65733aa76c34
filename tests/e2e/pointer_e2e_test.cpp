// The system pointer when the program ends: where the user left it, also when
// the program changed the display mode. The X server is 1024x768 with an
// 800x600 mode added, so that the program switches to that mode and back
// (Program cannot add the mode before the program starts, so the server and
// the program are started here).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "e2e/Program.h"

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

bool ScreenIs(const Xvfb& x, const std::string& size) {
  return RunCapture({"xrandr"}, x.Env()).find("current " + size + ",") != std::string::npos;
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
    std::vector<std::string> env = x.Env();
    env.push_back("SDL_AUDIODRIVER=dummy");
    const pid_t pid = Spawn({SCENE_PROGRAM}, env, SCENE_SOURCE_DIR, "/dev/null");
    ASSERT_TRUE(WaitFor(10000, [&] { return !x.VisibleWindows("Form1").empty(); }));
    ASSERT_TRUE(WaitFor(5000, [&] { return ScreenIs(x, "800 x 600"); })) << "no mode change";
    // The program has the pointer once it draws its cursor there: motions
    // just after the mode change can be lost, and SDL puts the pointer back
    // where it last saw it when the window goes full screen.
    const dx::Surface16 expected = ExpectedFrame([&](scene::SceneState& s) {
      s.MouseX = c.x;
      s.MouseY = c.y;
    });
    Xvfb::Shot shot;
    ASSERT_TRUE(WaitFor(10000, [&] {
      x.XDoTool({"mousemove", "--sync", std::to_string(c.x - 1), std::to_string(c.y)});
      x.XDoTool({"mousemove", "--sync", std::to_string(c.x), std::to_string(c.y)});
      WaitFor(100, [] { return false; });
      shot = x.Screenshot();
      return shot.width == 800 && Differences(expected, shot, {0, 0, 800, 600}) == 0;
    })) << SaveShot(shot, std::string("pointer-") + c.how);
    if (c.key != nullptr)
      x.XDoTool({"key", c.key});
    else
      x.XDoTool({"click", "1"});
    EXPECT_EQ(WaitExit(pid, 5000), std::optional<int>(0));
    EXPECT_TRUE(ScreenIs(x, "1024 x 768")) << "the mode is not given back";
    const Pointer p = Where(x);
    EXPECT_EQ(p.x, c.x);
    EXPECT_EQ(p.y, c.y);
  }
}

}  // namespace
