// The real program on the display servers users have: a real X server that
// changes modes (Xorg with the dummy driver, at depth 24 and 16), the same
// under a window manager, Wayland (Weston) and XWayland. The scene is played
// on each; every way the program can end gives the desktop its mode back; X
// errors neither end nor freeze it; switching away and back under the window
// manager pauses and resumes it.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/Program.h"
#include "e2e/Screens.h"
#include "scene/SceneState.h"
#include "support/Desktops.h"
#include "support/DiskAudio.h"
#include "support/NamedCases.h"
#include "support/Sanitizers.h"
#include "support/TempDir.h"

namespace {

using namespace testing_support;
using Shot = XServer::Shot;
using testing_support::PrintTo;

const std::string kDesktopMode = "1920x1080";

enum class Kind { kXorg24, kXorg16, kOpenbox, kWayland, kXWayland };

// One display server with the program's way onto it.
class Desktop {
 public:
  explicit Desktop(Kind kind) : kind_(kind) {
    switch (kind) {
      case Kind::kXorg24:
      case Kind::kOpenbox:
        xorg_ = std::make_unique<XorgDummy>(24);
        if (kind == Kind::kOpenbox && !xorg_->Display().empty())
          wm_ = std::make_unique<Openbox>(*xorg_);
        break;
      case Kind::kXorg16:
        xorg_ = std::make_unique<XorgDummy>(16);
        break;
      case Kind::kWayland:
      case Kind::kXWayland:
        weston_ = std::make_unique<Weston>(1920, 1080, kind == Kind::kXWayland);
        break;
    }
  }
  bool Ready() const {
    if (weston_) return weston_->Running();
    return !xorg_->Display().empty() && (!wm_ || wm_->Running());
  }
  std::string Why() const {
    if (weston_) return "Weston did not start:\n" + weston_->Log();
    return "Xorg or openbox did not start (Xorg needs root):\n" + xorg_->Log();
  }
  XServer& Input() { return weston_ ? weston_->Outer() : *xorg_; }
  std::vector<std::string> Env() const {
    if (kind_ == Kind::kWayland) return weston_->WaylandEnv();
    if (kind_ == Kind::kXWayland) return weston_->XWaylandEnv();
    return xorg_->Env();
  }
  // Where the scene shows: on Xorg in the 800x600 mode, one to one; on
  // Wayland and XWayland, which change no modes, scaled into the largest 4:3
  // rectangle of the 1920x1080 output.
  Placement Shown() const { return xorg_ ? Placement{} : Placement::On(1920, 1080); }
  bool ChangesModes() const { return xorg_ != nullptr; }

 private:
  Kind kind_;
  std::unique_ptr<XorgDummy> xorg_;
  std::unique_ptr<Openbox> wm_;
  std::unique_ptr<Weston> weston_;
};

struct DesktopCase {
  const char* name;
  Kind kind;
};

class DesktopPlayTest : public ::testing::TestWithParam<DesktopCase> {};

// Title, start, the door opening and its pop-up, stage 2, the sound stage 4
// (heard through the disk driver), the close button back to the title (the
// sound gone), Esc with 0; on a real X server the display shows 800x600
// while the scene runs and the desktop's mode after.
TEST_P(DesktopPlayTest, TitleStartSoundStageCloseButtonAndEsc) {
  Desktop d(GetParam().kind);
  ASSERT_TRUE(d.Ready()) << d.Why();
  DiskAudio audio(StreamFile());
  Program p(d.Input(), audio.Env(d.Env()));
  Player play(p, d.Shown());
  const std::string name = std::string("desktop-") + GetParam().name;
  ASSERT_TRUE(play.WaitForTitle(name + "-title")) << p.Output();
  if (d.ChangesModes()) {
    EXPECT_EQ(d.Input().ScreenSize(), "800x600");
  }

  ASSERT_TRUE(PlayToSoundStage(play, name));
  EXPECT_GT(PeakOver(audio, 500), 1000) << "stage 4's sound is not heard";

  play.ClickAt(770, 10);
  ASSERT_TRUE(play.WaitForView(name + "-title-again", [](scene::SceneState&) {}));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(PeakOver(audio, 300), 0) << "the sound goes on on the title";

  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
  if (d.ChangesModes()) {
    EXPECT_EQ(d.Input().ScreenSize(), kDesktopMode);
  }
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopPlayTest,
                         ::testing::Values(DesktopCase{"XorgDepth24", Kind::kXorg24},
                                           DesktopCase{"XorgDepth16", Kind::kXorg16},
                                           DesktopCase{"Openbox", Kind::kOpenbox},
                                           DesktopCase{"Wayland", Kind::kWayland},
                                           DesktopCase{"XWayland", Kind::kXWayland}),
                         CaseName());

// How long the display takes to show `mode` again, in ms; nothing if it does
// not within `timeoutMs`.
std::optional<int64_t> MsUntilMode(const XServer& x, const std::string& mode, int timeoutMs) {
  const auto start = std::chrono::steady_clock::now();
  if (!WaitFor(timeoutMs, [&] { return x.ScreenSize() == mode; })) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

// One of the ways the program can end, and the exit code it ends with (a
// negative one: killed by that signal).
struct Ending {
  const char* name;
  std::function<void(Program&, Player&)> end;
  int code;
};

std::string MainWindow(Program& p) {
  const auto windows = p.X().VisibleWindows("Form1");
  return windows.empty() ? "" : windows[0];
}

class EndingTest : public ::testing::TestWithParam<Ending> {};

// On a real X server that changes modes: the program, on its title in the
// 800x600 mode, ends, and the desktop has its own mode back, whether the
// program's own code could give it back or not (then the guardian does). It
// takes a few milliseconds on an idle machine (a sanitizer's report of a
// crash, longer); the bound is one only a hang would cross.
TEST_P(EndingTest, GivesTheDesktopItsModeBack) {
  // A shell that starts us in the background may have SIGINT ignored, and
  // the program would inherit that; an interactive user's Ctrl+C is not.
  signal(SIGINT, SIG_DFL);
  Desktop d(Kind::kXorg24);
  ASSERT_TRUE(d.Ready()) << d.Why();
  Program p(d.Input(), d.Env());
  Player play(p, d.Shown());
  const std::string name = std::string("ending-") + GetParam().name;
  ASSERT_TRUE(play.WaitForTitle(name + "-title")) << p.Output();
  ASSERT_EQ(d.Input().ScreenSize(), "800x600");
  GetParam().end(p, play);
  const auto ms = MsUntilMode(d.Input(), kDesktopMode, 20000);
  EXPECT_TRUE(ms.has_value()) << "the display stays at " << d.Input().ScreenSize();
  EXPECT_EQ(p.WaitExit(20000), std::optional<int>(GetParam().code)) << p.Output();
  // And it stays so: nothing takes the mode again after the program's end.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(d.Input().ScreenSize(), kDesktopMode);
}

// AddressSanitizer turns the fault into a report and an abort.
constexpr int kSegvExit = kAddressSanitizer ? -SIGABRT : -SIGSEGV;

INSTANTIATE_TEST_SUITE_P(
    Endings, EndingTest,
    ::testing::Values(Ending{"Esc", [](Program& p, Player&) { p.Key("Escape"); }, 0},
                      Ending{"CloseButton", [](Program&, Player& play) { play.ClickAt(770, 10); },
                             0},
                      Ending{"Sigint", [](Program& p, Player&) { p.Signal(SIGINT); }, 0},
                      Ending{"Sigterm", [](Program& p, Player&) { p.Signal(SIGTERM); }, 0},
                      // What a window manager sends when the user closes the window.
                      Ending{"WindowClosed",
                             [](Program& p, Player&) { p.X().SendDeleteWindow(MainWindow(p)); }, 0},
                      // Another client destroys the main window: X errors for what the
                      // program still draws into it, then the end as if it was closed.
                      Ending{"WindowDestroyedByAnotherClient",
                             [](Program& p, Player&) {
                               p.X().XDoTool({"windowclose", MainWindow(p)});
                             },
                             0},
                      // What a desktop's "force quit" does: the X connection is cut.
                      Ending{"ConnectionKilled",
                             [](Program& p, Player&) {
                               p.X().XDoTool({"windowkill", MainWindow(p)});
                             },
                             1},
                      Ending{"Sigsegv", [](Program& p, Player&) { p.Signal(SIGSEGV); }, kSegvExit},
                      Ending{"Sigabrt", [](Program& p, Player&) { p.Signal(SIGABRT); }, -SIGABRT},
                      Ending{"Sigkill", [](Program& p, Player&) { p.Signal(SIGKILL); }, -SIGKILL}),
    CaseName());

// A mode the user chose while the program ran is the user's: the guardian
// gives back only what the program left.
TEST(GuardianTest, LeavesAModeTheUserChangedMeanwhile) {
  Desktop d(Kind::kXorg24);
  ASSERT_TRUE(d.Ready()) << d.Why();
  Program p(d.Input(), d.Env());
  Player play(p, d.Shown());
  ASSERT_TRUE(play.WaitForTitle("guardian-title")) << p.Output();
  RunCapture({"xrandr", "-s", "1024x768"}, d.Input().Env());
  ASSERT_EQ(d.Input().ScreenSize(), "1024x768");
  p.Signal(SIGKILL);
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(-SIGKILL));
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_EQ(d.Input().ScreenSize(), "1024x768");
}

// Under a window manager: another window taken to the front pauses the
// scene (the desktop's mode back, the sound silent, the scene not drawn);
// the scene's window brought back takes the 800x600 mode again, shows the
// whole picture and plays on.
TEST(WindowManagerTest, SwitchingAwayAndBackPausesAndResumes) {
  Desktop d(Kind::kOpenbox);
  ASSERT_TRUE(d.Ready()) << d.Why();
  DiskAudio audio(StreamFile());
  Program p(d.Input(), audio.Env(d.Env()));
  Player play(p, d.Shown());
  ASSERT_TRUE(play.WaitForTitle("switch-title")) << p.Output();
  ASSERT_TRUE(PlayToSoundStage(play, "switch"));
  const std::string ours = MainWindow(p);
  ASSERT_FALSE(ours.empty());

  // Another window, given the focus as a window manager gives it.
  const pid_t other =
      Spawn({"xmessage", "-center", "another window"}, d.Input().Env(), "", "/dev/null");
  std::string theirs;
  ASSERT_TRUE(WaitFor(5000, [&] {
    const auto w = d.Input().VisibleWindows("xmessage");
    if (!w.empty()) theirs = w[0];
    return !theirs.empty();
  }));
  d.Input().XDoTool({"windowactivate", "--sync", theirs});
  // The bounds on the mode are for a hang only: a busy machine may take
  // seconds over a mode change, and how fast it is belongs elsewhere.
  EXPECT_TRUE(MsUntilMode(d.Input(), kDesktopMode, 20000)) << d.Input().ScreenSize();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(PeakOver(audio, 500), 0) << "the sound goes on while another window is active";
  EXPECT_FALSE(play.WaitForView("switch-away", InSoundStage, kSixPatterns, 500))
      << "the scene still shows while another window is active";

  d.Input().XDoTool({"windowactivate", "--sync", ours});
  EXPECT_TRUE(MsUntilMode(d.Input(), "800x600", 20000)) << d.Input().ScreenSize();
  EXPECT_TRUE(play.WaitForView("switch-back", InSoundStage, kSixPatterns));
  EXPECT_GT(PeakOver(audio, 500), 1000) << "the sound does not come back";

  Stop(other);
  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(20000), std::optional<int>(0)) << p.Output();
  EXPECT_TRUE(MsUntilMode(d.Input(), kDesktopMode, 20000));
}

// X protocol errors on the program's own connection neither end nor freeze
// it. Before full screen (a display without a usable mode: the box, then the
// window as it is) another client destroys the main window: the errors are
// written out, and the program ends as if the window was closed.
TEST(XErrorTest, MainWindowDestroyedBeforeFullScreenEndsNormally) {
  Program p("640x480x16");
  ASSERT_FALSE(p.X().Display().empty());
  ASSERT_TRUE(p.WaitForWindow("Project3")) << p.Output();
  ASSERT_TRUE(p.DismissBox());
  const std::string ours = MainWindow(p);
  ASSERT_FALSE(ours.empty());
  p.X().XDoTool({"windowclose", ours});
  EXPECT_EQ(p.WaitExit(3000), std::optional<int>(0)) << p.Output();
}

// Another client destroys the error box while it waits: it is gone as if
// closed, and the program goes on to its black screen, where Esc ends it.
TEST(XErrorTest, ErrorBoxDestroyedByAnotherClientIsClosedAndTheProgramGoesOn) {
  const TempDir dir("scene-box");
  ASSERT_TRUE(dir.Made());
  CopyData1(dir.Path(), "C1.bmp");
  {
    Program p("800x600x16", dir.String());
    ASSERT_FALSE(p.X().Display().empty());
    ASSERT_TRUE(p.WaitForWindow("Project3")) << p.Output();
    const auto box = p.X().VisibleWindows("Project3");
    ASSERT_FALSE(box.empty());
    p.X().XDoTool({"windowclose", box[0]});
    ASSERT_TRUE(WaitFor(3000, [&] { return !p.X().VisibleWindows("Form1").empty(); }))
        << "the main window does not come after the box";
    EXPECT_TRUE(p.Running());
    p.Key("Escape");
    EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
  }
}

}  // namespace
