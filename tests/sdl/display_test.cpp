// The display on a real X server: presents paced by the refresh interval, as
// a vertical blank would pace them, a late frame included.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlVideo.h"
#include "support/XvfbTest.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::XvfbTest;

double MsBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

class DisplayPacing : public XvfbTest {};

// A frame that comes late (39 ms after the one before) goes out at the next
// refresh after it, and the frame after it a refresh later, not at once.
// Lower bounds are what is checked. On a busy machine a present can return
// late, which shortens the measured gap to the next one: a gap can only look
// shorter than the pacing made it, never longer. So the back-to-back presents
// are checked over their whole run, and the late frame over several tries,
// of which the longest gaps must show the pacing; without it every gap is
// the present's own time, well under a millisecond.
TEST_F(DisplayPacing, ALateFrameWaitsForTheNextRefreshAndSoDoesTheOneAfterIt) {
  std::string why;
  ASSERT_TRUE(dx::StartVideo("Project3", why)) << why;
  dx::SdlDisplay display;
  display.ShowWindow("Form1", 800, 600);
  display.Open(800, 600, 16, true);
  ASSERT_TRUE(display.Restore());
  const double period = 1000.0 / (display.Mode().RefreshRate > 0 ? display.Mode().RefreshRate : 60);
  const dx::Surface16 frame(800, 600);
  const std::vector<dx::TRect> whole{{0, 0, 800, 600}};
  // Presents back to back are a refresh apart: ten of them span nine
  // refreshes, less what the first one's return was late by (two refreshes
  // are allowed for that).
  display.Present(frame, whole);
  const auto first = Clock::now();
  for (int i = 0; i < 9; ++i) display.Present(frame, whole);
  EXPECT_GE(MsBetween(first, Clock::now()), 7 * period);

  double longestToLate = 0, longestAfterLate = 0;
  for (int attempt = 0; attempt < 5; ++attempt) {
    display.Present(frame, whole);
    const auto last = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(39));
    display.Present(frame, whole);
    const auto late = Clock::now();
    display.Present(frame, whole);
    longestToLate = std::max(longestToLate, MsBetween(last, late));
    longestAfterLate = std::max(longestAfterLate, MsBetween(late, Clock::now()));
  }
  // 39 ms after a refresh: out at the third refresh after it (the time a
  // present takes to return moves the measured refreshes by a little).
  EXPECT_GE(longestToLate, 3 * period - 4.0);
  EXPECT_GE(longestAfterLate, 0.8 * period) << "the frame after the late one";
  display.Close();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
