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

#include "platform/MessageLoop.h"
#include "scene/SceneTables.h"
#include "shell/ShellFixture.h"
#include "support/NamedCases.h"

namespace {

using namespace testing_support;
using namespace scene;

constexpr std::optional<int> kForever = std::nullopt;

struct WaitStep {
  uint64_t advanceMs;
  // What happens before this pass: events posted, or the scene changed as a
  // click changes it; nothing where null.
  std::function<void(shell::TForm1&, dx::TMessageLoop&)> before;
  int wantLag;  // the frame's LagCount; 0: no frame in this pass
  bool wantPresented;
  std::optional<int> wantWait;  // from now; kForever: until an event
};

struct WaitCase {
  const char* name;
  std::vector<WaitStep> steps;
};

using Before = std::function<void(shell::TForm1&, dx::TMessageLoop&)>;

// What a click does to the scene: the screen and stage change (and the click
// itself is an event of the pass).
Before Go(int32_t screen, int32_t stage) {
  return [=](shell::TForm1& f, dx::TMessageLoop& loop) {
    f.Scene.ScreenNo = screen;
    f.Scene.Stage = stage;
    loop.Post({dx::TLoopEvent::Kind::MouseDown, 0, 0, dx::TMouseButton::mbRight});
  };
}
const Before kMove = [](shell::TForm1&, dx::TMessageLoop& loop) {
  loop.Post({dx::TLoopEvent::Kind::MouseMove, 0, 0, dx::TMouseButton::mbLeft, 40, 40});
};
// As a click that starts the stage timer does.
const Before kStartTimer = [](shell::TForm1& f, dx::TMessageLoop& loop) {
  f.Timer1.SetEnabled(true);
  loop.Post({dx::TLoopEvent::Kind::MouseDown, 0, 0, dx::TMouseButton::mbRight});
};
const Before kAway = [](shell::TForm1&, dx::TMessageLoop& loop) {
  loop.Post({dx::TLoopEvent::Kind::Deactivate});
};
const Before kNothing;

class LoopWaits : public ShellTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(LoopWaits, UntilTheNextVisibleChange) {
  CopyPictures();
  Build();
  int lag = 0;
  form->DXTimer1.OnTimer = [&](int l) {
    lag = l;
    form->DXTimer1Timer(l);
  };
  dx::TMessageLoop loop(clock);
  loop.SetActive(*form, true);
  const std::vector<WaitStep>& steps = GetParam().steps;
  for (size_t i = 0; i < steps.size(); ++i) {
    const WaitStep& s = steps[i];
    clock.Advance(s.advanceMs);
    if (s.before) s.before(*form, loop);
    lag = 0;
    const int presents = display.presents;
    loop.Pass(*form);
    EXPECT_EQ(lag, s.wantLag) << "step " << i;
    EXPECT_EQ(display.presents > presents, s.wantPresented) << "step " << i;
    const int wait = loop.MsUntilDue(*form);
    EXPECT_EQ(wait < 0 ? kForever : std::optional<int>(wait), s.wantWait) << "step " << i;
  }
  EXPECT_TRUE(app.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Timelines, LoopWaits,
                         ::testing::Values(
                             // The title shows no animation; the door's single pattern is held
                             // again every 200 ms (shows nothing, but the position it leaves is
                             // where the next door animation starts).
                             WaitCase{"TitleDoorHeldAgainEvery200ms",
                                      {{0, kNothing, 1, true, 200},
                                       {150, kNothing, 0, false, 50},
                                       {50, kNothing, 200, false, 200},
                                       {1000, kNothing, 1000, false, 200}}},
                             WaitCase{"AnEventRunsAFrameAtOnce",
                                      {{0, kNothing, 1, true, 200},
                                       {30, kMove, 30, true, 170},
                                       {0, kMove, 1, false, 169},
                                       {100, kNothing, 0, false, 69}}},
                             // Stage 4's animation changes its pattern every 200 ms.
                             WaitCase{"AnAnimationsNextPattern",
                                      {{0, Go(kMainScene, kStageSoundO), 1, true, 200},
                                       {200, kNothing, 200, true, 200},
                                       {120, kNothing, 0, false, 80},
                                       {80, kNothing, 200, true, 200},
                                       {450, kNothing, 450, true, 150}}},
                             // Stage 1's door: five patterns 200 ms each, then the last one is
                             // held and held again, with nothing to present.
                             WaitCase{"ADoorAtItsEnd",
                                      {{0, Go(kMainScene, kStageDoorOpens), 1, true, 200},
                                       {200, kNothing, 200, true, 200},
                                       {200, kNothing, 200, true, 200},
                                       {200, kNothing, 200, true, 200},
                                       {200, kNothing, 200, true, 200},
                                       {200, kNothing, 200, false, 200},
                                       {5000, kNothing, 5000, false, 200}}},
                             // The stage timer's tick wakes the loop sooner than the door does.
                             WaitCase{"ATimerDue",
                                      {{0, kNothing, 1, true, 200},
                                       {10, kStartTimer, 10, false, 190},
                                       {980, kNothing, 980, false, 20},
                                       {20, kNothing, 20, false, 180}}},
                             // While another application is active no frame runs: only a tick
                             // wakes the loop, and without one nothing does.
                             WaitCase{"PausedWhileInactive",
                                      {{0, kNothing, 1, true, 200},
                                       {10, kAway, 0, false, kForever},
                                       {10000, kMove, 0, false, kForever},
                                       {0, kStartTimer, 0, false, 1000},
                                       {1000, kNothing, 0, false, 1000}}}),
                         CaseName());

}  // namespace
