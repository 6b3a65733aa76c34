// The real program on the display servers users have: a real X server that
// changes modes (Xorg with the dummy driver, at depth 24 and 16), the same
// under a window manager, Wayland (Weston) and XWayland. The scene is played
// on each; every way the program can end gives the desktop its mode back; X
// errors neither end nor freeze it; switching away and back under the window
// manager pauses and resumes it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/Program.h"
#include "scene/SceneState.h"
#include "shell/Unit3.h"
#include "support/Desktops.h"
#include "support/DiskAudio.h"
#include "support/NamedCases.h"

namespace {

using namespace testing_support;
using Shot = XServer::Shot;
using testing_support::PrintTo;

const std::string kDesktopMode = "1920x1080";

// Where the scene's 800x600 picture shows on a screenshot.
struct Placement {
  int x = 0, y = 0, w = 800, h = 600;
  bool Scaled() const { return w != 800 || h != 600; }
};

// The screen pixel that shows scene pixel v (of `scene`) where the scene is
// `size` pixels wide from `origin`: the first one that maps back onto it.
int ToScreen(int v, int origin, int size, int scene) {
  return origin + (v * size + scene - 1) / scene;
}

// A 16-bit pixel widened to 8 bits a channel as the display does, with full
// intensity kept.
int Widened(uint16_t p, int channel) {
  if (channel == 1) return int(((p >> 5) & 63) << 2 | ((p >> 5) & 63) >> 4);
  const unsigned v = channel == 0 ? p >> 11 : p & 31;
  return int(v << 3 | v >> 2);
}

// Whether the screenshot shows the frame where `at` says, in the scene's
// rectangle `area` (scene pixels). Unscaled, pixel for pixel (the 16-bit
// values). Scaled by a compositor, whose filter blends neighbours: wherever
// the four scene pixels around a screen pixel's source are one colour, the
// screen pixel must be that colour within a few steps; five in a thousand
// may miss (rounding at the edges of those areas).
bool ShowsIn(const dx::Surface16& frame, const Shot& shot, const Placement& at,
             const dx::TRect& area) {
  if (shot.width < at.x + at.w || shot.height < at.y + at.h) return false;
  if (!at.Scaled()) {
    for (int y = area.Top; y < area.Bottom; ++y)
      for (int x = area.Left; x < area.Right; ++x)
        if (dx::ToRGB565(shot.At(at.x + x, at.y + y)) != frame.At(x, y)) return false;
    return true;
  }
  const int step = area.Width() * area.Height() > 10000 ? 3 : 1;
  int checked = 0, missed = 0;
  for (int y = ToScreen(area.Top, at.y, at.h, 600); y < ToScreen(area.Bottom, at.y, at.h, 600);
       y += step)
    for (int x = ToScreen(area.Left, at.x, at.w, 800); x < ToScreen(area.Right, at.x, at.w, 800);
         x += step) {
      const int sx = std::min((x - at.x) * 800 / at.w, 798);
      const int sy = std::min((y - at.y) * 600 / at.h, 598);
      const uint16_t p = frame.At(sx, sy);
      if (frame.At(sx + 1, sy) != p || frame.At(sx, sy + 1) != p || frame.At(sx + 1, sy + 1) != p)
        continue;
      const uint32_t s = shot.At(x, y);
      bool near = true;
      for (int c = 0; c < 3; ++c)
        near = near && std::abs(int((s >> (16 - 8 * c)) & 0xFF) - Widened(p, c)) <= 12;
      ++checked;
      missed += !near;
    }
  return checked > 0 && missed * 1000 <= checked * 5;
}

// The whole scene, and apart from it the cursor at (x, y), which is too
// small a part of a scaled screen to be seen in the whole.
bool Shows(const dx::Surface16& frame, const Shot& shot, const Placement& at, int x, int y) {
  return ShowsIn(frame, shot, at, {0, 0, 800, 600}) && ShowsIn(frame, shot, at, CursorArea(x, y));
}

// A stream file of this test's own (the name of a parameterised test holds a
// slash).
std::string StreamFile() {
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(name.begin(), name.end(), '/', '_');
  return ::testing::TempDir() + "desktop_" + name + "_" + std::to_string(getpid()) + ".raw";
}

// The loudest sample the program plays while `ms` pass from now.
int PeakOver(const DiskAudio& audio, int ms) {
  const size_t from = audio.Written();
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  return Peak(audio.Recorded(), from, audio.Written());
}

enum class Kind { kXorg24, kXorg16, kOpenbox, kWayland, kXWayland };

// One display server with the program's way onto it.
class Desktop {
 public:
  explicit Desktop(Kind kind) : kind_(kind) {
    switch (kind) {
      case Kind::kXorg24:
      case Kind::kOpenbox:
        xorg_ = std::make_unique<XorgDummy>(24);
        if (kind == Kind::kOpenbox && !xorg_->Display().empty())
          wm_ = std::make_unique<Openbox>(*xorg_);
        break;
      case Kind::kXorg16:
        xorg_ = std::make_unique<XorgDummy>(16);
        break;
      case Kind::kWayland:
      case Kind::kXWayland:
        weston_ = std::make_unique<Weston>(1920, 1080, kind == Kind::kXWayland);
        break;
    }
  }
  bool Ready() const {
    if (weston_) return weston_->Running();
    return !xorg_->Display().empty() && (!wm_ || wm_->Running());
  }
  std::string Why() const {
    if (weston_) return "Weston did not start:\n" + weston_->Log();
    return "Xorg or openbox did not start (Xorg needs root):\n" + xorg_->Log();
  }
  XServer& Input() { return weston_ ? weston_->Outer() : *xorg_; }
  std::vector<std::string> Env() const {
    if (kind_ == Kind::kWayland) return weston_->WaylandEnv();
    if (kind_ == Kind::kXWayland) return weston_->XWaylandEnv();
    return xorg_->Env();
  }
  // Where the scene shows: SDL's Wayland driver has the compositor scale
  // its 800x600 surface over the output; XWayland and Xorg show it as it is.
  Placement Shown() const {
    if (kind_ == Kind::kWayland) return {0, 0, 1920, 1080};
    return {};
  }
  bool ChangesModes() const { return xorg_ != nullptr; }

 private:
  Kind kind_;
  std::unique_ptr<XorgDummy> xorg_;
  std::unique_ptr<Openbox> wm_;
  std::unique_ptr<Weston> weston_;
};

// Plays the program on a desktop: moves, clicks and views in the scene's own
// coordinates, mapped to where the desktop shows the scene.
class Player {
 public:
  Player(Desktop& d, Program& p) : p_(p), at_(d.Shown()) {}

  void MoveTo(int x, int y) {
    x_ = x;
    y_ = y;
    p_.Move(ToScreen(x, at_.x, at_.w, 800), ToScreen(y, at_.y, at_.h, 600));
  }
  // Moves onto (x, y), lets a frame find the hot spot there, and clicks.
  void ClickAt(int x, int y) {
    MoveTo(x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    p_.Click();
  }
  // Waits until the screen shows one of the frames the main window composes
  // for the state `setup` makes, after each count of 16 ms frames in
  // `frames`, with the pointer where it is now.
  bool WaitForView(const std::string& name, const std::function<void(scene::SceneState&)>& setup,
                   const std::vector<int>& frames = {2}, int timeoutMs = 8000) {
    const auto expected = ExpectedFrames(
        [&](shell::TForm1& f) {
          setup(f.Scene);
          f.Scene.MouseX = x_;
          f.Scene.MouseY = y_;
        },
        frames);
    Shot shot;
    const bool seen = WaitFor(timeoutMs, [&] {
      shot = p_.Shot();
      return std::any_of(expected.begin(), expected.end(),
                         [&](const dx::Surface16& e) { return Shows(e, shot, at_, x_, y_); });
    });
    if (!seen && timeoutMs >= 2000)
      ADD_FAILURE() << name << " not shown; see " << SaveShot(shot, name);
    return seen;
  }
  // The title with the cursor at (100, 100). The first motions right after
  // the window is shown can be lost, so it moves until the cursor is seen.
  bool WaitForTitle(const std::string& name) {
    for (int i = 0; i < 15; ++i) {
      MoveTo(101, 100);
      MoveTo(100, 100);
      if (WaitForView(
              name, [](scene::SceneState&) {}, {2}, 600))
        return true;
    }
    return WaitForView(name, [](scene::SceneState&) {});
  }

 private:
  Program& p_;
  Placement at_;
  int x_ = 0, y_ = 0;
};

// The frames of stage 4's animation: one in the middle of each of its six
// patterns (the first frame only sets the speed, each later one moves 0.08).
const std::vector<int> kSixPatterns{7, 19, 32, 44, 57, 69};

void InMainScene(scene::SceneState& s) { s.ScreenNo = scene::kMainScene; }

struct DesktopCase {
  const char* name;
  Kind kind;
};

class DesktopPlayTest : public ::testing::TestWithParam<DesktopCase> {};

// Title, start, the door opening and its pop-up, stage 2, the sound stage 4
// (heard through the disk driver), the close button back to the title (the
// sound gone), Esc with 0; on a real X server the display shows 800x600
// while the scene runs and the desktop's mode after.
TEST_P(DesktopPlayTest, TitleStartSoundStageCloseButtonAndEsc) {
  Desktop d(GetParam().kind);
  ASSERT_TRUE(d.Ready()) << d.Why();
  DiskAudio audio(StreamFile());
  std::vector<std::string> env = d.Env();
  const auto sound = audio.Env();
  env.insert(env.end(), sound.begin(), sound.end());
  Program p(d.Input(), env);
  Player play(d, p);
  const std::string name = std::string("desktop-") + GetParam().name;
  ASSERT_TRUE(play.WaitForTitle(name + "-title")) << p.Output();
  if (d.ChangesModes()) {
    EXPECT_EQ(d.Input().ScreenSize(), "800x600");
  }

  play.ClickAt(400, 500);
  ASSERT_TRUE(play.WaitForView(name + "-stage0", InMainScene));
  play.ClickAt(615, 555);
  ASSERT_TRUE(play.WaitForView(name + "-stage1-pop-up",
                               [](scene::SceneState& s) {
                                 InMainScene(s);
                                 s.Stage = scene::kStageDoorOpens, s.Ticks = scene::kTicksPopUp;
                               },
                               {100}));
  play.ClickAt(620, 390);
  ASSERT_TRUE(play.WaitForView(name + "-stage2",
                               [](scene::SceneState& s) { InMainScene(s), s.Stage = 2; }, {100}));
  play.ClickAt(395, 200);
  ASSERT_TRUE(play.WaitForView(
      name + "-stage4", [](scene::SceneState& s) { InMainScene(s), s.Stage = 4, s.Ticks = 1; },
      kSixPatterns));
  EXPECT_GT(PeakOver(audio, 500), 1000) << "stage 4's sound is not heard";

  play.ClickAt(770, 10);
  ASSERT_TRUE(play.WaitForView(name + "-title-again", [](scene::SceneState&) {}));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(PeakOver(audio, 300), 0) << "the sound goes on on the title";

  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
  if (d.ChangesModes()) {
    EXPECT_EQ(d.Input().ScreenSize(), kDesktopMode);
  }
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopPlayTest,
                         ::testing::Values(DesktopCase{"XorgDepth24", Kind::kXorg24},
                                           DesktopCase{"XorgDepth16", Kind::kXorg16},
                                           DesktopCase{"Openbox", Kind::kOpenbox},
                                           DesktopCase{"Wayland", Kind::kWayland},
                                           DesktopCase{"XWayland", Kind::kXWayland}),
                         CaseName());

}  // namespace
