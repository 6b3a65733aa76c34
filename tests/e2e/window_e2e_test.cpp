// The scene's own window on real desktops: Alt+Enter into a window and back
// under a window manager, shown whole at the switch with no input after it;
// the window covered by another client's window and uncovered; the way back
// to full screen on a screen without an 800x600 mode; and on Wayland, ending
// the program after clicks leaves the compositor running.
//
// "Shown at the switch" is checked without a clock: after the key nothing
// else happens (no pointer move, no resize), and the title does not change by
// itself, so a program that does not present the whole frame when the window
// manager maps and sizes the window never shows it, however long the test
// waits for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/Program.h"
#include "e2e/Screens.h"
#include "platform/Surface16.h"
#include "support/Desktops.h"
#include "support/NamedCases.h"

namespace {

using namespace testing_support;
using testing_support::PrintTo;

// Far more than a switch takes on a machine however busy: the picture either
// comes without input or never does.
constexpr int kSettleMs = 10000;

// The title without the cursor: it lies beside the scene.
dx::Surface16 Title() {
  return ExpectedFrame([](scene::SceneState& s) { s.MouseX = -100, s.MouseY = -100; });
}

// Where the main window's client area lies on the screen, from xwininfo; a
// window manager's frame around it is not counted.
std::optional<Placement> WindowPlace(XServer& x) {
  const auto windows = x.VisibleWindows("Form1");
  if (windows.empty()) return std::nullopt;
  const std::string info = RunCapture({"xwininfo", "-id", windows[0]}, x.Env());
  Placement at;
  const auto read = [&](const char* label, int& v) {
    const auto i = info.find(label);
    return i != std::string::npos &&
           std::sscanf(info.c_str() + i + std::string(label).size(), "%d", &v) == 1;
  };
  if (!read("Absolute upper-left X:", at.x) || !read("Absolute upper-left Y:", at.y) ||
      !read("Width:", at.w) || !read("Height:", at.h))
    return std::nullopt;
  return at;
}

// How a screenshot compares with the title shown at `at`: the pixels that
// differ and the rectangle around them. Only the window's rectangle where a
// window manager frames it; the whole screen, black around the scene, in
// full screen. The 16-bit values are compared (the screenshot's channels by
// their top bits) where the scene is shown one to one, the 24-bit blend
// where it is scaled.
struct Comparison {
  long count = -1;
  dx::TRect around;
};

Comparison Compare(const XServer::Shot& shot, const dx::Surface16& frame, const Placement& at,
                   bool framed) {
  Comparison c;
  if (at.x < 0 || at.y < 0 || shot.width < at.x + at.w || shot.height < at.y + at.h) return c;
  const XServer::Shot want = ExpectedScreen(frame, at).AsShot(shot.width, shot.height);
  const bool unscaled = at.w == 800 && at.h == 600;
  const dx::TRect area = framed ? dx::TRect{at.x, at.y, at.x + at.w, at.y + at.h}
                                : dx::TRect{0, 0, shot.width, shot.height};
  c.count = 0;
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x) {
      const uint32_t got = shot.At(x, y), wanted = want.At(x, y);
      if (unscaled ? dx::ToRGB565(got) == dx::ToRGB565(wanted) : got == wanted) continue;
      c.around = c.count++ == 0
                     ? dx::TRect{x, y, x + 1, y + 1}
                     : dx::TRect{std::min(c.around.Left, x), std::min(c.around.Top, y),
                                 std::max(c.around.Right, x + 1), std::max(c.around.Bottom, y + 1)};
    }
  return c;
}

// Whether the screenshot shows the whole title at `at`, with the cursor
// anywhere: all that differs from the title without it fits in the
// cursor's 32 by 32 pixels, as scaled there. (The pointer stays where it
// is, but the window moves under it, and where the cursor is drawn right
// after a switch is the crossing events' business, not this test's.)
bool ShowsTitle(const Comparison& c, const Placement& at) {
  const int w = (32 * at.w + 799) / 800 + 2, h = (32 * at.h + 599) / 600 + 2;
  return c.count == 0 || (c.count > 0 && c.around.Width() <= w && c.around.Height() <= h);
}

// Waits, with no input, until the screen shows the whole title at the main
// window's place (`framed`: inside a window manager's frame, the place read
// from the window), or at `at` in full screen.
bool TitleShows(Program& p, const std::string& name, bool framed, Placement at = {}) {
  const dx::Surface16 title = Title();
  XServer::Shot shot;
  Comparison c;
  const bool shown = WaitFor(kSettleMs, [&] {
    if (framed) {
      const std::optional<Placement> place = WindowPlace(p.X());
      if (!place) return false;
      at = *place;
    }
    shot = p.Shot();
    c = Compare(shot, title, at, framed);
    return ShowsTitle(c, at);
  });
  if (!shown) {
    SaveShot(ExpectedScreen(title, at).AsShot(shot.width, shot.height), name + "-expected");
    ADD_FAILURE() << name << ": the scene " << at.w << "x" << at.h << " at (" << at.x << ", "
                  << at.y << ") differs in " << c.count << " pixels in (" << c.around.Left << ", "
                  << c.around.Top << ")-(" << c.around.Right << ", " << c.around.Bottom << "); see "
                  << SaveShot(shot, name);
  }
  return shown;
}

// Xorg with the dummy driver under openbox and the scene on it, started full
// screen with its title shown (checked as <name>-title); with `windowed`,
// then put into its window with Alt+Enter (<name>-windowed).
struct SceneUnderOpenbox {
  std::optional<XorgDummy> x;
  std::optional<Openbox> wm;
  std::optional<Program> p;

  void Start(int depth, const std::string& name, bool windowed) {
    x.emplace(depth);
    ASSERT_FALSE(x->Display().empty()) << x->Log();
    wm.emplace(*x);
    ASSERT_TRUE(wm->Running());
    p.emplace(*x, x->Env());
    Player full(*p, Placement{});
    ASSERT_TRUE(full.WaitForTitle(name + "-title")) << p->Output();
    if (!windowed) return;
    p->Key("alt+Return");
    ASSERT_TRUE(TitleShows(*p, name + "-windowed", true));
  }
};

struct DepthCase {
  const char* name;
  int depth;
};

class WindowManagerSwitchTest : public ::testing::TestWithParam<DepthCase> {};

// Xorg (1920x1080 desktop, 800x600 among its modes) with openbox: Alt+Enter
// puts the title into a framed window of the desktop's mode, whole from the
// switch on; Alt+Enter again takes 800x600 in full screen, whole again; Esc
// ends the program with 0.
TEST_P(WindowManagerSwitchTest, AltEnterShowsTheWholeSceneInTheWindowAndBack) {
  const std::string name = std::string("wm-switch-") + GetParam().name;
  SceneUnderOpenbox scene;
  ASSERT_NO_FATAL_FAILURE(scene.Start(GetParam().depth, name, false));
  XorgDummy& x = *scene.x;
  Program& p = *scene.p;

  p.Key("alt+Return");
  EXPECT_TRUE(WaitFor(kSettleMs, [&] { return x.ScreenSize() == "1920x1080"; }));
  EXPECT_TRUE(TitleShows(p, name + "-windowed", true));

  p.Key("alt+Return");
  EXPECT_TRUE(WaitFor(kSettleMs, [&] { return x.ScreenSize() == "800x600"; })) << x.ScreenSize();
  EXPECT_TRUE(TitleShows(p, name + "-back", false));

  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
}

INSTANTIATE_TEST_SUITE_P(Openbox, WindowManagerSwitchTest,
                         ::testing::Values(DepthCase{"Depth24", 24}, DepthCase{"Depth16", 16}),
                         CaseName());

// Under openbox, the scene in its window: another client's window put over
// it takes the focus (frames pause) and goes away again; the whole picture is
// back, with no input.
TEST(WindowCoverTest, CoveredByAnotherWindowAndUncoveredShowsTheWholePictureAgain) {
  SceneUnderOpenbox scene;
  ASSERT_NO_FATAL_FAILURE(scene.Start(24, "cover", true));
  XorgDummy& x = *scene.x;
  Program& p = *scene.p;
  const std::optional<Placement> at = WindowPlace(x);
  ASSERT_TRUE(at);

  // Larger than the scene's window and over all of it.
  const std::string geometry = std::to_string(at->w + 100) + "x" + std::to_string(at->h + 100) +
                               "+" + std::to_string(at->x - 50) + "+" + std::to_string(at->y - 50);
  const pid_t other =
      Spawn({"xmessage", "-geometry", geometry, "covering the scene"}, x.Env(), "", "/dev/null");
  EXPECT_TRUE(WaitFor(kSettleMs, [&] {
    return !x.VisibleWindows("xmessage").empty() &&
           !ShowsTitle(Compare(p.Shot(), Title(), *at, true), *at);
  })) << "the other window does not cover the scene";
  Stop(other);
  EXPECT_TRUE(WaitFor(kSettleMs, [&] { return x.VisibleWindows("xmessage").empty(); }));
  EXPECT_TRUE(TitleShows(p, "cover-uncovered", true));

  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
}

// Under openbox, the scene in its window, the window resized to 1200x900:
// the scene fills it, scaled by the program's scaler, with no other input.
TEST(WindowResizeTest, ResizedWindowShowsTheSceneScaledIntoIt) {
  SceneUnderOpenbox scene;
  ASSERT_NO_FATAL_FAILURE(scene.Start(24, "resize", true));
  XorgDummy& x = *scene.x;
  Program& p = *scene.p;
  const auto windows = x.VisibleWindows("Form1");
  ASSERT_FALSE(windows.empty());
  x.XDoTool({"windowsize", "--sync", windows[0], "1200", "900"});
  ASSERT_TRUE(WaitFor(kSettleMs, [&] {
    const auto at = WindowPlace(x);
    return at && at->w == 1200 && at->h == 900;
  }));
  EXPECT_TRUE(TitleShows(p, "resize-1200x900", true));
  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
}

// Under openbox, the scene in its window: the window manager closing it
// (openbox's Alt+F4, what its close button does) ends the program with 0, as
// the scene's own close button does on the title.
TEST(WindowCloseTest, ClosedByTheWindowManagerEndsWithZero) {
  SceneUnderOpenbox scene;
  ASSERT_NO_FATAL_FAILURE(scene.Start(24, "wm-close", true));
  Program& p = *scene.p;
  p.Key("alt+F4");
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
}

// Xvfb at 1920x1080 only, no window manager: Alt+Enter twice gives the scene
// the whole screen again, scaled into the largest 4:3 rectangle as at the
// start, black beside it.
TEST(WayBackTest, WithoutAModeOfTheScenesSizeFillsTheScreenAgain) {
  Program p("1920x1080x24");
  ASSERT_FALSE(p.X().Display().empty());
  ASSERT_TRUE(p.WaitForWindow()) << p.Output();
  const Placement scaled = Placement::On(1920, 1080);
  Player full(p, scaled);
  ASSERT_TRUE(full.WaitForTitle("way-back-title")) << p.Output();

  p.Key("alt+Return");
  EXPECT_TRUE(TitleShows(p, "way-back-windowed", true));
  p.Key("alt+Return");
  EXPECT_TRUE(TitleShows(p, "way-back-full", false, scaled));

  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
}

// Weston with SDL's Wayland driver, three times over: START and the main
// scene's close button clicked, then Esc; the program ends with 0 and the
// compositor is still there each time.
TEST(WaylandEndingTest, EscAfterClicksLeavesTheCompositorRunning) {
  Weston weston(1920, 1080, false);
  ASSERT_TRUE(weston.Running()) << weston.Log();
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string name = "wayland-ending-" + std::to_string(round);
    Program p(weston.Outer(), weston.WaylandEnv());
    Player play(p, Placement::On(1920, 1080));
    ASSERT_TRUE(play.WaitForTitle(name + "-title")) << p.Output();
    play.ClickAt(400, 500);
    ASSERT_TRUE(play.WaitForView(name + "-main", InMainScene)) << p.Output();
    play.ClickAt(770, 10);
    ASSERT_TRUE(play.WaitForView(name + "-title-again", [](scene::SceneState&) {}));
    p.Key("Escape");
    EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
    // A compositor that a client's end brings down goes at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(weston.Alive()) << weston.Log();
  }
}

// Weston with SDL's Wayland driver: after a click the pointer is confined to
// the scene; Alt+Enter into a window and back lets it go and takes it again
// without bringing the compositor down, and the whole scene shows scaled as
// at the start.
TEST(WaylandEndingTest, AltEnterIntoAWindowAndBackAfterAClickLeavesTheCompositorRunning) {
  Weston weston(1920, 1080, false);
  ASSERT_TRUE(weston.Running()) << weston.Log();
  Program p(weston.Outer(), weston.WaylandEnv());
  const Placement scaled = Placement::On(1920, 1080);
  Player play(p, scaled);
  ASSERT_TRUE(play.WaitForTitle("wayland-switch-title")) << p.Output();
  play.ClickAt(400, 500);
  ASSERT_TRUE(play.WaitForView("wayland-switch-main", InMainScene)) << p.Output();
  p.Key("alt+Return");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_TRUE(weston.Alive()) << weston.Log();
  p.Key("alt+Return");
  EXPECT_TRUE(play.MoveUntilSeen("wayland-switch-back", 400, 300, InMainScene));
  ASSERT_TRUE(weston.Alive()) << weston.Log();
  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(weston.Alive()) << weston.Log();
}

}  // namespace
