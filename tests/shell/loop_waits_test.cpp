// How long the message loop sleeps between passes, on the main window with
// the repository's pictures and a clock moved by hand: a frame runs only
// when an event was handled, a timer ticked, or an animation reaches its
// next pattern (or the end of one played once, where the position is held
// again); in between the loop waits until the first of these is due. Each
// case is a timeline of passes: move the clock, maybe handle an event, run
// the pass, and see which frame ran, whether it was presented, and how long
// the loop may wait after it.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "scene/SceneTables.h"
#include "shell/ShellFixture.h"
#include "support/NamedCases.h"

namespace {

using namespace testing_support;
using namespace scene;

constexpr std::optional<int> kForever = std::nullopt;

struct WaitStep {
  uint64_t advanceMs;
  // An event handled in this pass, before its frame; none where null.
  std::function<void(shell::TForm1&)> event;
  bool active;
  int wantLag;  // the frame's LagCount; 0: no frame in this pass
  bool wantPresented;
  std::optional<int> wantWait;  // from now; kForever: until an event
};

struct WaitCase {
  const char* name;
  std::vector<WaitStep> steps;
};

// What a click does to the scene: the screen and stage change.
std::function<void(shell::TForm1&)> Go(int32_t screen, int32_t stage) {
  return [=](shell::TForm1& f) {
    f.Scene.ScreenNo = screen;
    f.Scene.Stage = stage;
  };
}

const std::function<void(shell::TForm1&)> kMove = [](shell::TForm1& f) {
  f.DXDraw1MouseMove(0, 40, 40);
};
const std::function<void(shell::TForm1&)> kStartTimer = [](shell::TForm1& f) {
  f.Timer1.SetEnabled(true);
};
const std::function<void(shell::TForm1&)> kNothing;

class LoopWaits : public ShellTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(LoopWaits, UntilTheNextVisibleChange) {
  CopyPictures();
  Build();
  int lag = 0;
  form->DXTimer1.OnTimer = [&](int l) {
    lag = l;
    form->DXTimer1Timer(l);
  };
  bool terminated = false;
  const std::vector<WaitStep>& steps = GetParam().steps;
  for (size_t i = 0; i < steps.size(); ++i) {
    const WaitStep& s = steps[i];
    clock.Advance(s.advanceMs);
    if (s.event) s.event(*form);
    lag = 0;
    const int presents = display.presents;
    form->Idle(s.active, bool(s.event), terminated, [](auto&& handler) { handler(); });
    EXPECT_EQ(lag, s.wantLag) << "step " << i;
    EXPECT_EQ(display.presents > presents, s.wantPresented) << "step " << i;
    const std::optional<uint64_t> due = form->NextDue(s.active);
    const std::optional<int> wait =
        due ? std::optional<int>(int(*due > clock.now ? *due - clock.now : 0)) : kForever;
    EXPECT_EQ(wait, s.wantWait) << "step " << i;
  }
  EXPECT_TRUE(app.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Timelines, LoopWaits,
                         ::testing::Values(
                             // The title shows no animation; the door's single pattern is held
                             // again every 200 ms (shows nothing, but the position it leaves is
                             // where the next door animation starts).
                             WaitCase{"TitleDoorHeldAgainEvery200ms",
                                      {{0, kNothing, true, 1, true, 200},
                                       {150, kNothing, true, 0, false, 50},
                                       {50, kNothing, true, 200, false, 200},
                                       {1000, kNothing, true, 1000, false, 200}}},
                             WaitCase{"AnEventRunsAFrameAtOnce",
                                      {{0, kNothing, true, 1, true, 200},
                                       {30, kMove, true, 30, true, 170},
                                       {0, kMove, true, 1, false, 169},
                                       {100, kNothing, true, 0, false, 69}}},
                             // Stage 4's animation changes its pattern every 200 ms.
                             WaitCase{"AnAnimationsNextPattern",
                                      {{0, Go(kMainScene, kStageSoundO), true, 1, true, 200},
                                       {200, kNothing, true, 200, true, 200},
                                       {120, kNothing, true, 0, false, 80},
                                       {80, kNothing, true, 200, true, 200},
                                       {450, kNothing, true, 450, true, 150}}},
                             // Stage 1's door: five patterns 200 ms each, then the last one is
                             // held and held again, with nothing to present.
                             WaitCase{"ADoorAtItsEnd",
                                      {{0, Go(kMainScene, kStageDoorOpens), true, 1, true, 200},
                                       {200, kNothing, true, 200, true, 200},
                                       {200, kNothing, true, 200, true, 200},
                                       {200, kNothing, true, 200, true, 200},
                                       {200, kNothing, true, 200, true, 200},
                                       {200, kNothing, true, 200, false, 200},
                                       {5000, kNothing, true, 5000, false, 200}}},
                             // The stage timer's tick wakes the loop sooner than the door does.
                             WaitCase{"ATimerDue",
                                      {{0, kNothing, true, 1, true, 200},
                                       {10, kStartTimer, true, 10, false, 190},
                                       {980, kNothing, true, 980, false, 20},
                                       {20, kNothing, true, 20, false, 180}}},
                             // While another application is active no frame runs: only a tick
                             // wakes the loop, and without one nothing does.
                             WaitCase{"PausedWhileInactive",
                                      {{0, kNothing, true, 1, true, 200},
                                       {10, kNothing, false, 0, false, kForever},
                                       {10000, kMove, false, 0, false, kForever},
                                       {0, kStartTimer, false, 0, false, 1000},
                                       {1000, kNothing, false, 0, false, 1000}}}),
                         CaseName());

}  // namespace
