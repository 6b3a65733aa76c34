// The soak: the scene driven for a while by seeded random input through the
// X server (moves over the hot spots and elsewhere, left, right and double
// clicks, F1 and F2 held down to repeat, the focus taken away and given
// back). The suite runs it for well under a minute; tools/soak.sh sets
// SCENE_SOAK_SECONDS for the long run (and SCENE_SOAK_SEED for another seed).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "e2e/Program.h"
#include "platform/sdl/SdlApplication.h"
#include "platform/sdl/SdlSound.h"
#include "platform/sdl/SdlText.h"
#include "shell/Unit3.h"
#include "support/Sanitizers.h"
#include "support/XvfbTest.h"

namespace {

using namespace testing_support;
using Clock = std::chrono::steady_clock;

int SoakSeconds() {
  const char* s = std::getenv("SCENE_SOAK_SECONDS");
  return s != nullptr && std::atoi(s) > 0 ? std::atoi(s) : 25;
}

unsigned SoakSeed() {
  const char* s = std::getenv("SCENE_SOAK_SEED");
  return s != nullptr ? unsigned(std::strtoul(s, nullptr, 10)) : 20240611u;
}

// Memory is allowed to settle for this long before it must stay flat.
int WarmUpSeconds() { return SoakSeconds() >= 300 ? 60 : 10; }

// Points inside the hot spots, in the order of the scene's flow: the start
// button, stage 0 to 1 to 2, into and out of each sound stage, then the way
// through stage 9 and the closing screen back to the title. A tour clicks a
// run of them one after the other, so that random tours walk the scene. The
// title's close corner is left out, and so is every move near it: there a
// click would end the program.
constexpr int kTourPoints[][2] = {
    {425, 497}, {615, 555}, {620, 390}, {395, 200}, {385, 400}, {395, 325},
    {412, 230}, {385, 400}, {475, 405}, {387, 360}, {392, 395}, {442, 390},
    {395, 325}, {382, 410}, {620, 430}, {335, 215}, {360, 215},
};

bool NearCloseCorner(int x, int y) { return x > 730 && y < 50; }

// A second X client whose window takes the focus away from the scene, out of
// sight and out of reach of the pointer.
class OtherWindow {
 public:
  explicit OtherWindow(const XServer& x) : x_(x) {
    pid_ = Spawn({"xmessage", "-title", "SoakOther", "-geometry", "60x30+3000+3000", "other"},
                 x.Env(), "", "/dev/null");
    WaitFor(5000, [&] { return !Id().empty(); });
  }
  ~OtherWindow() { Stop(pid_); }
  std::string Id() const {
    const auto ids = x_.VisibleWindows("SoakOther");
    return ids.empty() ? "" : ids[0];
  }

 private:
  const XServer& x_;
  pid_t pid_ = -1;
};

// One random action at a time, from a fixed seed.
class RandomInput {
 public:
  RandomInput(const XServer& x, unsigned seed, std::string scene, std::string other)
      : x_(x), random_(seed), scene_(std::move(scene)), other_(std::move(other)) {}

  void Step() {
    // Every kind of action once first, so that even a short run has them all:
    // a tour, a hover, a move elsewhere, a click, a held key, a focus change.
    static constexpr int kOpening[] = {0, 30, 50, 65, 80, 90};
    const int what = steps_ < std::size(kOpening) ? kOpening[steps_] : Pick(0, 99);
    ++steps_;
    if (what < 30) {
      // Half of the tours start at the title's start button.
      size_t at = Pick(0, 1) == 0 ? 0 : size_t(Pick(0, int(std::size(kTourPoints)) - 1));
      for (int n = Pick(1, 6); n > 0 && at < std::size(kTourPoints); --n, ++at) {
        Move(kTourPoints[at][0] + Pick(-3, 3), kTourPoints[at][1] + Pick(-3, 3));
        // A frame finds the hot spot before the press acts on it.
        Sleep(120);
        x_.XDoTool({"click", "1"});
        ++clicks;
        Sleep(Pick(100, 400));
      }
    } else if (what < 50) {
      const auto& p = kTourPoints[size_t(Pick(0, int(std::size(kTourPoints)) - 1))];
      Move(p[0] + Pick(-3, 3), p[1] + Pick(-3, 3));
    } else if (what < 65) {
      int x = 0, y = 0;
      do {
        x = Pick(0, 799);
        y = Pick(0, 599);
      } while (NearCloseCorner(x, y));
      Move(x, y);
    } else if (what < 80) {
      const int kind = Pick(0, 9);
      if (kind < 5)
        x_.XDoTool({"click", "1"});
      else if (kind < 8)
        x_.XDoTool({"click", "3"});
      else
        x_.XDoTool({"click", "--repeat", "2", "--delay", "60", "1"});
      ++clicks;
    } else if (what < 90) {
      // Held long enough for the server's key repeat to set in.
      const std::string key = Pick(0, 1) == 0 ? "F1" : "F2";
      x_.XDoTool({"keydown", key});
      Sleep(Pick(300, 900));
      x_.XDoTool({"keyup", key});
      ++keys;
    } else if (!other_.empty()) {
      x_.XDoTool({"windowfocus", other_});
      Sleep(Pick(100, 1200));
      x_.XDoTool({"windowfocus", scene_});
      ++focusChanges;
    }
    Sleep(Pick(30, 250));
  }

  int clicks = 0, keys = 0, focusChanges = 0;

 private:
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
  static void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  void Move(int x, int y) { x_.XDoTool({"mousemove", std::to_string(x), std::to_string(y)}); }

  const XServer& x_;
  std::mt19937 random_;
  std::string scene_, other_;
  size_t steps_ = 0;
};

TEST(SoakTest, RealProgramStaysUpWithoutABoxAndItsMemoryFlat) {
  const int seconds = SoakSeconds();
  Program p;
  ASSERT_FALSE(p.X().Display().empty());
  ASSERT_TRUE(p.WaitForWindow()) << p.Output();
  ASSERT_TRUE(p.WaitForTitle());
  const auto scene = p.X().VisibleWindows("Form1");
  ASSERT_EQ(scene.size(), 1u);
  OtherWindow other(p.X());
  ASSERT_FALSE(other.Id().empty()) << "xmessage did not show";
  RandomInput input(p.X(), SoakSeed(), scene[0], other.Id());

  const int every = seconds >= 300 ? 5 : 2;
  const auto start = Clock::now();
  auto nextSample = start;
  long atWarmUp = 0, highest = 0;
  std::printf("soak: %d s, seed %u, memory every %d s\n", seconds, SoakSeed(), every);
  while (Clock::now() - start < std::chrono::seconds(seconds)) {
    input.Step();
    if (Clock::now() < nextSample) continue;
    nextSample += std::chrono::seconds(every);
    const long t =
        long(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count());
    ASSERT_TRUE(p.Running()) << "the program ended at " << t << " s: " << p.Output();
    ASSERT_TRUE(p.X().VisibleWindows("Project3").empty())
        << "an error box at " << t << " s; see " << SaveShot(p.Shot(), "soak-box");
    const long rss = p.RssKb();
    std::printf("soak rss t=%ld s %ld kB\n", t, rss);
    std::fflush(stdout);
    if (t >= WarmUpSeconds()) {
      if (atWarmUp == 0) atWarmUp = rss;
      highest = std::max(highest, rss);
    }
  }
  std::printf("soak: %d clicks, %d held keys, %d focus changes; growth after %d s: %ld kB\n",
              input.clicks, input.keys, input.focusChanges, WarmUpSeconds(), highest - atWarmUp);
  EXPECT_GT(input.clicks, 0);
  EXPECT_GT(input.keys, 0);
  EXPECT_GT(input.focusChanges, 0);
  ASSERT_GT(atWarmUp, 0);
  // Under AddressSanitizer freed memory is held back on purpose, so resident
  // memory grows there without a leak; its leak check covers that build.
  if (!kAddressSanitizer) {
    EXPECT_LT(highest - atWarmUp, 1024) << "resident memory grew";
  }
  EXPECT_EQ(WithoutFaceLine(p.Output()), "");
  p.Signal(SIGTERM);
  EXPECT_EQ(p.WaitExit(5000), std::optional<int>(0)) << p.Output();
}

// The stage timer's ticks against their due times, in the real message loop
// with the real main window presenting at the refresh rate, while the same
// random input plays the scene. A probe timer of the same period runs all the
// time, so that the loop's timing is measured while the stage timer is off
// too. How late a tick comes in milliseconds is the machine's (a busy one
// wakes the loop late); what the loop controls is its order: a tick due runs
// at the loop's next pass, before any frame that began after it was due but
// the one of the pass in which it fell due.
TEST(SoakTest, StageTimerTicksOnTimeInTheRealLoop) {
  const int seconds = SoakSeconds();
  Xvfb x("800x600x16");
  ASSERT_FALSE(x.Display().empty());
  UseXvfb(x);
  std::filesystem::current_path(SCENE_SOURCE_DIR);

  dx::SdlApplication app("Project3");
  app.Initialize();
  std::vector<std::string> boxes;
  app.ErrorBox = [&](const std::string& c, const std::string& t) { boxes.push_back(c + ": " + t); };
  dx::SdlTextRenderer text;
  shell::TForm1 form(
      shell::FormServices{app, app.Display(), text, app.Clock(), dx::SdlSoundDevice::Open()});
  ASSERT_NE(form.DXSound1.Device(), nullptr);

  // How late a tick came: the time now against the due time the timer had
  // set for it (it has already moved on by one period when the handler runs).
  const auto lateness = [&](const dx::TTimer& t) {
    return int64_t(app.Clock().NowMs()) - int64_t(*t.NextDue() - uint64_t(t.Interval));
  };
  std::vector<int64_t> stageTicks, probeTicks;
  std::vector<uint64_t> probeTimes;
  // Frames that began after the tick now running was due, for each tick.
  std::vector<uint64_t> frameTimes;
  std::vector<int> framesWhileDue;
  const auto framesSince = [&](uint64_t due) {
    int n = 0;
    for (auto t = frameTimes.rbegin(); t != frameTimes.rend() && *t >= due; ++t) ++n;
    return n;
  };
  const auto sceneTick = form.Timer1.OnTimer;
  form.Timer1.OnTimer = [&] {
    stageTicks.push_back(lateness(form.Timer1));
    framesWhileDue.push_back(framesSince(*form.Timer1.NextDue() - uint64_t(form.Timer1.Interval)));
    sceneTick();
  };
  dx::TTimer probe(app.Clock());
  probe.Interval = 1000;
  probe.OnTimer = [&] {
    probeTicks.push_back(lateness(probe));
    probeTimes.push_back(app.Clock().NowMs());
  };
  form.Timers.push_back(&probe);
  // From the first frame on: the window is final then (SDL may make it again
  // while the display is set up) and the loop runs.
  std::atomic<bool> drawing = false;
  const auto sceneFrame = form.DXTimer1.OnTimer;
  uint64_t frames = 0;
  form.DXTimer1.OnTimer = [&](int lag) {
    if (!drawing) probe.SetEnabled(true);
    drawing = true;
    ++frames;
    frameTimes.push_back(app.Clock().NowMs());
    sceneFrame(lag);
  };

  std::atomic<bool> stop = false;
  std::thread driver([&] {
    WaitFor(10000, [&] { return drawing.load(); });
    const auto ids = x.VisibleWindows("Form1");
    const std::string scene = ids.empty() ? "" : ids[0];
    OtherWindow other(x);
    RandomInput input(x, SoakSeed() + 1, scene, other.Id());
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (!stop && Clock::now() < end) input.Step();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  const auto started = Clock::now();
  const int code = app.Run(form);
  stop = true;
  driver.join();
  const double ran = std::chrono::duration<double>(Clock::now() - started).count();

  EXPECT_EQ(code, 0);
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  const uint64_t presents = app.Display().PresentCount();
  std::printf(
      "ticks: %zu of the stage timer, %zu of the probe; %llu frames, %llu of them presented, in "
      "%.1f s\n",
      stageTicks.size(), probeTicks.size(), static_cast<unsigned long long>(frames),
      static_cast<unsigned long long>(presents), ran);
  const auto report = [](const char* what, const std::vector<int64_t>& ticks) {
    if (ticks.empty()) return int64_t(0);
    const int64_t worst = *std::max_element(ticks.begin(), ticks.end());
    int64_t sum = 0;
    for (int64_t l : ticks) sum += l;
    std::printf("  %s: late by %.1f ms on average, %lld ms at worst\n", what,
                double(sum) / double(ticks.size()), static_cast<long long>(worst));
    return worst;
  };
  // Only a loop that stalled would be late by a whole period.
  EXPECT_LT(report("stage timer", stageTicks), 1000);
  report("probe", probeTicks);
  for (size_t i = 0; i < framesWhileDue.size(); ++i)
    EXPECT_LE(framesWhileDue[i], 1) << "frames ran while stage tick " << i << " was due";
  // The probe ticks all the time, so it would show a tick lost or doubled, or
  // the loop stalled: the timer starts a new period after a tick very late,
  // and that tick itself would look on time. Half a period either way tells
  // a lost or doubled tick from a late one.
  EXPECT_GE(probeTicks.size(), size_t(ran) - 1);
  for (size_t i = 1; i < probeTimes.size(); ++i)
    EXPECT_NEAR(double(probeTimes[i] - probeTimes[i - 1]), 1000.0, 500.0) << "probe tick " << i;
  EXPECT_GT(stageTicks.size(), 0u) << "the random input never started the stage timer";
  // Frames ran only where something could change what they show (input, a
  // tick, an animation's next pattern), and the presented ones among them.
  EXPECT_GT(presents, 0u);
  EXPECT_GE(frames, presents);
}

}  // namespace
