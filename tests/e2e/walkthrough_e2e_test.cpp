// The real program under Xvfb, played from the title through the stages and
// the closing screen back to the title with xdotool alone. Every step waits
// for a screenshot that shows the step's state, pixel for pixel as the main
// window composes it in memory, and the timed steps are checked against the
// times the clicks were made and the screens were seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/Program.h"
#include "scene/HotSpots.h"
#include "shell/Unit3.h"

namespace {

using namespace testing_support;

const dx::TRect kWhole{0, 0, 800, 600};
const dx::TRect kMainPicture{220, 80, 560, 600};
const dx::TRect kPopUpStage1{550, 350, 670, 460};
const dx::TRect kPopUpStage7{500, 250, 700, 400};
const dx::TRect kThresholdText{700, 0, 800, 40};

// What the screen shows in one state of the scene, and where to look.
struct View {
  int32_t screen, stage, ticks, threshold;
  std::vector<dx::TRect> areas;
  // Patterns of the animation running in the areas (1: nothing moves); a
  // one-shot animation that has `ended` holds its last pattern.
  int patterns = 1;
  bool ended = false;
};

// The frames the program may show in a view with the pointer at (x, y): one
// for each pattern of its animation.
std::vector<dx::Surface16> Candidates(const View& v, int x, int y) {
  std::vector<int> frames;
  if (v.ended) {
    frames.push_back(100);  // 1.6 s: every one-shot animation is over
  } else {
    // The first frame only sets the speed; each one after it moves 0.08 of
    // a pattern, so these land in the middle of pattern k.
    for (int k = 0; k < v.patterns; ++k) frames.push_back(7 + k * 25 / 2);
  }
  return ExpectedFrames(
      [&](shell::TForm1& f) {
        f.Scene.ScreenNo = v.screen;
        f.Scene.Stage = v.stage;
        f.Scene.Ticks = v.ticks;
        f.Scene.Threshold = v.threshold;
        f.Scene.MouseX = x;
        f.Scene.MouseY = y;
      },
      frames);
}

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// When the program acted: a click or key was handled, or a timed view came,
// at a time between `earliest` and `latest` (ms of the steady clock).
struct Seen {
  int64_t earliest = 0, latest = 0;
};

// Ticks come on the message loop's next pass after they are due, so a little
// late but never early; kEarly only covers reading the clock to the whole
// millisecond on both sides.
constexpr int64_t kEarly = 50;
constexpr int64_t kLate = 300;

// A timed step that comes between minMs and maxMs after `from` (the same
// value when the delay is known exactly): the two intervals must allow it.
void ExpectDelay(const char* what, const Seen& from, const Seen& to, int64_t minMs, int64_t maxMs) {
  EXPECT_GE(to.latest - from.earliest, minMs - kEarly) << what << " came too early";
  EXPECT_LE(to.earliest - from.latest, maxMs + kLate) << what << " came too late";
}

// Plays the program step by step; each step saves its screenshots as
// walk-NN-<step>.png.
class Walk {
 public:
  explicit Walk(Program& p) : p_(p) {}

  // The title with the pointer where WaitForTitle left it.
  std::optional<Seen> Start(const View& title) {
    x_ = 100;
    y_ = 100;
    lastShotStart_ = NowMs();
    return Await("title", Candidates(title, x_, y_), title.areas, lastShotStart_, 5000);
  }

  // Moves onto the hot spot with `code` in view `now`, waits for the active
  // cursor there, clicks, and waits for `next`.
  std::optional<Seen> Click(const char* step, int x, int y, int32_t code, const View& now,
                            const View& next) {
    scene::SceneState s;
    s.ScreenNo = now.screen;
    s.Stage = now.stage;
    EXPECT_EQ(scene::FindHotSpot(s, x, y), code) << step << ": not on the hot spot";
    const auto hover = Candidates(now, x, y);
    const auto after = Candidates(next, x, y);
    x_ = x;
    y_ = y;
    p_.Move(x, y);
    if (!Await(std::string(step) + "-hover", hover, {CursorArea(x, y)}, NowMs(), 5000))
      return std::nullopt;
    const int64_t acted = NowMs();
    p_.Click();
    return Act(step, next, after, acted);
  }

  std::optional<Seen> Key(const char* step, const std::string& key, const View& next) {
    const auto after = Candidates(next, x_, y_);
    const int64_t acted = NowMs();
    p_.Key(key);
    return Act(step, next, after, acted);
  }

  // A view that comes by itself, from the stage timer.
  std::optional<Seen> Wait(const char* step, const View& next, int timeoutMs) {
    return Await(step, Candidates(next, x_, y_), next.areas, lastShotStart_, timeoutMs);
  }

 private:
  std::optional<Seen> Act(const char* step, const View& next,
                          const std::vector<dx::Surface16>& after, int64_t acted) {
    auto seen = Await(step, after, next.areas, acted, 5000);
    // The click or key was handled after it was sent, even where a later
    // shot still showed the old view.
    if (seen) seen->earliest = acted;
    return seen;
  }

  // Takes screenshots until one shows one of the candidate frames in every
  // area. A shot that does not shows that the view came after it was begun.
  std::optional<Seen> Await(const std::string& step, const std::vector<dx::Surface16>& candidates,
                            const std::vector<dx::TRect>& areas, int64_t earliest, int timeoutMs) {
    char number[16];
    std::snprintf(number, sizeof number, "%02d", ++shots_);
    const std::string name = std::string("walk-") + number + "-" + step;
    const int64_t deadline = NowMs() + timeoutMs;
    Xvfb::Shot shot;
    int best = -1;
    for (;;) {
      const int64_t begun = NowMs();
      shot = p_.Shot();
      const int64_t taken = NowMs();
      lastShotStart_ = begun;
      best = -1;
      if (shot.width >= 800) {
        for (const dx::Surface16& c : candidates) {
          int n = 0;
          for (const dx::TRect& a : areas) n += Differences(c, shot, a);
          if (best < 0 || n < best) best = n;
        }
      }
      if (best == 0) {
        SaveShot(shot, name);
        return Seen{earliest, taken};
      }
      earliest = std::max(earliest, begun);
      if (taken > deadline) break;
    }
    ADD_FAILURE() << name << ": not shown; " << best << " pixels differ from the nearest of "
                  << candidates.size() << " expected frames; see " << SaveShot(shot, name);
    return std::nullopt;
  }

  Program& p_;
  int x_ = 0, y_ = 0;
  int shots_ = 0;
  int64_t lastShotStart_ = 0;
};

TEST(WalkthroughTest, TitleThroughEveryKindOfStageToTheClosingScreenAndOut) {
  using namespace scene;
  const std::vector<dx::TRect> mainScene{kMainPicture, kThresholdText};
  const View title{kTitleScreen, 0, 0, 20, {kWhole}};
  const View stage0{kMainScene, kStageStart, 0, 20, mainScene};
  const View stage0At10{kMainScene, kStageStart, 0, 10, mainScene};
  const View doorOpens{kMainScene,
                       kStageDoorOpens,
                       kTicksDoorOpens,
                       10,
                       {kMainPicture, kPopUpStage1, kThresholdText},
                       5};
  const View popUp{
      kMainScene, kStageDoorOpens, kTicksPopUp, 10, {kMainPicture, kPopUpStage1, kThresholdText}, 1,
      true};
  const View stage2{kMainScene, kStageHub, 0, 10, mainScene};
  const View stage4{kMainScene, kStageSoundO, 0, 10, mainScene, 6};
  const View stage3{kMainScene, kStageBeforeSoundA, 0, 10, mainScene};
  const View stage6{kMainScene, kStageSoundA, 0, 10, mainScene, 6};
  const std::vector<dx::TRect> runOut{kMainPicture, kPopUpStage7, kThresholdText};
  const View stage7{kMainScene, kStageRunOut, kTicksRunOut, 10, runOut};
  const View stage8{kMainScene, kStageRunOutDoor, kTicksToRunOutDoor, 10, runOut, 6};
  const View stage9{kMainScene, kStageEnd, kTicksToEnd, 10, runOut};
  const View closing{kClosingScreen, kStageEnd, kTicksToEnd, 10, mainScene, 5};
  const View titleAt10{kTitleScreen, 0, 0, 10, {kWhole}};
  // The text region tells 20% from 10%, or the F2 step would prove nothing.
  ASSERT_GT(Differences(Candidates(stage0, 100, 100)[0], Candidates(stage0At10, 100, 100)[0],
                        kThresholdText),
            20);

  Program p;
  ASSERT_FALSE(p.X().Display().empty());
  ASSERT_TRUE(p.WaitForWindow()) << p.Output();
  ASSERT_TRUE(p.WaitForTitle());
  Walk w(p);
  ASSERT_TRUE(w.Start(title));
  ASSERT_TRUE(w.Click("start", 400, 500, kHotNextScreen, title, stage0));
  ASSERT_TRUE(w.Key("threshold-10", "F2", stage0At10));

  // Stage 1: the door opens at once, and the pop-up comes with the second
  // tick; the view without it must be seen before then.
  const auto plate = w.Click("stage1-door-opens", 615, 555, kHotNextStage, stage0At10, doorOpens);
  ASSERT_TRUE(plate);
  const auto popped = w.Wait("stage1-pop-up", popUp, 5000);
  ASSERT_TRUE(popped);
  ExpectDelay("the pop-up", *plate, *popped, 2000, 2000);
  ASSERT_TRUE(w.Click("stage2", 620, 390, kHotNextStage, popUp, stage2));

  // Stage 4 for a little over three ticks, then back; the ticks are kept.
  const auto in4 = w.Click("stage4-o", 395, 200, kHotToSoundO, stage2, stage4);
  ASSERT_TRUE(in4);
  std::this_thread::sleep_until(
      std::chrono::steady_clock::time_point(std::chrono::milliseconds(in4->latest + 3300)));
  const auto out4 = w.Click("back-to-stage2", 385, 400, kHotToHub, stage4, stage2);
  ASSERT_TRUE(out4);
  const int64_t ticksLeast = (out4->earliest - in4->latest) / 1000;
  const int64_t ticksMost = (out4->latest - in4->earliest) / 1000;
  ASSERT_GE(ticksLeast, 3);
  ASSERT_LT(ticksMost, 10) << "stage 4 took so long that stage 7 may have come there";

  // Stage 6 until the threshold of 10 ticks is reached, then the run-out.
  ASSERT_TRUE(w.Click("stage3", 475, 405, kHotNextStage, stage2, stage3));
  const auto in6 = w.Click("stage6-a", 387, 360, kHotToSoundA, stage3, stage6);
  ASSERT_TRUE(in6);
  const auto forced = w.Wait("stage7-forced", stage7, 12000);
  ASSERT_TRUE(forced);
  ExpectDelay("stage 7", *in6, *forced, (10 - ticksMost) * 1000, (10 - ticksLeast) * 1000);
  const auto door8 = w.Wait("stage8", stage8, 5000);
  ASSERT_TRUE(door8);
  ExpectDelay("stage 8", *forced, *door8, 2000, 2000);
  const auto end9 = w.Wait("stage9", stage9, 5000);
  ASSERT_TRUE(end9);
  ExpectDelay("stage 9", *door8, *end9, 2000, 2000);

  ASSERT_TRUE(w.Click("closing", 335, 215, kHotNextScreen, stage9, closing));
  ASSERT_TRUE(w.Click("title-again", 360, 215, kHotNextScreen, closing, titleAt10));
  // The threshold outlives the return to the title, and the close corner on
  // the main scene only returns there.
  ASSERT_TRUE(w.Click("threshold-kept", 400, 500, kHotNextScreen, titleAt10, stage0At10));
  ASSERT_TRUE(w.Click("close-to-title", 770, 10, kHotClose, stage0At10, titleAt10));

  scene::SceneState t;
  EXPECT_EQ(scene::FindHotSpot(t, 770, 10), kHotClose);
  p.Click();
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
}

}  // namespace
