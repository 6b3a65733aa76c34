// The real program under Xvfb when something around it fails: no sound
// device, no usable display mode, no video at all, and the ways it is ended
// from outside (signals, the window manager's close).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e/Program.h"
#include "scene/HotSpots.h"
#include "shell/Unit3.h"
#include "support/NamedCases.h"
#include "support/TempDir.h"

namespace {

using testing_support::CaseName;
using testing_support::PrintTo;

using namespace testing_support;

const dx::TRect kWhole{0, 0, 800, 600};

// Waits until the screen shows the frame the main window composes for the
// scene state `setup` makes (after `frames` frames), in `area`.
bool WaitForView(Program& p, const std::function<void(scene::SceneState&)>& setup, int frames,
                 const dx::TRect& area, int timeoutMs, const std::string& name) {
  const auto expected = ExpectedFrames([&](shell::TForm1& f) { setup(f.Scene); }, {frames})[0];
  Xvfb::Shot shot;
  const bool seen = p.WaitForShot(
      shot, [&](const Xvfb::Shot& s) { return Differences(expected, s, area) == 0; }, timeoutMs);
  if (!seen) ADD_FAILURE() << name << " not shown; see " << SaveShot(shot, name);
  return seen;
}

struct AudioCase {
  const char* name;
  std::vector<std::string> env;
  bool opens;  // else the program says so, in one line of its own
};

const std::string kNoSound =
    "Project3: no sound device could be opened; the scene runs without sound.\n";

class NoSoundDeviceTest : public ::testing::TestWithParam<AudioCase> {};

// Title, stage 1, stage 2, the sound stage 4 until the threshold forces
// stage 7, then 8 and 9 by the stage timer, the closing screen and the title
// again: all of it without a box, and on standard error at most the one line
// that says there is no sound; nothing of the sound libraries' own.
TEST_P(NoSoundDeviceTest, WholeScenePlaysSilentlyWithoutAnyMessage) {
  using namespace scene;
  Program p("800x600x16", "", GetParam().env);
  ASSERT_FALSE(p.X().Display().empty());
  ASSERT_TRUE(p.WaitForWindow()) << p.Output();
  ASSERT_TRUE(p.WaitForTitle());
  p.ClickAt(400, 500);
  p.Key("F2");
  ASSERT_TRUE(WaitForView(
      p,
      [](SceneState& s) {
        s.ScreenNo = kMainScene, s.Threshold = 10, s.MouseX = 400, s.MouseY = 500;
      },
      2, kWhole, 5000, "nosound-stage0"));
  p.ClickAt(615, 555);
  // The pop-up of stage 1 stops the stage timer at the second tick.
  ASSERT_TRUE(WaitForView(
      p,
      [](SceneState& s) {
        s.ScreenNo = kMainScene, s.Stage = kStageDoorOpens, s.Ticks = kTicksPopUp, s.Threshold = 10;
        s.MouseX = 615, s.MouseY = 555;
      },
      100, kWhole, 5000, "nosound-stage1-pop-up"));
  p.ClickAt(620, 390);
  p.ClickAt(395, 200);
  // Ten ticks in stage 4 reach the threshold; stage 9 comes four ticks later.
  EXPECT_TRUE(p.X().VisibleWindows("Project3").empty());
  ASSERT_TRUE(WaitForView(
      p,
      [](SceneState& s) {
        s.ScreenNo = kMainScene, s.Stage = kStageEnd, s.Ticks = kTicksToEnd, s.Threshold = 10;
        s.MouseX = 395, s.MouseY = 200;
      },
      100, kWhole, 25000, "nosound-stage9"));
  p.ClickAt(335, 215);
  p.ClickAt(360, 215);
  ASSERT_TRUE(WaitForView(
      p, [](SceneState& s) { s.Threshold = 10, s.MouseX = 360, s.MouseY = 215; }, 2, kWhole, 5000,
      "nosound-title"));
  EXPECT_TRUE(p.X().VisibleWindows("Project3").empty()) << "an error box is showing";
  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0));
  EXPECT_EQ(WithoutFaceLine(p.Output()), GetParam().opens ? "" : kNoSound);
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, NoSoundDeviceTest,
    ::testing::Values(AudioCase{"DummyDevice", {"SDL_AUDIODRIVER=dummy"}, true},
                      AudioCase{"DriverThatCannotOpen", {"SDL_AUDIODRIVER=nosuchdriver"}, false}),
    CaseName());

// ALSA, which SDL tries on any Linux machine, with a configuration that has
// no device at all, as on a machine without a sound card: its library says
// nothing of its own, the program its one line.
TEST(NoSoundCardTest, AlsaWithoutADeviceLeavesOnlyTheProgramsOwnLine) {
  Program p("800x600x16", "", {"SDL_AUDIODRIVER=alsa", "ALSA_CONFIG_PATH=/dev/null"});
  ASSERT_FALSE(p.X().Display().empty());
  ASSERT_TRUE(p.WaitForWindow()) << p.Output();
  ASSERT_TRUE(p.WaitForTitle());
  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0));
  EXPECT_EQ(p.Output(), kNoSound);
}

// Counts the pixels that are not black.
int Lit(const Xvfb::Shot& shot) {
  int n = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) n += shot.At(x, y) != 0;
  return n;
}

TEST(DisplayFaultTest, NoUsableModeShowsTheBoxThenSkipsFramesAndEscEndsWithZero) {
  // The only screen is smaller than 800x600: no mode can take the scene.
  Program p("640x480x16");
  ASSERT_FALSE(p.X().Display().empty());
  ASSERT_TRUE(p.WaitForWindow("Project3")) << p.Output();
  EXPECT_EQ(p.X().VisibleWindows("Project3").size(), 1u);
  EXPECT_EQ(p.X().VisibleWindows("Form1").size(), 1u);
  ASSERT_TRUE(p.DismissBox());
  // Where the box was, the screen turns black again, and stays so: no frame
  // is drawn, and the loop does not spin waiting for one.
  Xvfb::Shot shot;
  EXPECT_TRUE(WaitFor(3000, [&] {
    shot = p.Shot();
    return shot.width == 640 && Lit(shot) == 0;
  })) << SaveShot(shot, "no-mode-after-box");
  const double cpu = p.CpuSeconds();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_LT(p.CpuSeconds() - cpu, 0.2) << "the loop spins while frames are skipped";
  shot = p.Shot();
  EXPECT_EQ(Lit(shot), 0) << SaveShot(shot, "no-mode-later");
  EXPECT_TRUE(p.X().VisibleWindows("Project3").empty()) << "the box came again";
  // The keyboard is back with the main window after the box.
  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
}

struct NoDisplayCase {
  const char* name;
  std::vector<std::string> env;
  const char* reason;  // SDL's words for it
};

class NoDisplayTest : public ::testing::TestWithParam<NoDisplayCase> {};

// Nothing could show a window or take a key, so the program says so and why
// on standard error and ends with 1 at once, rather than run on invisibly
// until a signal ends it. How soon is bench/box_bench's to measure; here only
// a hang would cross the bound.
TEST_P(NoDisplayTest, SaysWhyOnStandardErrorAndEndsWithOne) {
  const TempDir made("scene-no-wayland");
  ASSERT_TRUE(made.Made());
  const std::string runtime = made.String();
  // No Wayland socket either: an empty runtime folder of its own, unless the
  // case says otherwise (its settings come last, so that they win).
  std::vector<std::string> env{"XDG_RUNTIME_DIR=" + runtime,
                               "WAYLAND_DISPLAY="};  // SDL reads an empty one as unset
  env.insert(env.end(), GetParam().env.begin(), GetParam().env.end());
  Program p("800x600x16", "", env);
  ASSERT_FALSE(p.X().Display().empty());
  const std::optional<int> code = p.WaitExit(20000);
  EXPECT_EQ(code, std::optional<int>(1)) << p.Output();
  std::string reason = GetParam().reason;
  if (const size_t at = reason.find("{runtime}"); at != std::string::npos)
    reason.replace(at, 9, runtime);
  EXPECT_EQ(p.Output(),
            "Project3: DDraw.dll not loaded.\n"
            "No X11 or Wayland display could be opened (" +
                reason + "); the scene needs one to run.\n");
}

INSTANTIATE_TEST_SUITE_P(
    Display, NoDisplayTest,
    ::testing::Values(NoDisplayCase{"NoDisplayAtAll",
                                    {"DISPLAY="},
                                    "x11 not available, DISPLAY is not set; wayland not available, "
                                    "no server at {runtime}/wayland-0"},
                      // As in a terminal outside any desktop: nothing of
                      // the Wayland library's own on standard error either.
                      NoDisplayCase{"NoDisplayNorRuntimeFolder",
                                    {"DISPLAY=", "XDG_RUNTIME_DIR="},
                                    "x11 not available, DISPLAY is not set; wayland not tried, "
                                    "XDG_RUNTIME_DIR is not set"},
                      NoDisplayCase{"DisplayThatDoesNotAnswer",
                                    {"DISPLAY=:987"},
                                    "x11 not available, DISPLAY is :987; wayland not available, "
                                    "no server at {runtime}/wayland-0"},
                      NoDisplayCase{"UnknownVideoDriver",
                                    {"SDL_VIDEODRIVER=nosuchdriver"},
                                    "nosuchdriver not available"}),
    CaseName());

struct Ending {
  const char* name;
  int signal;  // 0: the window manager's close
};

class EndedFromOutsideTest : public ::testing::TestWithParam<Ending> {};

// Mid-scene, with a sound looping: the same way out as Esc, exit code 0, the
// window gone.
TEST_P(EndedFromOutsideTest, EndsLikeEscWithZero) {
  // A shell that starts us in the background may have SIGINT ignored, and
  // the program would inherit that; an interactive user's Ctrl+C is not.
  signal(SIGINT, SIG_DFL);
  Program p;
  ASSERT_FALSE(p.X().Display().empty());
  ASSERT_TRUE(p.WaitForWindow()) << p.Output();
  ASSERT_TRUE(p.WaitForTitle());
  p.ClickAt(400, 500);
  p.ClickAt(615, 555);
  ASSERT_TRUE(WaitForView(
      p,
      [](scene::SceneState& s) {
        s.ScreenNo = scene::kMainScene, s.Stage = scene::kStageDoorOpens;
        s.Ticks = scene::kTicksPopUp, s.MouseX = 615, s.MouseY = 555;
      },
      100, kWhole, 5000, "ended-stage1"));
  p.ClickAt(620, 390);
  p.ClickAt(395, 200);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto windows = p.X().VisibleWindows("Form1");
  ASSERT_EQ(windows.size(), 1u);
  if (GetParam().signal != 0) {
    p.Signal(GetParam().signal);
  } else {
    ASSERT_TRUE(p.X().SendDeleteWindow(windows[0]));
  }
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
  EXPECT_TRUE(p.X().VisibleWindows("Form1").empty());
  EXPECT_EQ(WithoutFaceLine(p.Output()), "");
}

INSTANTIATE_TEST_SUITE_P(Ways, EndedFromOutsideTest,
                         ::testing::Values(Ending{"Sigterm", SIGTERM}, Ending{"Sigint", SIGINT},
                                           Ending{"WindowManagerClose", 0}),
                         CaseName());

}  // namespace
