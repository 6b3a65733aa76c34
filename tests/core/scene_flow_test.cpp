// The scene's state machine as timelines: clicks, frames, stage-timer ticks
// and F1/F2, each step with the scene state and the sound calls it must leave.
// The stage timer is a real dx::TTimer on a fake clock, so enabling an enabled
// timer, re-enabling and disabling behave as in the program.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "scene/HotSpots.h"
#include "scene/SceneState.h"
#include "sprites/SpriteTables.h"
#include "support/NamedCases.h"
#include "support/SceneFixture.h"

namespace {

using testing_support::CaseName;
using testing_support::PrintTo;

using namespace scene;
using testing_support::Loop;
using testing_support::SceneFixture;
using testing_support::Stop;

// These name the timer column, so that a row of bare numbers still shows at a glance where the
// timer runs.
constexpr bool on = true, off = false;

// The whole visible state after a step, compared as one value. A step therefore also asserts what
// should not have changed: once F1 has raised the threshold to 30, each later step of that row has
// to spell out 30, or the default below would fail it.
struct Want {
  // `ticks` is signed because the timed stages count up through negative numbers: stage 1 starts
  // at -3 and its timer stops at -1, while stage 7 starts at -5. In the sound stages it counts up
  // from zero or from where the last sound stage left it.
  int32_t screen, stage, ticks;
  // Independent of the sound mode. Leaving stage 1 early gives stage 2 with the timer on and
  // silence.
  bool timer;
  // The mode kept in the scene state, not proof that the device was called. The calls are checked
  // separately through Step::sounds.
  int32_t sound;
  // Because `closes` comes after this member, a row that expects a close must write the threshold
  // too, as in `kSilence, 20, 1`.
  int32_t threshold = kStartThreshold;
  int closes = 0;  // CloseMainWindow calls so far
  // Memberwise, so a new member joins the comparison by itself, but Observe and operator<< have to
  // be extended by hand. The `!=` in the test body is derived from this operator.
  bool operator==(const Want&) const = default;
};

// Kept in the same namespace as Want so that argument-dependent lookup finds it when a failure
// message streams the wanted and the actual state.
std::ostream& operator<<(std::ostream& os, const Want& w) {
  return os << "screen " << w.screen << ", stage " << w.stage << ", ticks " << w.ticks << ", timer "
            << (w.timer ? "on" : "off") << ", sound mode " << w.sound << ", threshold "
            << w.threshold << ", closes " << w.closes;
}

// Filled by position, in the order of Want's members. Several neighbours share the type int32_t,
// so swapping two of them would still compile and would compare the wrong values.
Want Observe(const SceneFixture& f) {
  return {f.state.ScreenNo,  f.state.Stage,     f.state.Ticks, f.Timer1.Enabled(),
          f.state.SoundMode, f.state.Threshold, f.closes};
}

// A label for the failure message and the action itself. The action is stored as a function
// because the tables are built without a fixture; the test body passes its own one in later.
struct Event {
  std::string what;
  std::function<void(SceneFixture&)> act;
};

// Walks the flags in a fixed order, so ssRight | ssLeft and ssLeft | ssRight both print as
// "left+right". Left with shift, ctrl and double gives "left+shift+ctrl+double".
std::string ShiftName(dx::TShiftState shift) {
  std::string s;
  // The first entry spells out std::pair because the element type of the list is deduced from it;
  // the plain braces after it have no type of their own.
  for (auto [flag, name] : {std::pair{dx::ssLeft, "left"},
                            {dx::ssRight, "right"},
                            {dx::ssMiddle, "middle"},
                            {dx::ssShift, "shift"},
                            {dx::ssCtrl, "ctrl"},
                            {dx::ssDouble, "double"}})
    if (shift & flag) s += s.empty() ? name : std::string("+") + name;
  // Also the result when only bits outside the table are set.
  return s.empty() ? "no buttons" : s;
}

// A press with the cursor on `code` (HotSpot set, no frame).
Event Click(int32_t code, dx::TShiftState shift = dx::ssLeft) {
  // Captures by value, since the parameters are gone by the time the test runs the action. The
  // same holds for the other factories that take arguments.
  return {"click on code " + std::to_string(code) + " (" + ShiftName(shift) + ")",
          [=](SceneFixture& f) { f.Click(code, shift); }};
}
// Mouse to (x, y), a frame, a left press.
Event ClickAt(int x, int y) {
  return {"click at (" + std::to_string(x) + ", " + std::to_string(y) + ")",
          [=](SceneFixture& f) { f.ClickAt(x, y); }};
}
// Lets a row find a hot spot now and press it later. One Timer row hovers at (360, 215) on the
// closing screen, lets four ticks pass and then uses Press to return to the title.
Event Hover(int x, int y) {
  return {"mouse to (" + std::to_string(x) + ", " + std::to_string(y) + "), frame",
          [=](SceneFixture& f) {
            // The move has to come before the frame, because the frame derives the HotSpot from
            // the mouse position.
            f.MoveMouse(x, y);
            f.Frame();
          }};
}
// A left press on whatever HotSpot the last frame left.
Event Press() {
  // With no frame in between, the code may belong to the previous screen. After ClickAt(400, 500)
  // has entered the main scene, a Press at once goes on to the closing screen, while a Frame
  // before the Press leaves nothing under the cursor and the scene stays put.
  return {"left press", [](SceneFixture& f) { f.Press(); }};
}
// Refreshes the HotSpot for the screen now showing without moving the mouse, which is what
// separates the two double-click rows on the start button.
Event Frame() {
  return {"frame", [](SceneFixture& f) { f.Frame(); }};
}
Event Tick() {
  return {"1000 ms", [](SceneFixture& f) { f.Tick(); }};
}
// The ticks run one by one, but state and sounds are checked once, after the last. Calls from all
// n ticks land in one list: Ticks(12) from 8 reaches 20, enters stage 7 at -5 and reports the
// single Stop made on the way.
Event Ticks(int n) {
  return {std::to_string(n) + " x 1000 ms", [=](SceneFixture& f) {
            for (int i = 0; i < n; ++i) f.Tick();
          }};
}
// For parts of a timer period. Waiting 600 ms, switching from stage 5 to stage 4 and waiting 400
// ms gives one tick, because the timer stayed enabled throughout.
Event Wait(uint64_t ms) {
  return {std::to_string(ms) + " ms", [=](SceneFixture& f) { f.Wait(ms); }};
}
// Raises the threshold by 10, for example from 20 to 30, and leaves the stage, ticks and timer as
// they were.
Event F1() {
  return {"F1", [](SceneFixture& f) { f.F1(); }};
}
// Lowers the threshold by 10, for example from 20 to 10. Lowering it to or below the current ticks
// does not end the sound stage.
Event F2() {
  return {"F2", [](SceneFixture& f) { f.F2(); }};
}

// One row of a timeline. A step without `sounds` asserts that the device was not called at all.
// Order and repeats count too: going from stage 5 to stage 4 must stop O, stop V and then loop O.
struct Step {
  Event event;
  Want want;
  std::vector<std::string> sounds = {};  // the device calls this step made
};

using Steps = std::vector<Step>;

// Takes the left side by value, so appending never alters the shared kTo... prefixes, which many
// timelines start from.
Steps operator+(Steps a, const Steps& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Common ways in, each step checked like any other.
const Steps kToMainScene = {
    {Click(kHotNextScreen), {kMainScene, 0, 0, off, kSilence}},
};
// Each of these constants copies the one before it while it is being initialized, so they must
// stay in this order within the file. A prefix moved above the one it uses would read a vector
// that is not yet built.
const Steps kToStage1 =
    kToMainScene + Steps{
                       {Click(kHotNextStage), {kMainScene, 1, -3, on, kSilence}},
                   };
// Through stage 1 with the pop-up, which stops the timer.
const Steps kToStage2 = kToStage1 + Steps{
                                        {Ticks(2), {kMainScene, 1, -1, off, kSilence}},
                                        {Click(kHotNextStage), {kMainScene, 2, 0, off, kSilence}},
                                    };
// Stage 2 was reached with the timer off and ticks at 0, so counting starts here with a fresh
// period. The wave is stopped before it is looped, even though nothing was playing.
const Steps kToStage4 =
    kToStage2 +
    Steps{
        {Click(kHotToSoundO), {kMainScene, 4, 0, on, kLoopO}, {Stop(kWaveO), Loop(kWaveO)}},
    };
const Steps kToStage5 =
    kToStage2 +
    Steps{
        {Click(kHotToSoundV), {kMainScene, 5, 0, on, kLoopV}, {Stop(kWaveV), Loop(kWaveV)}},
    };
// Silent and with the timer off, like stage 2; it is the way to stage 6.
const Steps kToStage3 = kToStage2 + Steps{
                                        {Click(kHotNextStage), {kMainScene, 3, 0, off, kSilence}},
                                    };
const Steps kToStage6 =
    kToStage3 +
    Steps{
        {Click(kHotToSoundA), {kMainScene, 6, 0, on, kLoopA}, {Stop(kWaveA), Loop(kWaveA)}},
    };
// Going to stage 9 keeps the ticks at -1, whereas going from stage 1 to stage 2 sets them to 0.
// The timer is off here only because both ticks were allowed to pass first.
const Steps kToStage9 = kToStage1 + Steps{
                                        {Ticks(2), {kMainScene, 1, -1, off, kSilence}},
                                        {Click(kHotToEnd), {kMainScene, 9, -1, off, kSilence}},
                                    };

// Names must be unique within one instantiation and use only letters, digits or underscores, as
// GoogleTest demands of the names of parameterized tests.
struct Timeline {
  const char* name;
  Steps steps;
};

// Holds no state. The SceneFixture is a local of the test body, and the timeline arrives as the
// parameter.
class SceneFlow : public ::testing::TestWithParam<Timeline> {};

// Plays one timeline on a fresh scene, which starts on the title screen at stage 0 with the timer
// off. State carries over from step to step, so each Want describes the sum of everything done so
// far.
TEST_P(SceneFlow, EachStepLeavesItsState) {
  SceneFixture f;
  const Steps& steps = GetParam().steps;
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    // Limits the list to the calls of the coming step; otherwise the Stop and Loop of entering
    // stage 4 would show up again in each step after it. The `closes` counter is not reset and
    // runs on through the whole timeline.
    f.sound->calls.clear();
    step.event.act(f);
    const Want got = Observe(f);
    // Either mismatch fails the step, and the message then prints both the state and the sounds,
    // so that one can be read against the other.
    if (got != step.want || f.Sounds() != step.sounds) {
      std::string calls;
      for (const std::string& c : f.Sounds()) calls += " [" + c + "]";
      std::string wantCalls;
      for (const std::string& c : step.sounds) wantCalls += " [" + c + "]";
      // The number is counted from the start of the full timeline, prefix included. kToStage4
      // holds five steps, so the first step a row adds to it is reported as step 6.
      ADD_FAILURE() << "step " << i + 1 << " (" << step.event.what << ")\n  want " << step.want
                    << ", sounds" << wantCalls << "\n  got  " << got << ", sounds" << calls;
      // ADD_FAILURE does not end the test by itself. Later steps build on this state, so going on
      // would only bury the first mismatch under others that follow from it.
      return;
    }
  }
}

// ---------------------------------------------------------------------------
// Every row of the flow, by screen and stage

INSTANTIATE_TEST_SUITE_P(
    Rows, SceneFlow,
    ::testing::Values(
        Timeline{"TitleCloseButtonClosesTheWindow",
                 {{Click(kHotClose), {kTitleScreen, 0, 0, off, kSilence, 20, 1}}}},
        Timeline{"TitleStartButtonEntersStage0", kToMainScene},
        Timeline{"MainSceneCloseReturnsToTitleFromStage0",
                 kToMainScene + Steps{{Click(kHotClose), {kTitleScreen, 0, 0, off, kSilence}}}},
        Timeline{"MainSceneCloseReturnsToTitleFromStage1AndStopsTheTimer",
                 kToStage1 +
                     Steps{
                         {Click(kHotClose), {kTitleScreen, 0, 0, off, kSilence}},
                         {Ticks(3), {kTitleScreen, 0, 0, off, kSilence}},
                     }},
        Timeline{"MainSceneCloseReturnsToTitleFromStage4AndStopsTheSound",
                 kToStage4 +
                     Steps{
                         {Ticks(5), {kMainScene, 4, 5, on, kLoopO}},
                         {Click(kHotClose), {kTitleScreen, 0, 0, off, kSilence}, {Stop(kWaveO)}},
                         {Ticks(30), {kTitleScreen, 0, 0, off, kSilence}},
                     }},
        Timeline{
            "Stage0ToClosingScreen",
            kToMainScene + Steps{{Click(kHotNextScreen), {kClosingScreen, 0, 0, off, kSilence}}}},
        Timeline{"Stage0ToStage1StartsTheTimer", kToStage1},
        Timeline{"Stage1SecondTickStopsTheTimer",
                 kToStage1 +
                     Steps{
                         {Tick(), {kMainScene, 1, -2, on, kSilence}},
                         {Tick(), {kMainScene, 1, -1, off, kSilence}},
                         {Ticks(5), {kMainScene, 1, -1, off, kSilence}},
                     }},
        Timeline{"Stage1ToStage2", kToStage2}, Timeline{"Stage1ToStage9", kToStage9},
        Timeline{"Stage2ToStage3", kToStage3}, Timeline{"Stage2ToStage4", kToStage4},
        Timeline{"Stage2ToStage5", kToStage5},
        Timeline{"Stage3ToStage2",
                 kToStage3 + Steps{{Click(kHotToHub), {kMainScene, 2, 0, off, kSilence}}}},
        Timeline{"Stage3ToStage6", kToStage6},
        Timeline{"Stage4ToStage2",
                 kToStage4 +
                     Steps{
                         {Click(kHotToHub), {kMainScene, 2, 0, off, kSilence}, {Stop(kWaveO)}},
                     }},
        Timeline{"Stage5ToStage4KeepsTheTimerPeriod",
                 kToStage5 +
                     Steps{
                         {Wait(600), {kMainScene, 5, 0, on, kLoopV}},
                         {Click(kHotToSoundO),
                          {kMainScene, 4, 0, on, kLoopO},
                          {Stop(kWaveO), Stop(kWaveV), Loop(kWaveO)}},
                         // The period that began in stage 5 ends on time.
                         {Wait(400), {kMainScene, 4, 1, on, kLoopO}},
                     }},
        Timeline{"Stage5ToStage2",
                 kToStage5 +
                     Steps{
                         {Click(kHotToHub), {kMainScene, 2, 0, off, kSilence}, {Stop(kWaveV)}},
                     }},
        Timeline{
            "Stage6ToStage3",
            kToStage6 +
                Steps{
                    {Click(kHotToBeforeSoundA), {kMainScene, 3, 0, off, kSilence}, {Stop(kWaveA)}},
                }},
        Timeline{
            "Stage9ToClosingScreen",
            kToStage9 + Steps{{Click(kHotNextScreen), {kClosingScreen, 9, -1, off, kSilence}}}},
        Timeline{"ClosingScreenCloseReturnsToTitle",
                 kToStage9 +
                     Steps{
                         {Click(kHotNextScreen), {kClosingScreen, 9, -1, off, kSilence}},
                         {Click(kHotClose), {kTitleScreen, 0, 0, off, kSilence}},
                     }},
        Timeline{"ClosingScreenHotSpot2ReturnsToTitle",
                 kToStage9 +
                     Steps{
                         {Click(kHotNextScreen), {kClosingScreen, 9, -1, off, kSilence}},
                         {Click(kHotNextScreen), {kTitleScreen, 0, 0, off, kSilence}},
                     }},
        Timeline{"SoundStagesRunOutToStage9",
                 kToStage6 +
                     Steps{
                         {Ticks(19), {kMainScene, 6, 19, on, kLoopA}},
                         {Tick(), {kMainScene, 7, -5, on, kSilence}, {Stop(kWaveA)}},
                         {Tick(), {kMainScene, 7, -4, on, kSilence}},
                         {Tick(), {kMainScene, 8, -3, on, kSilence}},
                         {Tick(), {kMainScene, 8, -2, on, kSilence}},
                         {Tick(), {kMainScene, 9, -1, off, kSilence}},
                         {Ticks(5), {kMainScene, 9, -1, off, kSilence}},
                         {Click(kHotNextScreen), {kClosingScreen, 9, -1, off, kSilence}},
                     }}),
    CaseName());

// ---------------------------------------------------------------------------
// The edge cases

INSTANTIATE_TEST_SUITE_P(
    Buttons, SceneFlow,
    ::testing::Values(
        Timeline{
            "RightButtonAloneDoesNothing",
            {
                {Click(kHotNextScreen, dx::ssRight), {kTitleScreen, 0, 0, off, kSilence}},
                {Click(kHotClose, dx::ssRight), {kTitleScreen, 0, 0, off, kSilence}},
                {Click(kHotNextScreen, dx::ssMiddle | dx::ssShift),
                 {kTitleScreen, 0, 0, off, kSilence}},
                {Click(kHotNextScreen, dx::ssLeft | dx::ssRight),
                 {kMainScene, 0, 0, off, kSilence}},
                {Click(kHotNextStage, dx::ssRight), {kMainScene, 0, 0, off, kSilence}},
                {Click(kHotNextStage, dx::ssRight | dx::ssLeft), {kMainScene, 1, -3, on, kSilence}},
                {Click(kHotClose, dx::ssRight), {kMainScene, 1, -3, on, kSilence}},
                {Click(kHotNextStage, dx::ssLeft | dx::ssShift | dx::ssCtrl | dx::ssDouble),
                 {kMainScene, 2, 0, on, kSilence}},
                {Click(kHotToSoundO, dx::ssRight), {kMainScene, 2, 0, on, kSilence}},
                {Click(kHotToSoundV, dx::ssRight), {kMainScene, 2, 0, on, kSilence}},
                {Click(kHotClose, dx::ssLeft | dx::ssRight), {kTitleScreen, 0, 0, off, kSilence}},
            }},
        Timeline{"CloseCornerEndsTheProgramOnlyOnTheTitle",
                 {
                     {ClickAt(400, 500), {kMainScene, 0, 0, off, kSilence}},
                     {ClickAt(775, 15), {kTitleScreen, 0, 0, off, kSilence}},
                     {ClickAt(400, 500), {kMainScene, 0, 0, off, kSilence}},
                     {ClickAt(335, 215), {kClosingScreen, 0, 0, off, kSilence}},
                     {ClickAt(775, 15), {kTitleScreen, 0, 0, off, kSilence}},
                     {ClickAt(775, 15), {kTitleScreen, 0, 0, off, kSilence, 20, 1}},
                 }},
        Timeline{"DoubleClickOnStartWithAFrameBetweenEntersOnce",
                 {
                     {ClickAt(400, 500), {kMainScene, 0, 0, off, kSilence}},
                     {Frame(), {kMainScene, 0, 0, off, kSilence}},
                     {Press(), {kMainScene, 0, 0, off, kSilence}},
                 }},
        Timeline{"DoubleClickOnStartBeforeTheNextFrameGoesOnToTheClosingScreen",
                 {
                     {ClickAt(400, 500), {kMainScene, 0, 0, off, kSilence}},
                     {Press(), {kClosingScreen, 0, 0, off, kSilence}},
                     // A third press before the frame leaves the closing screen.
                     {Press(), {kTitleScreen, 0, 0, off, kSilence}},
                 }},
        // Off the main scene the code steps the stage, but starts no timer.
        Timeline{"NextStageCodeOnTheClosingScreenStartsNoTimer",
                 kToMainScene +
                     Steps{
                         {Click(kHotNextScreen), {kClosingScreen, 0, 0, off, kSilence}},
                         {Click(kHotNextStage), {kClosingScreen, 1, 0, off, kSilence}},
                     }},
        Timeline{"DoubleClickOnTheDoorBeforeTheNextFrameSkipsThePopUp",
                 kToMainScene +
                     Steps{
                         {ClickAt(615, 555), {kMainScene, 1, -3, on, kSilence}},
                         {Press(), {kMainScene, 2, 0, on, kSilence}},
                     }}),
    CaseName());

// The ticks go up by one per full period, and reaching the threshold of 20 enters stage 7 at -5;
// -3 brings stage 8, and -1 brings stage 9 and stops the timer. Leaving stage 1 before its second
// tick skips that stop, so the count runs on in any stage or screen: from -2, 21 ticks give 19 and
// the next one runs out, while from -3 it takes 22. Disabling drops a partial period, so after 600
// ms and a restart a full 1000 ms is needed again.
INSTANTIATE_TEST_SUITE_P(
    Timer, SceneFlow,
    ::testing::Values(
        Timeline{"EnablingStartsANewPeriod",
                 kToMainScene +
                     Steps{
                         {Wait(300), {kMainScene, 0, 0, off, kSilence}},
                         {Click(kHotNextStage), {kMainScene, 1, -3, on, kSilence}},
                         {Wait(999), {kMainScene, 1, -3, on, kSilence}},
                         {Wait(1), {kMainScene, 1, -2, on, kSilence}},
                     }},
        Timeline{"DisablingDropsTheTickInProgress",
                 kToStage4 +
                     Steps{
                         {Wait(600), {kMainScene, 4, 0, on, kLoopO}},
                         {Click(kHotToHub), {kMainScene, 2, 0, off, kSilence}, {Stop(kWaveO)}},
                         {Click(kHotToSoundO),
                          {kMainScene, 4, 0, on, kLoopO},
                          {Stop(kWaveO), Loop(kWaveO)}},
                         {Wait(400), {kMainScene, 4, 0, on, kLoopO}},
                         {Wait(599), {kMainScene, 4, 0, on, kLoopO}},
                         {Wait(1), {kMainScene, 4, 1, on, kLoopO}},
                     }},
        Timeline{"Stage4FromZeroTicksRunsOutAtTheThreshold",
                 kToStage4 +
                     Steps{
                         {Ticks(19), {kMainScene, 4, 19, on, kLoopO}},
                         {Tick(), {kMainScene, 7, -5, on, kSilence}, {Stop(kWaveO)}},
                         {Ticks(2), {kMainScene, 8, -3, on, kSilence}},
                         {Ticks(2), {kMainScene, 9, -1, off, kSilence}},
                         {Ticks(3), {kMainScene, 9, -1, off, kSilence}},
                     }},
        Timeline{"TicksOfAllSoundStagesAddUp",
                 kToStage4 +
                     Steps{
                         {Ticks(12), {kMainScene, 4, 12, on, kLoopO}},
                         {Click(kHotToHub), {kMainScene, 2, 12, off, kSilence}, {Stop(kWaveO)}},
                         {Ticks(4), {kMainScene, 2, 12, off, kSilence}},
                         {Click(kHotToSoundV),
                          {kMainScene, 5, 12, on, kLoopV},
                          {Stop(kWaveV), Loop(kWaveV)}},
                         {Ticks(7), {kMainScene, 5, 19, on, kLoopV}},
                         {Tick(), {kMainScene, 7, -5, on, kSilence}, {Stop(kWaveV)}},
                     }},
        Timeline{"Stage1LeftForStage2BeforeTheSecondTickKeepsCounting",
                 kToStage1 +
                     Steps{
                         {Tick(), {kMainScene, 1, -2, on, kSilence}},
                         {Click(kHotNextStage), {kMainScene, 2, 0, on, kSilence}},
                         {Ticks(19), {kMainScene, 2, 19, on, kSilence}},
                         {Tick(), {kMainScene, 7, -5, on, kSilence}},
                         {Ticks(2), {kMainScene, 8, -3, on, kSilence}},
                         {Ticks(2), {kMainScene, 9, -1, off, kSilence}},
                     }},
        Timeline{"Stage1LeftForStage9BeforeTheSecondTickRunsOutOnTheClosingScreen",
                 kToStage1 +
                     Steps{
                         {Tick(), {kMainScene, 1, -2, on, kSilence}},
                         {Click(kHotToEnd), {kMainScene, 9, -2, on, kSilence}},
                         {Click(kHotNextScreen), {kClosingScreen, 9, -2, on, kSilence}},
                         {Ticks(21), {kClosingScreen, 9, 19, on, kSilence}},
                         {Tick(), {kClosingScreen, 7, -5, on, kSilence}},
                         // The closing screen's hot spot still counts.
                         {Hover(360, 215), {kClosingScreen, 7, -5, on, kSilence}},
                         {Ticks(2), {kClosingScreen, 8, -3, on, kSilence}},
                         {Ticks(2), {kClosingScreen, 9, -1, off, kSilence}},
                         {Press(), {kTitleScreen, 0, 0, off, kSilence}},
                     }},
        Timeline{"Stage1LeftAtOnceForStage9CountsFromMinus3",
                 kToStage1 +
                     Steps{
                         {Click(kHotToEnd), {kMainScene, 9, -3, on, kSilence}},
                         {Ticks(22), {kMainScene, 9, 19, on, kSilence}},
                         {Tick(), {kMainScene, 7, -5, on, kSilence}},
                     }},
        Timeline{"ClosingScreenHotSpot2StopsTheTimerAndKeepsTheThreshold",
                 kToStage1 +
                     Steps{
                         {Click(kHotToEnd), {kMainScene, 9, -3, on, kSilence}},
                         {F1(), {kMainScene, 9, -3, on, kSilence, 30}},
                         {Click(kHotNextScreen), {kClosingScreen, 9, -3, on, kSilence, 30}},
                         {ClickAt(360, 215), {kTitleScreen, 0, 0, off, kSilence, 30}},
                         {Ticks(40), {kTitleScreen, 0, 0, off, kSilence, 30}},
                     }}),
    CaseName());

// The run-out needs ticks to equal the threshold just after a tick; being above it is not enough.
// With 15 ticks and the threshold lowered to 10, the count passes 20 and 25 unhindered. Raising
// the threshold to 30 when ticks are already 30 does nothing either, as the next tick makes 31.
// Only 40, raised while ticks are 31, is met again, on the step from 39 to 40.
INSTANTIATE_TEST_SUITE_P(
    Threshold, SceneFlow,
    ::testing::Values(
        Timeline{"LoweredBelowTicksIsPassedUntilRaisedAboveAgain",
                 kToStage4 +
                     Steps{
                         {Ticks(15), {kMainScene, 4, 15, on, kLoopO}},
                         {F2(), {kMainScene, 4, 15, on, kLoopO, 10}},
                         {Ticks(10), {kMainScene, 4, 25, on, kLoopO, 10}},
                         {F1(), {kMainScene, 4, 25, on, kLoopO, 20}},
                         {Ticks(5), {kMainScene, 4, 30, on, kLoopO, 20}},
                         {F1(), {kMainScene, 4, 30, on, kLoopO, 30}},
                         {Tick(), {kMainScene, 4, 31, on, kLoopO, 30}},
                         {F1(), {kMainScene, 4, 31, on, kLoopO, 40}},
                         {Ticks(8), {kMainScene, 4, 39, on, kLoopO, 40}},
                         {Tick(), {kMainScene, 7, -5, on, kSilence, 40}, {Stop(kWaveO)}},
                     }},
        Timeline{
            "LoweredToTicksIsPassed",
            kToStage5 +
                Steps{
                    {Ticks(10), {kMainScene, 5, 10, on, kLoopV}},
                    {F2(), {kMainScene, 5, 10, on, kLoopV, 10}},
                    {Ticks(20), {kMainScene, 5, 30, on, kLoopV, 10}},
                    {Click(kHotClose), {kTitleScreen, 0, 0, off, kSilence, 10}, {Stop(kWaveV)}},
                }},
        Timeline{"RaisedBeforeItIsMetPostponesTheRunOut",
                 kToStage6 +
                     Steps{
                         {Ticks(19), {kMainScene, 6, 19, on, kLoopA}},
                         {F1(), {kMainScene, 6, 19, on, kLoopA, 30}},
                         {Ticks(10), {kMainScene, 6, 29, on, kLoopA, 30}},
                         {Tick(), {kMainScene, 7, -5, on, kSilence, 30}, {Stop(kWaveA)}},
                     }}),
    CaseName());

// ---------------------------------------------------------------------------
// The whole scene by the mouse, every hot spot found by a real frame

INSTANTIATE_TEST_SUITE_P(
    ByTheMouse, SceneFlow,
    ::testing::Values(Timeline{
        "TheWholeTour",
        {
            {ClickAt(425, 497), {kMainScene, 0, 0, off, kSilence}},
            {ClickAt(615, 555), {kMainScene, 1, -3, on, kSilence}},
            {Ticks(2), {kMainScene, 1, -1, off, kSilence}},
            {ClickAt(620, 390), {kMainScene, 2, 0, off, kSilence}},
            {ClickAt(395, 200), {kMainScene, 4, 0, on, kLoopO}, {Stop(kWaveO), Loop(kWaveO)}},
            {Ticks(3), {kMainScene, 4, 3, on, kLoopO}},
            {ClickAt(385, 400), {kMainScene, 2, 3, off, kSilence}, {Stop(kWaveO)}},
            {ClickAt(395, 325), {kMainScene, 5, 3, on, kLoopV}, {Stop(kWaveV), Loop(kWaveV)}},
            {Ticks(3), {kMainScene, 5, 6, on, kLoopV}},
            {ClickAt(412, 230),
             {kMainScene, 4, 6, on, kLoopO},
             {Stop(kWaveO), Stop(kWaveV), Loop(kWaveO)}},
            {ClickAt(385, 400), {kMainScene, 2, 6, off, kSilence}, {Stop(kWaveO)}},
            {ClickAt(395, 325), {kMainScene, 5, 6, on, kLoopV}, {Stop(kWaveV), Loop(kWaveV)}},
            {ClickAt(382, 410), {kMainScene, 2, 6, off, kSilence}, {Stop(kWaveV)}},
            {ClickAt(475, 405), {kMainScene, 3, 6, off, kSilence}},
            {ClickAt(442, 390), {kMainScene, 2, 6, off, kSilence}},
            {ClickAt(475, 405), {kMainScene, 3, 6, off, kSilence}},
            {ClickAt(387, 360), {kMainScene, 6, 6, on, kLoopA}, {Stop(kWaveA), Loop(kWaveA)}},
            {Ticks(2), {kMainScene, 6, 8, on, kLoopA}},
            {ClickAt(392, 395), {kMainScene, 3, 8, off, kSilence}, {Stop(kWaveA)}},
            {ClickAt(387, 360), {kMainScene, 6, 8, on, kLoopA}, {Stop(kWaveA), Loop(kWaveA)}},
            {Ticks(12), {kMainScene, 7, -5, on, kSilence}, {Stop(kWaveA)}},
            // Only the close corner counts in stages 7 and 8.
            {ClickAt(392, 395), {kMainScene, 7, -5, on, kSilence}},
            {Ticks(2), {kMainScene, 8, -3, on, kSilence}},
            {ClickAt(335, 215), {kMainScene, 8, -3, on, kSilence}},
            {Ticks(2), {kMainScene, 9, -1, off, kSilence}},
            {ClickAt(335, 215), {kClosingScreen, 9, -1, off, kSilence}},
            {ClickAt(360, 215), {kTitleScreen, 0, 0, off, kSilence}},
            {ClickAt(775, 15), {kTitleScreen, 0, 0, off, kSilence, 20, 1}},
        }}),
    CaseName());

// ---------------------------------------------------------------------------
// What the next frame shows after leaving the closing screen

TEST(ClosingScreenHotSpot2, ShowsTheTitleAtTheNextFrame) {
  // Sets the state directly instead of clicking through to it, because the point here is the
  // pictures, which the timelines do not look at.
  SceneFixture f;
  // HotSpot starts as kNoHotSpot, so the frame has to find it from the mouse position. The
  // threshold of 50 differs from the starting value, so a reset on the way to the title would be
  // noticed.
  f.state = {.MouseX = 360,
             .MouseY = 215,
             .HotSpot = kNoHotSpot,
             .ScreenNo = kClosingScreen,
             .Stage = kStageEnd,
             .Ticks = -1,
             .Threshold = 50,
             .SoundMode = kSilence};
  // Needed before the press: it draws the closing screen and sets the HotSpot that the press acts
  // on.
  f.Frame();
  // These two are ASSERTs because the checks after the press mean nothing unless the closing
  // screen was really showing with its hot spot under the cursor.
  ASSERT_EQ(f.door.Image, f.Item(sprites::kDoorClosing));
  ASSERT_EQ(f.state.HotSpot, kHotNextScreen);
  f.Press();
  // The press changes the state; the title's pictures are expected once this frame has run.
  f.Frame();
  EXPECT_EQ(f.bag.Image, f.Item(sprites::kFon24));
  EXPECT_EQ(f.play.Image, f.Item(sprites::kStart));
  EXPECT_EQ(f.door.Image, f.Item(sprites::kDoorTitle));
  // Returning to the title resets the stage and ticks, but the threshold the user chose survives.
  EXPECT_EQ(f.state.Threshold, 50);
  EXPECT_FALSE(f.Timer1.Enabled());
  // Nothing clears the call list in this test, so it covers both frames and the press: leaving a
  // silent closing screen must not touch the device.
  EXPECT_TRUE(f.Sounds().empty());
}

}  // namespace
