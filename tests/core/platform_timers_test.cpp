// The frame timer and the periodic stage timer, driven by a clock moved by
// hand. Each test is a timeline: move the clock, act, see what fired.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Timers.h"
#include "support/FakeClock.h"
#include "support/NamedCases.h"

namespace {

using testing_support::CaseName;
using testing_support::PrintTo;

using testing_support::FakeClock;

// ---------------------------------------------------------------------------
// TDXTimer

struct FrameStep {
  // Milliseconds the clock moves before anything else in the step, so the rest of the step happens
  // at the new time.
  uint64_t advanceMs;
  // Given to both WantsFrames and Idle, so the two answer for the same state.
  bool active;
  bool reactivated;  // the loop reports a reactivation before this idle pass
  // Zero can stand for no frame because a frame that does run reports a lag of at least 1.
  int wantLag;       // 0: no frame at this idle pass
};

// One timeline. Its steps run in order on a single timer, so an expected lag depends on the steps
// before it and a step can't be moved or dropped alone.
struct FrameCase {
  const char* name;
  // Set once before the first step and left alone for the whole timeline.
  bool enabled, activeOnly;
  std::vector<FrameStep> steps;
};

class FrameTimer : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameTimer, LagCountWholeMillisecondsAtLeastOne) {
  const FrameCase& c = GetParam();
  FakeClock clock;
  dx::TDXTimer timer(clock);
  timer.Enabled = c.enabled;
  timer.ActiveOnly = c.activeOnly;
  std::vector<int> lags;
  // The handler records into a list rather than a single value, so a pass that fired twice would
  // show up as two entries.
  timer.OnTimer = [&](int lag) { lags.push_back(lag); };
  for (size_t i = 0; i < c.steps.size(); ++i) {
    const FrameStep& s = c.steps[i];
    clock.Advance(s.advanceMs);
    // Comes after the clock has moved and before the idle pass, so the time spent away is already
    // on the clock when the timer is told to start afresh.
    if (s.reactivated) timer.Activated();
    // Asked before Idle, because the answer must predict whether the pass that follows fires.
    EXPECT_EQ(timer.WantsFrames(s.active), s.wantLag != 0) << "step " << i;
    // Leaves in the list just what this step's Idle reports.
    lags.clear();
    timer.Idle(s.active);
    // Compares the whole list: exactly one call with the expected lag, or none when wantLag is 0.
    EXPECT_EQ(lags, s.wantLag ? std::vector<int>{s.wantLag} : std::vector<int>{}) << "step " << i;
  }
}

// Passes without a frame leave the time of the last frame alone, while a reactivation resets it.
// In ReactivationRestartsClock the 10 and 10000 ms spent inactive are dropped by the reactivation,
// giving a lag of 1 instead of 10010; the inactive 3 ms after it do count, so the next active pass
// reports 3 + 7 = 10. In BeyondInt32Clamped, 2^33 ms doesn't fit the handler's int and arrives as
// INT32_MAX.
INSTANTIATE_TEST_SUITE_P(
    Timelines, FrameTimer,
    ::testing::Values(
        FrameCase{"FirstFrameAndStillClockGiveOne",
                  true,
                  true,
                  {{0, true, false, 1},
                   {0, true, false, 1},
                   {16, true, false, 16},
                   {0, true, false, 1},
                   {1, true, false, 1},
                   {17, true, false, 17}}},
        FrameCase{"LongPauseNoUpperLimit",
                  true,
                  true,
                  {{0, true, false, 1}, {100000, true, false, 100000}}},
        FrameCase{"BeyondInt32Clamped",
                  true,
                  true,
                  {{0, true, false, 1}, {uint64_t(1) << 33, true, false, INT32_MAX}}},
        FrameCase{"InactiveActiveOnlyNoFrames",
                  true,
                  true,
                  {{0, true, false, 1}, {16, false, false, 0}, {5000, false, false, 0}}},
        FrameCase{"ReactivationRestartsClock",
                  true,
                  true,
                  {{0, true, false, 1},
                   {16, true, false, 16},
                   {10, false, false, 0},
                   {10000, false, false, 0},
                   {0, true, true, 1},
                   {3, false, false, 0},
                   {7, true, false, 10}}},
        FrameCase{"ReactivatedThenSmallLag",
                  true,
                  true,
                  {{0, true, false, 1},
                   {60000, false, false, 0},
                   {4, true, true, 1},
                   {5, true, false, 5}}},
        FrameCase{"NotActiveOnlyRunsWhileInactive",
                  true,
                  false,
                  {{0, false, false, 1}, {16, false, false, 16}, {16, true, false, 16}}},
        FrameCase{"DisabledNoFrames", false, true, {{0, true, false, 0}, {16, true, false, 0}}}),
    CaseName());

// A plain TEST that doesn't use the fixture; the parameterised cases register under the prefixed
// suite name Timelines/FrameTimer, so the two don't clash.
TEST(FrameTimer, IdleWithoutHandlerDoesNothingHarmful) {
  FakeClock clock;
  dx::TDXTimer timer(clock);
  timer.Idle(true);
  // The clock has stood still since construction, so 10 is the right lag whether it is counted
  // from there or from the pass without a handler.
  clock.Advance(10);
  int lag = 0;
  timer.OnTimer = [&](int l) { lag = l; };
  timer.Idle(true);
  EXPECT_EQ(lag, 10);
}

// ---------------------------------------------------------------------------
// TTimer

enum class Op { Poll, Enable, Disable };

struct TickStep {
  uint64_t advanceMs;
  Op op;
  int wantTicks;                    // ticks fired by this step
  // Written as {} where the timer must be disabled, since a disabled timer has no due time.
  std::optional<uint64_t> wantDue;  // NextDue after the step, relative to the start
};

// NextDue later than now and at most one period away; where exactly a very
// late timer lands on its grid is not something the scene relies on.
constexpr uint64_t kWithinNextPeriod = UINT64_MAX;

struct TickCase {
  const char* name;
  std::vector<TickStep> steps;
};

class PeriodicTimer : public ::testing::TestWithParam<TickCase> {};

TEST_P(PeriodicTimer, Timeline) {
  FakeClock clock;
  // The expected due times count from here, so they hold whatever time the fake clock begins at.
  const uint64_t start = clock.now;
  dx::TTimer timer(clock);
  // Every number in the timelines assumes this period and a timer that starts disabled, so the
  // test stops here if either differs.
  ASSERT_EQ(timer.Interval, 1000);
  ASSERT_FALSE(timer.Enabled());
  int ticks = 0;
  timer.OnTimer = [&] { ++ticks; };
  const auto& steps = GetParam().steps;
  for (size_t i = 0; i < steps.size(); ++i) {
    const TickStep& s = steps[i];
    clock.Advance(s.advanceMs);
    // Reset before the operation, whichever it is, so a tick fired from inside SetEnabled would be
    // counted too.
    ticks = 0;
    switch (s.op) {
      case Op::Poll:
        timer.Poll();
        break;
      case Op::Enable:
        timer.SetEnabled(true);
        break;
      case Op::Disable:
        timer.SetEnabled(false);
        break;
    }
    EXPECT_EQ(ticks, s.wantTicks) << "step " << i;
    const std::optional<uint64_t> due = timer.NextDue();
    EXPECT_EQ(timer.Enabled(), due.has_value()) << "step " << i;
    // An empty wantDue never equals the marker, so disabled steps go on to the exact comparison
    // below.
    if (s.wantDue == kWithinNextPeriod) {
      // Must stop the test on failure, as the next lines dereference due.
      ASSERT_TRUE(due) << "step " << i;
      EXPECT_GT(*due, clock.now) << "step " << i;
      EXPECT_LE(*due, clock.now + 1000) << "step " << i;
      continue;
    }
    EXPECT_EQ(due ? std::optional<uint64_t>(*due - start) : std::nullopt, s.wantDue)
        << "step " << i;
  }
}

// Due times stay on a grid set by the moment of enabling. In LatePollOneTickPeriodKept the tick
// due at 1000 is polled at 1300, yet the next is due at 2000, not 2300. Enabling a running timer
// changes nothing, but disabling first moves the grid: in DisableDropsTickInProgress the tick due
// at 1000 is still unpolled at 1500, is lost, and enabling again at 1500 gives 2500. A poll
// exactly at the due time fires, as at 1250 in FirstTick1000msAfterEnable.
INSTANTIATE_TEST_SUITE_P(Timelines, PeriodicTimer,
                         ::testing::Values(TickCase{"DisabledAtStartNeverTicks",
                                                    {{0, Op::Poll, 0, {}},
                                                     {5000, Op::Poll, 0, {}}}},
                                           TickCase{"FirstTick1000msAfterEnable",
                                                    {{250, Op::Enable, 0, 1250},
                                                     {999, Op::Poll, 0, 1250},
                                                     {1, Op::Poll, 1, 2250},
                                                     {0, Op::Poll, 0, 2250},
                                                     {1000, Op::Poll, 1, 3250}}},
                                           TickCase{"EnableWhenEnabledKeepsPeriod",
                                                    {{0, Op::Enable, 0, 1000},
                                                     {600, Op::Enable, 0, 1000},
                                                     {399, Op::Poll, 0, 1000},
                                                     {1, Op::Poll, 1, 2000},
                                                     {500, Op::Enable, 0, 2000},
                                                     {500, Op::Poll, 1, 3000}}},
                                           TickCase{"DisableDropsTickInProgress",
                                                    {{0, Op::Enable, 0, 1000},
                                                     {1500, Op::Disable, 0, {}},
                                                     {0, Op::Poll, 0, {}},
                                                     {0, Op::Enable, 0, 2500},
                                                     {999, Op::Poll, 0, 2500},
                                                     {1, Op::Poll, 1, 3500}}},
                                           TickCase{"ReenableStartsNewPeriod",
                                                    {{0, Op::Enable, 0, 1000},
                                                     {900, Op::Disable, 0, {}},
                                                     {50, Op::Enable, 0, 1950},
                                                     {50, Op::Poll, 0, 1950},
                                                     {950, Op::Poll, 1, 2950}}},
                                           TickCase{"LatePollOneTickPeriodKept",
                                                    {{0, Op::Enable, 0, 1000},
                                                     {1300, Op::Poll, 1, 2000},
                                                     {0, Op::Poll, 0, 2000},
                                                     {700, Op::Poll, 1, 3000}}},
                                           TickCase{"VeryLatePollOneTickNotABurst",
                                                    {{0, Op::Enable, 0, 1000},
                                                     {4500, Op::Poll, 1, kWithinNextPeriod},
                                                     {0, Op::Poll, 0, kWithinNextPeriod},
                                                     {1000, Op::Poll, 1, kWithinNextPeriod}}}),
                         CaseName());

// The handler switches the timer off from inside Poll, and that must outlast the call: if Poll
// armed the next period after the handler returned, the remaining three polls would tick again.
TEST(PeriodicTimer, HandlerThatDisablesStopsTicks) {
  FakeClock clock;
  dx::TTimer timer(clock);
  int ticks = 0;
  timer.OnTimer = [&] {
    if (++ticks == 2) timer.SetEnabled(false);
  };
  timer.SetEnabled(true);
  for (int i = 0; i < 5; ++i) {
    clock.Advance(1000);
    timer.Poll();
  }
  EXPECT_EQ(ticks, 2);
  EXPECT_FALSE(timer.NextDue());
}

// The poll comes 200 ms late, so the two possible outcomes differ: enabling inside the handler
// starts a period at 1200 and gives 2200, while a Poll that wrote its own next due time after the
// handler would leave 2000.
TEST(PeriodicTimer, HandlerThatDisablesAndEnablesStartsNewPeriodFromTick) {
  FakeClock clock;
  const uint64_t start = clock.now;
  dx::TTimer timer(clock);
  timer.OnTimer = [&] {
    timer.SetEnabled(false);
    timer.SetEnabled(true);
  };
  timer.SetEnabled(true);
  clock.Advance(1200);
  timer.Poll();
  // An empty NextDue compares unequal to a number, so this also checks that the timer ended up
  // enabled.
  EXPECT_EQ(timer.NextDue(), start + 2200);
}

}  // namespace
