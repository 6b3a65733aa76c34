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

#include "scene/SceneTables.h"
#include "shell/ShellFixture.h"

namespace {

using namespace testing_support;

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
        // Onto a hot spot of any row, or anywhere at all.
        int x = int(random() % 800), y = int(random() % 600);
        if (chance(60)) {
          const scene::HotSpotRow& h = scene::kHotSpots[random() % unsigned(scene::kHotSpotRows)];
          // Row 1 has no right and no top bound.
          const int left = int(std::clamp(h.Left, -1.0, 799.0)) + 1;
          const int right = int(std::clamp(h.Right, 1.0, 800.0)) - 1;
          const int top = int(std::clamp(h.Top, -1.0, 599.0)) + 1;
          const int bottom = int(std::clamp(h.Bottom, 1.0, 600.0)) - 1;
          x = left + int(random() % unsigned(std::max(1, right - left + 1)));
          y = top + int(random() % unsigned(std::max(1, bottom - top + 1)));
        }
        Both([&](shell::TForm1& f) { f.DXDraw1MouseMove(0, x, y); });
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

}  // namespace
