// The real program on screens without an 800x600 mode: the scene fills the
// largest 4:3 rectangle of the screen, pixel for pixel what the program's
// scaler makes of the frame composed in memory, black around it; clicks reach
// it where it shows and nowhere beside it. And Alt+Enter on a real X server:
// into a window of the desktop's own mode and back, with the stage timer and
// the looping sound going on unbroken.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "e2e/Program.h"
#include "e2e/Screens.h"
#include "scene/SceneState.h"
#include "shell/StoredData.h"
#include "support/Desktops.h"
#include "support/DiskAudio.h"
#include "support/NamedCases.h"

namespace {

using namespace testing_support;
using testing_support::PrintTo;

struct ScreenCase {
  const char* name;
  int width, height;
};

class ScaledScreenTest : public ::testing::TestWithParam<ScreenCase> {};

// The title fills the screen's largest 4:3 rectangle, the start button is
// clicked where it shows and the main scene follows.
TEST_P(ScaledScreenTest, TheSceneFillsTheScreenAndTakesClicksWhereItShows) {
  const ScreenCase& c = GetParam();
  Program p(std::to_string(c.width) + "x" + std::to_string(c.height) + "x24");
  ASSERT_FALSE(p.X().Display().empty());
  ASSERT_TRUE(p.WaitForWindow()) << p.Output();
  Player play(p, Placement::On(c.width, c.height));
  const std::string name = std::string("screen-") + c.name;
  ASSERT_TRUE(play.WaitForTitle(name + "-title")) << p.Output();
  play.ClickAt(400, 500);
  ASSERT_TRUE(play.WaitForView(name + "-stage0", InMainScene));
  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
}

INSTANTIATE_TEST_SUITE_P(Screens, ScaledScreenTest,
                         ::testing::Values(ScreenCase{"Wide1920x1080", 1920, 1080},
                                           ScreenCase{"Same1024x768", 1024, 768}),
                         CaseName());

// Beside the scene there is nothing to click: on the title, in the bar right
// of the close button and at its height (the close button's hot spot has no
// right or top bound), a click ends nothing, and moving there does not move
// the cursor.
TEST(ScaledScreenTest, AClickBesideTheSceneDoesNothing) {
  Program p("1920x1080x24");
  ASSERT_FALSE(p.X().Display().empty());
  ASSERT_TRUE(p.WaitForWindow()) << p.Output();
  Player play(p, Placement::On(1920, 1080));
  ASSERT_TRUE(play.WaitForTitle("beside-title")) << p.Output();
  p.ClickAt(1800, 10);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(p.Running()) << "a click beside the scene closed the program";
  // Still the title, the cursor where it last was over the scene.
  EXPECT_TRUE(play.WaitForView("beside-title-after", [](scene::SceneState&) {}));
  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
}

// Longer than the fade-in of a start from silence.
constexpr size_t kFade = 600;

// On Xorg with several modes: in the sound stage with its timer running,
// Alt+Enter puts the scene into a window of the desktop's own mode, showing
// the scene as it is, and Alt+Enter again takes 800x600 once more; the stage
// timer forces stage 7 at the threshold as if nothing had happened, and "o"
// loops unbroken all the while. Time is read in the recording's own frames:
// the disk driver writes them at about real time, a few per cent slower or
// faster on a busy machine, never the content different.
TEST(WindowSwitchTest, AltEnterIntoAWindowAndBackKeepsTheSceneGoing) {
  XorgDummy x(24);
  ASSERT_FALSE(x.Display().empty()) << x.Log();
  DiskAudio audio(StreamFile());
  Program p(x, audio.Env(x.Env()));
  Player full(p, Placement{});
  ASSERT_TRUE(full.WaitForTitle("switch-title")) << p.Output();
  ASSERT_EQ(x.ScreenSize(), "800x600");
  const auto enteredFrom = audio.Written();
  ASSERT_TRUE(PlayToSoundStage(full, "switch"));

  // Into a window: the desktop's mode, the scene one to one in the middle of
  // the screen (the largest multiple of 800x600 within nine tenths of
  // 1920x1080 is 800x600), no window manager to frame it.
  p.Key("alt+Return");
  EXPECT_TRUE(WaitFor(20000, [&] { return x.ScreenSize() == "1920x1080"; })) << x.ScreenSize();
  Player windowed(p, Placement{560, 240, 800, 600});
  EXPECT_TRUE(windowed.MoveUntilSeen("switch-windowed", 395, 200, InSoundStage, kSixPatterns));

  // And back, by the same rule as at the start.
  p.Key("alt+Return");
  EXPECT_TRUE(WaitFor(20000, [&] { return x.ScreenSize() == "800x600"; })) << x.ScreenSize();
  EXPECT_TRUE(full.MoveUntilSeen("switch-back", 395, 200, InSoundStage, kSixPatterns));
  // The stream had come this far, at least, when both switches were done.
  const size_t switched = audio.Written();

  // Twenty ticks (the threshold) after stage 4 began, stage 7 comes and the
  // sound stops.
  ASSERT_TRUE(full.WaitForView(
      "switch-stage7",
      [](scene::SceneState& s) {
        InMainScene(s);
        s.Stage = scene::kStageRunOut, s.Ticks = scene::kTicksRunOut;
      },
      {2}, 60000));
  // Half a second of silence past the sound's end to look at. Not counted
  // from when the test saw stage 7, which a busy machine may make late: the
  // device closes after a second of silence, and the stream ends there.
  ASSERT_TRUE(WaitFor(20000,
                      [&] {
                        const Stream r = audio.Recorded();
                        const size_t last = LastNonZero(r);
                        return last < r.size() && r.size() >= last + 22050;
                      }))
      << "no half second of silence after the sound, stream at " << audio.Written();
  const Stream s = audio.Recorded();
  const Stream o = FramesOf(dx::ParseWave(shell::WaveItems()[size_t(scene::kWaveO)].Wave));
  // Where the sound heard from then on starts from its first frame and goes
  // on unbroken (past its fade-in), and where it stops being that sound.
  const size_t start = FindStart(s, o, enteredFrom, s.size(), 4096, kFade);
  ASSERT_LT(start, s.size()) << "stage 4's sound never started";
  const size_t end = EndOfUnbroken(s, start, o, kFade);
  // Unbroken through both switches...
  EXPECT_GT(end, switched) << "the sound broke off " << end - start
                           << " frames after it started, before the switches were done";
  // ...until stage 7 ended it: after its fade, silence, not the sound again.
  EXPECT_EQ(Peak(s, std::min(end + kFade, s.size()), s.size()), 0)
      << "the sound broke off " << end - start << " frames after it started and went on";
  // And it ended at the twentieth tick: some twenty seconds of frames, at
  // 44,100 a second, as the disk driver's pace on a busy machine allows.
  EXPECT_GE(end - start, size_t(17 * 44100)) << "stage 7 came too early";
  EXPECT_LE(end - start, size_t(23 * 44100)) << "stage 7 came too late";
  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(20000), std::optional<int>(0)) << p.Output();
  EXPECT_EQ(x.ScreenSize(), "1920x1080");
}

}  // namespace
