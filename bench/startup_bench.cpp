// Start-up of the real program as a whole process under Xvfb: from the
// launcher's spawn to the first presented frame, less the display-mode
// switch, with the repository's nineteen pictures. startup_probe (loaded with
// LD_PRELOAD) notes the steps and ends the program at its first frame.
//
//   Startup/first_frame   the time measured (manual time), and as counters
//                         the steps in milliseconds from the spawn:
//     to_main             program mapped and started (its first SDL call)
//     to_video_asked      SDL's video asked to start
//     to_video            SDL's video started
//     to_window           the window made: the main window built before it,
//                         its sound device and its 19 pictures read
//     mode_switch         time inside the display-mode switch (left out)
//     to_surfaces         the display's surfaces made (black frame shown)
//     to_loop             the display copies made, the message loop begun
//     to_first_frame      the first frame composed and shown
// Every time from to_surfaces on leaves the mode switch out.
//
//   Startup/against_bare_window  spawn to first pixels, everything counted
//                         (the mode switch too), of the program and of
//                         bench/bare_window (an SDL program that opens an
//                         800x600 window and fills it), taking turns in one
//                         run; counters: the medians of both (program_ms,
//                         bare_ms) and their ratio; and bare_surface_ms,
//                         surface_ratio for the bare window with its surface
//                         shown straight to the X server (no texture, no GL),
//                         as the program shows its frames. With
//                         SCENE_STARTUP_BEFORE naming another build of the
//                         program (an earlier commit's), that one takes its
//                         turns too: before_ms and before_ratio.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ProcessClock.h"
#include "support/Processes.h"

namespace {

// The file startup_probe notes its steps in, made for one benchmark and
// removed after it.
class ProbeLog {
 public:
  ProbeLog() {
    const int fd = mkstemp(path_);
    if (fd >= 0) close(fd);
  }
  ~ProbeLog() { std::remove(path_); }
  ProbeLog(const ProbeLog&) = delete;
  ProbeLog& operator=(const ProbeLog&) = delete;
  std::string Path() const { return path_; }

 private:
  char path_[27] = "/tmp/scene-startup-XXXXXX";
};

// One run of program under the probe, ended by it at the first frame: when
// it was spawned and the times the probe noted (CLOCK_MONOTONIC nanoseconds,
// in the order the probe writes them; modeSwitch is a duration). Nothing
// when the run did not end so. `setting` is one more variable of the
// environment, if any.
struct ProbedRun {
  int64_t spawned = 0;
  long long loaded = 0, main = 0, videoAsked = 0, video = 0, window = 0, modeSwitch = 0,
            surfaces = 0, loop = 0, firstFrame = 0;
};

std::optional<ProbedRun> RunProbed(testing_support::Xvfb& x, const std::string& program,
                                   const ProbeLog& log, const std::string& setting = "") {
  std::remove(log.Path().c_str());
  std::vector<std::string> env{"DISPLAY=" + x.Display(), "SDL_AUDIODRIVER=dummy",
                               "LD_PRELOAD=" SCENE_STARTUP_PROBE,
                               "SCENE_STARTUP_LOG=" + log.Path()};
  if (!setting.empty()) env.push_back(setting);
  ProbedRun r;
  r.spawned = bench::NowNs();
  const pid_t pid = testing_support::Spawn({program}, env, SCENE_SOURCE_DIR, "/dev/null");
  const auto code = testing_support::WaitExit(pid, 20000);
  if (!code) testing_support::Stop(pid);
  std::ifstream in(log.Path());
  for (long long* v : {&r.loaded, &r.main, &r.videoAsked, &r.video, &r.window, &r.modeSwitch,
                       &r.surfaces, &r.loop, &r.firstFrame})
    in >> *v;
  if (!code || *code != 0 || !in || r.firstFrame == 0) return std::nullopt;
  return r;
}

void Startup(benchmark::State& state, testing_support::Xvfb& x) {
  if (x.Display().empty()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  const ProbeLog log;
  constexpr int kSteps = 8;
  double sums[kSteps] = {};
  for (auto _ : state) {
    const std::optional<ProbedRun> r = RunProbed(x, SCENE_PROGRAM, log);
    if (!r) {
      state.SkipWithError("the program showed no frame");
      break;
    }
    // From the spawn; from the surfaces on, less the mode switch.
    const auto since = [&r](long long t) { return double(t - r->spawned) * 1e-6; };
    const auto after = [&](long long t) { return since(t) - double(r->modeSwitch) * 1e-6; };
    state.SetIterationTime(after(r->firstFrame) * 1e-3);
    const double steps[kSteps] = {
        since(r->main),   since(r->videoAsked),         since(r->video),
        since(r->window), double(r->modeSwitch) * 1e-6, after(r->surfaces),
        after(r->loop),   after(r->firstFrame)};
    for (int i = 0; i < kSteps; ++i) sums[i] += steps[i];
  }
  const char* names[kSteps] = {"to_main",     "to_video_asked", "to_video", "to_window",
                               "mode_switch", "to_surfaces",    "to_loop",  "to_first_frame"};
  for (int i = 0; i < kSteps; ++i)
    state.counters[names[i]] = benchmark::Counter(sums[i], benchmark::Counter::kAvgIterations);
}

// Spawn to the first pixels shown, in milliseconds, as the probe notes them.
std::optional<double> FirstPixels(testing_support::Xvfb& x, const std::string& program,
                                  const ProbeLog& log, const std::string& setting) {
  const std::optional<ProbedRun> r = RunProbed(x, program, log, setting);
  if (!r) return std::nullopt;
  return double(r->firstFrame - r->spawned) * 1e-6;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty()      ? 0
         : v.size() % 2 ? v[v.size() / 2]
                        : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void AgainstBareWindow(benchmark::State& state, testing_support::Xvfb& x) {
  if (x.Display().empty()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  const ProbeLog log;
  // The bare window as SDL makes it by default, its surface shown through a
  // texture (software GL on Xvfb), and the same with its surface straight to
  // the X server, as the program shows its frames.
  const char* before = std::getenv("SCENE_STARTUP_BEFORE");
  std::vector<std::pair<std::string, std::string>> programs{
      {SCENE_PROGRAM, ""},
      {SCENE_BARE_WINDOW, ""},
      {SCENE_BARE_WINDOW, "SDL_FRAMEBUFFER_ACCELERATION=0"}};
  if (before != nullptr && *before != 0) programs.emplace_back(before, "");
  // Each one's times; every iteration runs each once, the first of the turn
  // going round.
  std::vector<std::vector<double>> times(programs.size());
  size_t turn = 0;
  for (auto _ : state) {
    std::vector<std::optional<double>> t(programs.size());
    for (size_t k = 0; k < programs.size(); ++k) {
      const size_t i = (turn + k) % programs.size();
      t[i] = FirstPixels(x, programs[i].first, log, programs[i].second);
    }
    ++turn;
    if (std::find(t.begin(), t.end(), std::nullopt) != t.end()) {
      state.SkipWithError("no first pixels");
      break;
    }
    for (size_t i = 0; i < t.size(); ++i) times[i].push_back(*t[i]);
    state.SetIterationTime(*t[0] * 1e-3);
  }
  const double bare = Median(times[1]);
  state.counters["program_ms"] = Median(times[0]);
  state.counters["bare_ms"] = bare;
  state.counters["ratio"] = bare > 0 ? Median(times[0]) / bare : 0;
  const double surface = Median(times[2]);
  state.counters["bare_surface_ms"] = surface;
  state.counters["surface_ratio"] = surface > 0 ? Median(times[0]) / surface : 0;
  if (programs.size() > 3) {
    state.counters["before_ms"] = Median(times[3]);
    state.counters["before_ratio"] = bare > 0 ? Median(times[3]) / bare : 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  testing_support::Xvfb x("800x600x16");
  benchmark::RegisterBenchmark("Startup/first_frame",
                               [&x](benchmark::State& state) { Startup(state, x); })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(10);
  benchmark::RegisterBenchmark("Startup/against_bare_window",
                               [&x](benchmark::State& state) { AgainstBareWindow(state, x); })
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(10);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
