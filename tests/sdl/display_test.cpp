// The display on a real X server: presents paced by the refresh interval, as
// a vertical blank would pace them, a late frame included.
#include <gtest/gtest.h>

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
// Lower bounds are what is checked: on a busy machine a present can only
// come later, never earlier.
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
  // Presents back to back are a refresh apart.
  display.Present(frame, whole);
  auto last = Clock::now();
  for (int i = 0; i < 3; ++i) {
    display.Present(frame, whole);
    const auto now = Clock::now();
    EXPECT_GE(MsBetween(last, now), 0.8 * period) << "present " << i;
    last = now;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(39));
  display.Present(frame, whole);
  const auto late = Clock::now();
  // 39 ms after a refresh: out at the third refresh after it (the time a present
  // takes to return moves the measured refreshes by a little).
  EXPECT_GE(MsBetween(last, late), 3 * period - 4.0);
  display.Present(frame, whole);
  EXPECT_GE(MsBetween(late, Clock::now()), 0.8 * period) << "the frame after the late one";
  display.Close();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
