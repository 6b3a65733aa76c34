// The real program under Xvfb when something around it fails: no sound
// device, no usable display mode, no video at all, and the ways it is ended
// from outside (signals, the window manager's close).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "e2e/Program.h"
#include "scene/HotSpots.h"
#include "shell/Unit3.h"

namespace {

using namespace testing_support;

const dx::TRect kWhole{0, 0, 800, 600};

// Waits until the screen shows the frame the main window composes for the
// scene state `setup` makes (after `frames` frames), in `area`.
bool WaitForView(Program& p, const std::function<void(scene::SceneState&)>& setup, int frames,
                 const dx::TRect& area, int timeoutMs, const std::string& name) {
  const auto expected = ExpectedFrames([&](shell::TForm1& f) { setup(f.Scene); }, {frames})[0];
  Xvfb::Shot shot;
  const bool seen = p.WaitForShot(
      shot, [&](const Xvfb::Shot& s) { return Differences(expected, s, area) == 0; }, timeoutMs);
  if (!seen) ADD_FAILURE() << name << " not shown; see " << SaveShot(shot, name);
  return seen;
}

// Moves onto a hot spot, lets a frame find it, and clicks.
void ClickAt(Program& p, int x, int y) {
  p.Move(x, y);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  p.Click();
}

struct AudioCase {
  const char* what;
  std::vector<std::string> env;
  bool opens;  // else the program says so, in one line of its own
};

const std::string kNoSound =
    "Project3: no sound device could be opened; the scene runs without sound.\n";

void PrintTo(const AudioCase& c, std::ostream* os) { *os << c.what; }

class NoSoundDeviceTest : public ::testing::TestWithParam<AudioCase> {};

// Title, stage 1, stage 2, the sound stage 4 until the threshold forces
// stage 7, then 8 and 9 by the stage timer, the closing screen and the title
// again: all of it without a box, and on standard error at most the one line
// that says there is no sound; nothing of the sound libraries' own.
TEST_P(NoSoundDeviceTest, WholeScenePlaysSilentlyWithoutAnyMessage) {
  using namespace scene;
  Program p("800x600x16", "", GetParam().env);
  ASSERT_FALSE(p.X().Display().empty());
  ASSERT_TRUE(p.WaitForWindow()) << p.Output();
  ASSERT_TRUE(p.WaitForTitle());
  ClickAt(p, 400, 500);
  p.Key("F2");
  ASSERT_TRUE(WaitForView(
      p,
      [](SceneState& s) {
        s.ScreenNo = kMainScene, s.Threshold = 10, s.MouseX = 400, s.MouseY = 500;
      },
      2, kWhole, 5000, "nosound-stage0"));
  ClickAt(p, 615, 555);
  // The pop-up of stage 1 stops the stage timer at the second tick.
  ASSERT_TRUE(WaitForView(
      p,
      [](SceneState& s) {
        s.ScreenNo = kMainScene, s.Stage = kStageDoorOpens, s.Ticks = kTicksPopUp, s.Threshold = 10;
        s.MouseX = 615, s.MouseY = 555;
      },
      100, kWhole, 5000, "nosound-stage1-pop-up"));
  ClickAt(p, 620, 390);
  ClickAt(p, 395, 200);
  // Ten ticks in stage 4 reach the threshold; stage 9 comes four ticks later.
  EXPECT_TRUE(p.X().VisibleWindows("Project3").empty());
  ASSERT_TRUE(WaitForView(
      p,
      [](SceneState& s) {
        s.ScreenNo = kMainScene, s.Stage = kStageEnd, s.Ticks = kTicksToEnd, s.Threshold = 10;
        s.MouseX = 395, s.MouseY = 200;
      },
      100, kWhole, 25000, "nosound-stage9"));
  ClickAt(p, 335, 215);
  ClickAt(p, 360, 215);
  ASSERT_TRUE(WaitForView(
      p, [](SceneState& s) { s.Threshold = 10, s.MouseX = 360, s.MouseY = 215; }, 2, kWhole, 5000,
      "nosound-title"));
  EXPECT_TRUE(p.X().VisibleWindows("Project3").empty()) << "an error box is showing";
  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0));
  EXPECT_EQ(p.Output(), GetParam().opens ? "" : kNoSound);
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, NoSoundDeviceTest,
    ::testing::Values(AudioCase{"DummyDevice", {"SDL_AUDIODRIVER=dummy"}, true},
                      AudioCase{"DriverThatCannotOpen", {"SDL_AUDIODRIVER=nosuchdriver"}, false}),
    [](const auto& info) { return std::string(info.param.what); });

// ALSA, which SDL tries on any Linux machine, with a configuration that has
// no device at all, as on a machine without a sound card: its library says
// nothing of its own, the program its one line.
TEST(NoSoundCardTest, AlsaWithoutADeviceLeavesOnlyTheProgramsOwnLine) {
  Program p("800x600x16", "", {"SDL_AUDIODRIVER=alsa", "ALSA_CONFIG_PATH=/dev/null"});
  ASSERT_FALSE(p.X().Display().empty());
  ASSERT_TRUE(p.WaitForWindow()) << p.Output();
  ASSERT_TRUE(p.WaitForTitle());
  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0));
  EXPECT_EQ(p.Output(), kNoSound);
}

// Counts the pixels that are not black.
int Lit(const Xvfb::Shot& shot) {
  int n = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) n += shot.At(x, y) != 0;
  return n;
}

TEST(DisplayFaultTest, NoUsableModeShowsTheBoxThenSkipsFramesAndEscEndsWithZero) {
  // The only screen is smaller than 800x600: no mode can take the scene.
  Program p("640x480x16");
  ASSERT_FALSE(p.X().Display().empty());
  ASSERT_TRUE(p.WaitForWindow("Project3")) << p.Output();
  EXPECT_EQ(p.X().VisibleWindows("Project3").size(), 1u);
  EXPECT_EQ(p.X().VisibleWindows("Form1").size(), 1u);
  ASSERT_TRUE(p.DismissBox());
  // Where the box was, the screen turns black again, and stays so: no frame
  // is drawn, and the loop does not spin waiting for one.
  Xvfb::Shot shot;
  EXPECT_TRUE(WaitFor(3000, [&] {
    shot = p.Shot();
    return shot.width == 640 && Lit(shot) == 0;
  })) << SaveShot(shot, "no-mode-after-box");
  const double cpu = p.CpuSeconds();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_LT(p.CpuSeconds() - cpu, 0.2) << "the loop spins while frames are skipped";
  shot = p.Shot();
  EXPECT_EQ(Lit(shot), 0) << SaveShot(shot, "no-mode-later");
  EXPECT_TRUE(p.X().VisibleWindows("Project3").empty()) << "the box came again";
  // The keyboard is back with the main window after the box.
  p.Key("Escape");
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
}

TEST(DisplayFaultTest, WithoutVideoTheMessageGoesToStandardErrorAndSigtermEndsWithZero) {
  Program p("800x600x16", "", {"SDL_VIDEODRIVER=nosuchdriver"});
  ASSERT_FALSE(p.X().Display().empty());
  ASSERT_TRUE(WaitFor(5000, [&] { return !p.Output().empty() || !p.Running(); }));
  EXPECT_EQ(p.Output(), "Project3: DDraw.dll not loaded.\n");
  ASSERT_TRUE(p.Running()) << "the program goes on after the message";
  const double cpu = p.CpuSeconds();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_LT(p.CpuSeconds() - cpu, 0.1) << "the loop spins without a window";
  EXPECT_TRUE(p.X().VisibleWindows("Form1").empty());
  p.Signal(SIGTERM);
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
  EXPECT_EQ(p.Output(), "Project3: DDraw.dll not loaded.\n");
}

// No display at all, as in a terminal without a desktop: the same one line,
// nothing of the libraries' own, and the scene does not run unseen.
TEST(DisplayFaultTest, WithoutAnyDisplayTheMessageGoesToStandardErrorAlone) {
  char path[] = "/tmp/scene-nodisplay-XXXXXX";
  const int fd = mkstemp(path);
  if (fd >= 0) close(fd);
  const pid_t pid =
      Spawn({SCENE_PROGRAM},
            {"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=", "SDL_AUDIODRIVER=dummy"},
            SCENE_SOURCE_DIR, path);
  const auto output = [&] {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_TRUE(WaitFor(5000, [&] { return !output().empty(); }));
  EXPECT_FALSE(WaitExit(pid, 500)) << "the program goes on after the message";
  kill(pid, SIGTERM);
  EXPECT_EQ(WaitExit(pid, 5000), std::optional<int>(0));
  EXPECT_EQ(output(), "Project3: DDraw.dll not loaded.\n");
  std::remove(path);
}

// What a window manager does when the user closes a window: a WM_PROTOCOLS
// message with WM_DELETE_WINDOW. libX11 is loaded here, so that the tests
// need no X library at link time; its macros would clash with the test
// framework's names, so the one event is laid out as Xlib lays it out.
struct ClientMessageEvent {
  int type;
  unsigned long serial;
  int sendEvent;
  void* display;
  unsigned long window;
  unsigned long messageType;
  int format;
  long data[5];
};
union AnyEvent {
  ClientMessageEvent client;
  long pad[24];
};
constexpr int kClientMessage = 33;

bool SendWindowManagerClose(const std::string& display, const std::string& windowId) {
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (x11 == nullptr) return false;
  auto open = reinterpret_cast<void* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
  auto atom =
      reinterpret_cast<unsigned long (*)(void*, const char*, int)>(dlsym(x11, "XInternAtom"));
  auto send = reinterpret_cast<int (*)(void*, unsigned long, int, long, AnyEvent*)>(
      dlsym(x11, "XSendEvent"));
  auto sync = reinterpret_cast<int (*)(void*, int)>(dlsym(x11, "XSync"));
  auto close = reinterpret_cast<int (*)(void*)>(dlsym(x11, "XCloseDisplay"));
  bool sent = false;
  if (open && atom && send && sync && close) {
    if (void* d = open(display.c_str())) {
      AnyEvent e{};
      e.client.type = kClientMessage;
      e.client.window = std::stoul(windowId);
      e.client.messageType = atom(d, "WM_PROTOCOLS", 0);
      e.client.format = 32;
      e.client.data[0] = long(atom(d, "WM_DELETE_WINDOW", 0));
      e.client.data[1] = 0;  // CurrentTime
      sent = send(d, e.client.window, 0, 0, &e) != 0;
      sync(d, 0);
      close(d);
    }
  }
  dlclose(x11);
  return sent;
}

struct Ending {
  const char* what;
  int signal;  // 0: the window manager's close
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.what; }

class EndedFromOutsideTest : public ::testing::TestWithParam<Ending> {};

// Mid-scene, with a sound looping: the same way out as Esc, exit code 0, the
// window gone.
TEST_P(EndedFromOutsideTest, EndsLikeEscWithZero) {
  // A shell that starts us in the background may have SIGINT ignored, and
  // the program would inherit that; an interactive user's Ctrl+C is not.
  signal(SIGINT, SIG_DFL);
  Program p;
  ASSERT_FALSE(p.X().Display().empty());
  ASSERT_TRUE(p.WaitForWindow()) << p.Output();
  ASSERT_TRUE(p.WaitForTitle());
  ClickAt(p, 400, 500);
  ClickAt(p, 615, 555);
  ASSERT_TRUE(WaitForView(
      p,
      [](scene::SceneState& s) {
        s.ScreenNo = scene::kMainScene, s.Stage = scene::kStageDoorOpens;
        s.Ticks = scene::kTicksPopUp, s.MouseX = 615, s.MouseY = 555;
      },
      100, kWhole, 5000, "ended-stage1"));
  ClickAt(p, 620, 390);
  ClickAt(p, 395, 200);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto windows = p.X().VisibleWindows("Form1");
  ASSERT_EQ(windows.size(), 1u);
  if (GetParam().signal != 0) {
    p.Signal(GetParam().signal);
  } else {
    ASSERT_TRUE(SendWindowManagerClose(p.X().Display(), windows[0]));
  }
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
  EXPECT_TRUE(p.X().VisibleWindows("Form1").empty());
  EXPECT_EQ(p.Output(), "");
}

INSTANTIATE_TEST_SUITE_P(Ways, EndedFromOutsideTest,
                         ::testing::Values(Ending{"Sigterm", SIGTERM}, Ending{"Sigint", SIGINT},
                                           Ending{"WindowManagerClose", 0}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
