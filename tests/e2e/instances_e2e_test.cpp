// The real program on a real X server that changes modes (Xorg with the dummy
// driver), started as launchers start it: with standard descriptors closed,
// and a second time on a display where the scene runs already (on Wayland
// too). Whatever the start and however the program ends, the desktop gets its
// mode back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "e2e/Program.h"
#include "e2e/Screens.h"
#include "support/Desktops.h"
#include "support/NamedCases.h"

namespace {

using namespace testing_support;
using testing_support::PrintTo;

const std::string kDesktopMode = "1920x1080";
const std::string kSceneMode = "800x600";
// Bounds that only a hang would cross; how long giving the mode back takes
// is not what these tests are about.
constexpr int kHangMs = 20000;

bool ModeBecomes(const XServer& x, const std::string& mode) {
  return WaitFor(kHangMs, [&] { return x.ScreenSize() == mode; });
}

// The program, started by a shell that closes the given descriptors first.
std::vector<std::string> WithClosed(const std::string& redirections) {
  return {"sh", "-c", "exec \"$0\" " + redirections, SCENE_PROGRAM};
}

// How a test ends the program, and the exit code that gives.
enum class End { kEsc, kKilled, kWindowDestroyed };

// A start and an end: the descriptors closed before the start (a shell's
// redirections), and how the program is ended then.
struct ClosedCase {
  const char* name;
  const char* redirections;
  End end;
};

class ClosedDescriptorsTest : public ::testing::TestWithParam<ClosedCase> {};

// Started with standard descriptors closed, the program still takes the mode,
// and gives it back however it ends: with Esc, or when another client
// destroys its window (its own code; the X errors that come first are
// written to standard error, which must not be an X connection), or killed
// (the guardian, whose socket must not be one of the closed descriptors).
TEST_P(ClosedDescriptorsTest, TheModeComesBack) {
  XorgDummy x;
  ASSERT_FALSE(x.Display().empty()) << "Xorg did not start (needs root):\n" << x.Log();
  Program p(x, x.Env(), "", WithClosed(GetParam().redirections));
  Player play(p, {});
  ASSERT_TRUE(play.WaitForTitle(std::string("closed-") + GetParam().name));
  ASSERT_EQ(x.ScreenSize(), kSceneMode);
  switch (GetParam().end) {
    case End::kEsc:
      p.Key("Escape");
      EXPECT_EQ(p.WaitExit(kHangMs), std::optional<int>(0)) << "the end hangs";
      break;
    case End::kWindowDestroyed: {
      const auto ours = x.VisibleWindows("Form1");
      ASSERT_FALSE(ours.empty());
      x.XDoTool({"windowclose", ours[0]});
      EXPECT_EQ(p.WaitExit(kHangMs), std::optional<int>(0)) << "the end hangs";
      break;
    }
    case End::kKilled:
      p.Signal(SIGKILL);
      EXPECT_EQ(p.WaitExit(kHangMs), std::optional<int>(-SIGKILL));
      break;
  }
  EXPECT_TRUE(ModeBecomes(x, kDesktopMode)) << "the display stays at " << x.ScreenSize();
}

INSTANTIATE_TEST_SUITE_P(
    Starts, ClosedDescriptorsTest,
    ::testing::Values(ClosedCase{"InputAndOutputClosedThenKilled", "<&- >&-", End::kKilled},
                      ClosedCase{"InputAndOutputClosedThenEsc", "<&- >&-", End::kEsc},
                      ClosedCase{"AllThreeClosedThenKilled", "<&- >&- 2>&-", End::kKilled},
                      ClosedCase{"AllThreeClosedThenWindowDestroyed", "<&- >&- 2>&-",
                                 End::kWindowDestroyed}),
    CaseName());

// A signal sent to the program's whole process group.
struct GroupCase {
  const char* name;
  int signal;
  int code;
};

class GroupSignalTest : public ::testing::TestWithParam<GroupCase> {};

// A terminal's Ctrl+C and a session manager's kill go to the program's whole
// process group: the guardian is not in it, and gives the mode back where the
// program could not.
TEST_P(GroupSignalTest, TheModeComesBack) {
  // A shell that starts the tests in the background may have SIGINT ignored,
  // and the program would inherit that; an interactive user's Ctrl+C is not.
  signal(SIGINT, SIG_DFL);
  XorgDummy x;
  ASSERT_FALSE(x.Display().empty()) << "Xorg did not start (needs root):\n" << x.Log();
  Program p(x, x.Env());
  Player play(p, {});
  ASSERT_TRUE(play.WaitForTitle(std::string("group-") + GetParam().name));
  ASSERT_EQ(x.ScreenSize(), kSceneMode);
  // Spawn made the program the leader of a group of its own.
  kill(-p.Pid(), GetParam().signal);
  EXPECT_EQ(p.WaitExit(kHangMs), std::optional<int>(GetParam().code));
  EXPECT_TRUE(ModeBecomes(x, kDesktopMode)) << "the display stays at " << x.ScreenSize();
}

INSTANTIATE_TEST_SUITE_P(Groups, GroupSignalTest,
                         ::testing::Values(GroupCase{"CtrlC", SIGINT, 0},
                                           GroupCase{"KilledWithTheGroup", SIGKILL, -SIGKILL}),
                         CaseName());

// How the first scene ends, after a second start on its display.
struct InstanceCase {
  const char* name;
  int signal;  // 0: ended with Esc
  int code;
};

class SecondStartTest : public ::testing::TestWithParam<InstanceCase> {};

// A second start on a display where the scene runs ends with 0 at once,
// says so, and leaves the mode to the first; the first plays on and gives
// the desktop its own mode back however it ends, not the 800x600 that the
// second would have taken for the desktop's.
TEST_P(SecondStartTest, EndsWithZeroAndLeavesTheModeToTheFirst) {
  XorgDummy x;
  ASSERT_FALSE(x.Display().empty()) << "Xorg did not start (needs root):\n" << x.Log();
  Program first(x, x.Env());
  Player play(first, {});
  const std::string name = std::string("second-") + GetParam().name;
  ASSERT_TRUE(play.WaitForTitle(name + "-first")) << first.Output();

  Program second(x, x.Env());
  EXPECT_EQ(second.WaitExit(kHangMs), std::optional<int>(0)) << second.Output();
  EXPECT_NE(second.Output().find("runs already"), std::string::npos) << second.Output();
  EXPECT_TRUE(first.Running());
  EXPECT_EQ(x.ScreenSize(), kSceneMode);
  // The first still takes input and shows the scene.
  play.ClickAt(400, 500);
  EXPECT_TRUE(play.WaitForView(name + "-main", InMainScene)) << first.Output();

  if (GetParam().signal == 0)
    first.Key("Escape");
  else
    first.Signal(GetParam().signal);
  EXPECT_EQ(first.WaitExit(kHangMs), std::optional<int>(GetParam().code)) << first.Output();
  EXPECT_TRUE(ModeBecomes(x, kDesktopMode)) << "the display stays at " << x.ScreenSize();
}

INSTANTIATE_TEST_SUITE_P(Instances, SecondStartTest,
                         ::testing::Values(InstanceCase{"FirstEndsWithEsc", 0, 0},
                                           InstanceCase{"FirstEndsWithSigterm", SIGTERM, 0},
                                           InstanceCase{"FirstKilled", SIGKILL, -SIGKILL}),
                         CaseName());

// The scene p runs shows its title (checked as `name`) in the scene's mode;
// Esc ends it with 0 and gives the desktop its mode back.
void RunsTheSceneUntilEsc(XorgDummy& x, Program& p, const std::string& name) {
  Player play(p, {});
  ASSERT_TRUE(play.WaitForTitle(name)) << p.Output();
  EXPECT_EQ(x.ScreenSize(), kSceneMode);
  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(kHangMs), std::optional<int>(0)) << p.Output();
  EXPECT_TRUE(ModeBecomes(x, kDesktopMode)) << "the display stays at " << x.ScreenSize();
}

// The first scene killed: the display is free again at once, and the next
// start takes the mode and gives it back as a first start does.
TEST(SecondStartTest, AfterTheFirstWasKilledTheNextStartRuns) {
  XorgDummy x;
  ASSERT_FALSE(x.Display().empty()) << "Xorg did not start (needs root):\n" << x.Log();
  {
    Program first(x, x.Env());
    Player play(first, {});
    ASSERT_TRUE(play.WaitForTitle("killed-first")) << first.Output();
    first.Signal(SIGKILL);
    EXPECT_EQ(first.WaitExit(kHangMs), std::optional<int>(-SIGKILL));
  }
  ASSERT_TRUE(ModeBecomes(x, kDesktopMode)) << "the display stays at " << x.ScreenSize();
  Program next(x, x.Env());
  RunsTheSceneUntilEsc(x, next, "killed-next");
}

// Two starts at the same moment: one runs the scene, the other ends with 0,
// and the desktop's mode comes back when the one that runs ends.
TEST(SecondStartTest, TwoStartsAtOnceRunOneScene) {
  XorgDummy x;
  ASSERT_FALSE(x.Display().empty()) << "Xorg did not start (needs root):\n" << x.Log();
  Program a(x, x.Env());
  Program b(x, x.Env());
  std::optional<int> aEnded, bEnded;
  ASSERT_TRUE(WaitFor(kHangMs, [&] {
    if (!aEnded) aEnded = a.WaitExit(0);
    if (!bEnded) bEnded = b.WaitExit(0);
    return aEnded || bEnded;
  }));
  ASSERT_FALSE(aEnded && bEnded) << a.Output() << b.Output();
  Program& runs = aEnded ? b : a;
  EXPECT_EQ(aEnded ? aEnded : bEnded, std::optional<int>(0));
  RunsTheSceneUntilEsc(x, runs, "at-once");
}

// Under a window manager, with another window in front (the scene paused and
// iconified, the desktop's mode back): a second start brings the scene to the
// front, which takes its mode again and plays on.
TEST(SecondStartTest, BringsTheRunningSceneToTheFront) {
  XorgDummy x;
  ASSERT_FALSE(x.Display().empty()) << "Xorg did not start (needs root):\n" << x.Log();
  Openbox wm(x);
  ASSERT_TRUE(wm.Running());
  Program first(x, x.Env());
  Player play(first, {});
  ASSERT_TRUE(play.WaitForTitle("front-title")) << first.Output();

  const pid_t other = Spawn({"xmessage", "-center", "another window"}, x.Env(), "", "/dev/null");
  std::string theirs;
  ASSERT_TRUE(WaitFor(kHangMs, [&] {
    const auto w = x.VisibleWindows("xmessage");
    if (!w.empty()) theirs = w[0];
    return !theirs.empty();
  }));
  x.XDoTool({"windowactivate", "--sync", theirs});
  ASSERT_TRUE(ModeBecomes(x, kDesktopMode)) << x.ScreenSize();
  // SDL iconifies a full-screen window that lost the focus, right after it
  // gave the mode back; an activation before that would be undone by it.
  ASSERT_TRUE(WaitFor(kHangMs, [&] { return x.VisibleWindows("Form1").empty(); }))
      << "the scene's window stays shown behind the other";

  Program second(x, x.Env());
  EXPECT_EQ(second.WaitExit(kHangMs), std::optional<int>(0)) << second.Output();
  EXPECT_NE(second.Output().find("brought to the front"), std::string::npos) << second.Output();
  EXPECT_TRUE(ModeBecomes(x, kSceneMode)) << "the scene did not come to the front";
  EXPECT_TRUE(play.WaitForTitle("front-again")) << first.Output();

  Stop(other);
  first.Key("Escape");
  EXPECT_EQ(first.WaitExit(kHangMs), std::optional<int>(0)) << first.Output();
  EXPECT_TRUE(ModeBecomes(x, kDesktopMode)) << "the display stays at " << x.ScreenSize();
}

}  // namespace

// On Wayland, where no client can own a selection or raise another's window:
// a second start says that the scene runs and ends with 0; the first plays
// on. (Weston on its X11 backend ends with the first client's end, so a start
// after it cannot be tried on the same compositor; the lock goes with the
// first program's descriptors, as the X selection with its connection.)
TEST(SecondStartTest, OnWaylandSaysTheSceneRunsAndEndsWithZero) {
  Weston weston(1920, 1080, false);
  ASSERT_TRUE(weston.Running()) << "Weston did not start:\n" << weston.Log();
  Program first(weston.Outer(), weston.WaylandEnv());
  Player play(first, Placement::On(1920, 1080));
  ASSERT_TRUE(play.WaitForTitle("wayland-first")) << first.Output();
  Program second(weston.Outer(), weston.WaylandEnv());
  EXPECT_EQ(second.WaitExit(kHangMs), std::optional<int>(0)) << second.Output();
  EXPECT_NE(second.Output().find("runs already"), std::string::npos) << second.Output();
  EXPECT_TRUE(first.Running());
  play.ClickAt(400, 500);
  EXPECT_TRUE(play.WaitForView("wayland-first-main", InMainScene)) << first.Output();
  first.Key("Escape");
  EXPECT_EQ(first.WaitExit(kHangMs), std::optional<int>(0)) << first.Output();
}
