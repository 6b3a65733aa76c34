// Presenting only what changed shows, frame after frame, what presenting
// every frame whole shows: two main windows on the repository's pictures,
// one presenting changes and one presenting every frame whole, are driven by
// the same seeded random timeline (moves onto hot spots and anywhere, clicks,
// F1 and F2, stage-timer ticks, frames of any length, lost surfaces), and
// after every frame the screen built from the changed rectangles alone must
// equal the whole frame's, pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

#include "platform/MessageLoop.h"
#include "platform/Scaling.h"
#include "scene/SceneTables.h"
#include "shell/ShellFixture.h"
#include "sprites/SpriteTables.h"

namespace {

using namespace testing_support;

// Onto a hot spot of any row, or anywhere at all.
dx::TPoint RandomPoint(std::mt19937& random) {
  int x = int(random() % 800), y = int(random() % 600);
  if (random() % 100 < 60) {
    const scene::HotSpotRow& h = scene::kHotSpots[random() % unsigned(scene::kHotSpotRows)];
    // Row 1 has no right and no top bound.
    const int left = int(std::clamp(h.Left, -1.0, 799.0)) + 1;
    const int right = int(std::clamp(h.Right, 1.0, 800.0)) - 1;
    const int top = int(std::clamp(h.Top, -1.0, 599.0)) + 1;
    const int bottom = int(std::clamp(h.Bottom, 1.0, 600.0)) - 1;
    x = left + int(random() % unsigned(std::max(1, right - left + 1)));
    y = top + int(random() % unsigned(std::max(1, bottom - top + 1)));
  }
  return {x, y};
}

class ChangesTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    CopyPictures();
    Build();
    whole.everyFrame = true;
    wholeForm = std::make_unique<shell::TForm1>(
        shell::FormServices{app, whole, text, clock, std::make_unique<RecordingSoundDevice>()});
    wholeForm->DXDraw1.Initialize();
  }
  void TearDown() override {
    wholeForm.reset();
    ShellTest::TearDown();
  }
  template <class F>
  void Both(F&& f) {
    f(*form);
    f(*wholeForm);
  }

  MemoryDisplay whole;
  std::unique_ptr<shell::TForm1> wholeForm;
};

TEST_F(ChangesTest, TheScreenIsAlwaysTheWholeFrame) {
  int64_t frames = 0, presented = 0;
  for (const unsigned seed : {1u, 2u, 3u, 4u}) {
    std::mt19937 random(seed);
    const auto chance = [&](unsigned percent) { return random() % 100 < percent; };
    for (int step = 0; step < 1500; ++step) {
      if (chance(15)) {
        const dx::TPoint at = RandomPoint(random);
        Both([&](shell::TForm1& f) { f.DXDraw1MouseMove(0, at.X, at.Y); });
      }
      if (chance(5)) Both([&](shell::TForm1& f) { Press(f); });
      if (chance(2)) {
        int key = chance(50) ? dx::VK_F1 : dx::VK_F2;
        Both([&](shell::TForm1& f) { f.FormKeyDown(key, 0); });
      }
      if (chance(10))
        Both([&](shell::TForm1& f) {
          if (f.Timer1.Enabled()) f.Timer1Timer();
        });
      if (chance(1)) display.lost = whole.lost = true;
      const int lag = 1 + int(random() % 40);
      const int before = display.presents;
      Both([&](shell::TForm1& f) { f.DXTimer1Timer(lag); });
      ++frames;
      presented += display.presents - before;
      ASSERT_EQ(whole.screen.Width(), 800);
      for (int y = 0; y < 600; ++y)
        if (!std::equal(display.screen.Row(y), display.screen.Row(y) + 800, whole.screen.Row(y)))
          FAIL() << "seed " << seed << ", step " << step << ": row " << y << " differs";
    }
  }
  std::printf(
      "%lld frames, %lld of them presented; %lld pixels pushed, %.3f of presenting "
      "every frame whole\n",
      static_cast<long long>(frames), static_cast<long long>(presented),
      static_cast<long long>(display.pushed), double(display.pushed) / double(whole.pushed));
  EXPECT_LT(display.pushed * 4, whole.pushed) << "not much is left out";
}

// Sleeping between the frames that can show something new shows, at every
// refresh, what running a frame at every refresh shows: two main windows on
// the same clock and the same seeded random timeline (refreshes of any
// length, now and then a long one; moves, clicks, F1 and F2, the stage
// timer's own ticks, lost surfaces, another application active for a
// while), one running a frame at every pass of the loop and one only when
// its frame timer says one is due; after every refresh both screens, and
// both scenes, must be the same.
class SleepTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    CopyPictures();
    Build();
    everyForm = std::make_unique<shell::TForm1>(
        shell::FormServices{app, every, text, clock, std::make_unique<RecordingSoundDevice>()});
    everyForm->DXDraw1.Initialize();
    // Without the next change a frame runs at every pass.
    everyForm->DXTimer1.OnNextChange = nullptr;
  }
  void TearDown() override {
    everyForm.reset();
    ShellTest::TearDown();
  }
  template <class F>
  void Both(F&& f) {
    f(*form);
    f(*everyForm);
  }

  MemoryDisplay every;
  std::unique_ptr<shell::TForm1> everyForm;
};

TEST_F(SleepTest, EveryRefreshShowsWhatAFrameAtEveryRefreshShows) {
  int64_t refreshes = 0, frames = 0, everyFrames = 0;
  int lastLag = 0;
  form->DXTimer1.OnTimer = [&](int lag) {
    ++frames;
    lastLag = lag;
    form->DXTimer1Timer(lag);
  };
  everyForm->DXTimer1.OnTimer = [&](int lag) {
    ++everyFrames;
    everyForm->DXTimer1Timer(lag);
  };
  // A pass at every refresh; a frame that showed nothing waits for the next
  // one.
  const dx::TMessageLoop::Pacing pacing{-1, [] { return 1; }};
  dx::TMessageLoop loop(clock, pacing), everyLoop(clock, pacing);
  loop.SetActive(*form, true);
  everyLoop.SetActive(*everyForm, true);
  const auto post = [&](const dx::TLoopEvent& e) {
    loop.Post(e);
    everyLoop.Post(e);
  };
  bool active = true;
  for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    std::mt19937 random(seed);
    const auto chance = [&](unsigned perMille) { return random() % 1000 < perMille; };
    for (int step = 0; step < 4000; ++step) {
      clock.Advance(chance(5) ? 1 + random() % 3000 : 1 + random() % 40);
      if (chance(150)) {
        const dx::TPoint at = RandomPoint(random);
        post({dx::TLoopEvent::Kind::MouseMove, 0, 0, dx::TMouseButton::mbLeft, at.X, at.Y});
      }
      if (chance(40))
        post({dx::TLoopEvent::Kind::MouseDown, 0, dx::ssLeft, dx::TMouseButton::mbLeft,
              form->Scene.MouseX, form->Scene.MouseY});
      if (chance(10)) post({dx::TLoopEvent::Kind::KeyDown, chance(500) ? dx::VK_F1 : dx::VK_F2});
      if (chance(5)) {
        // A lost surface, as the backend finds it.
        display.lost = every.lost = true;
        loop.Invalidate(*form);
      }
      if (chance(4)) {
        active = !active;
        post({active ? dx::TLoopEvent::Kind::Activate : dx::TLoopEvent::Kind::Deactivate});
      }
      const int64_t before = frames;
      loop.Pass(*form);
      const bool ran = frames > before;
      everyLoop.Pass(*everyForm);
      ++refreshes;
      const auto where = [&] {
        return "seed " + std::to_string(seed) + ", step " + std::to_string(step) + " (lag " +
               std::to_string(lastLag) + ")";
      };
      ASSERT_EQ(form->Scene.ScreenNo, everyForm->Scene.ScreenNo) << where();
      ASSERT_EQ(form->Scene.Stage, everyForm->Scene.Stage) << where();
      ASSERT_EQ(form->Scene.Ticks, everyForm->Scene.Ticks) << where();
      ASSERT_EQ(form->Scene.HotSpot, everyForm->Scene.HotSpot) << where();
      ASSERT_EQ(form->Scene.Threshold, everyForm->Scene.Threshold) << where();
      for (int i = 0; i < form->DXSpriteEngine1.Count(); ++i) {
        const auto& a = static_cast<const dx::TImageSprite&>(form->DXSpriteEngine1[i]);
        const auto& b = static_cast<const dx::TImageSprite&>(everyForm->DXSpriteEngine1[i]);
        // The same picture of each window's own image list.
        const auto item = [](const shell::TForm1& f, const dx::TImageSprite& sprite) {
          for (int k = 0; k < sprites::kImageItemCount; ++k)
            if (sprite.Image == &f.DXImageList1[k]) return k;
          return -1;
        };
        ASSERT_EQ(item(*form, a), item(*everyForm, b)) << where() << ", sprite " << i;
        dx::TSpriteLook lookA = a.Look(), lookB = b.Look();
        lookA.Image = lookB.Image = nullptr;
        ASSERT_EQ(lookA, lookB) << where() << ", sprite " << i;
        // Where the frame ran, it reached the same position.
        if (ran) {
          ASSERT_NEAR(a.AnimPos, b.AnimPos, 1e-9) << where() << ", sprite " << i;
        }
      }
      ASSERT_EQ(every.screen.Width(), 800);
      for (int y = 0; y < 600; ++y)
        if (!std::equal(display.screen.Row(y), display.screen.Row(y) + 800, every.screen.Row(y)))
          FAIL() << where() << ": row " << y << " differs";
    }
  }
  std::printf("%lld refreshes: %lld frames at every refresh, %lld when due (%.3f)\n",
              static_cast<long long>(refreshes), static_cast<long long>(everyFrames),
              static_cast<long long>(frames), double(frames) / double(everyFrames));
  EXPECT_LT(frames * 2, everyFrames) << "hardly any frame was left out";
}

}  // namespace
