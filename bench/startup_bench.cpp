// Start-up of the real program as a whole process under Xvfb: from the
// launcher's spawn to the first presented frame, less the display-mode
// switch, with the repository's nineteen pictures. startup_probe (loaded with
// LD_PRELOAD) notes the steps and ends the program at its first frame.
//
//   Startup/first_frame   the time measured (manual time), and as counters
//                         the steps in milliseconds from the spawn:
//     to_main             program mapped and started (its first SDL call)
//     to_font             the text renderer has its font (fontconfig)
//     to_window_built     the main window built: sound device, 19 pictures
//     to_video            SDL's video started
//     to_window           the window shown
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
//                         bare_ms) and their ratio.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/Processes.h"

namespace {

int64_t Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void Startup(benchmark::State& state, testing_support::Xvfb& x) {
  if (x.Display().empty()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  char log[] = "/tmp/scene-startup-XXXXXX";
  const int fd = mkstemp(log);
  if (fd >= 0) close(fd);
  constexpr int kSteps = 9;
  double sums[kSteps] = {};
  for (auto _ : state) {
    std::remove(log);
    const int64_t spawned = Now();
    const pid_t pid = testing_support::Spawn(
        {SCENE_PROGRAM},
        {"DISPLAY=" + x.Display(), "SDL_AUDIODRIVER=dummy", "LD_PRELOAD=" SCENE_STARTUP_PROBE,
         std::string("SCENE_STARTUP_LOG=") + log},
        SCENE_SOURCE_DIR, "/dev/null");
    const auto code = testing_support::WaitExit(pid, 20000);
    if (!code) testing_support::Stop(pid);
    long long m[10] = {};
    std::ifstream in(log);
    for (long long& v : m) in >> v;
    if (!code || *code != 0 || !in || m[7] == 0) {
      state.SkipWithError("the program showed no frame");
      break;
    }
    const double ms = 1e-6;
    state.SetIterationTime(double(m[7] - spawned - m[5]) * 1e-9);
    const double steps[kSteps] = {double(m[1] - spawned),        double(m[2] - spawned),
                                  double(m[3] - spawned),        double(m[8] - spawned),
                                  double(m[4] - spawned),        double(m[5]),
                                  double(m[6] - spawned - m[5]), double(m[9] - spawned - m[5]),
                                  double(m[7] - spawned - m[5])};
    for (int i = 0; i < kSteps; ++i) sums[i] += steps[i] * ms;
  }
  std::remove(log);
  const char* names[kSteps] = {"to_main",     "to_font",   "to_window_built",
                               "to_video",    "to_window", "mode_switch",
                               "to_surfaces", "to_loop",   "to_first_frame"};
  for (int i = 0; i < kSteps; ++i)
    state.counters[names[i]] = benchmark::Counter(sums[i], benchmark::Counter::kAvgIterations);
}

// Spawn to the first pixels shown, in milliseconds, as the probe notes them.
std::optional<double> FirstPixels(testing_support::Xvfb& x, const std::string& program,
                                  const std::string& log) {
  std::remove(log.c_str());
  const int64_t spawned = Now();
  const pid_t pid =
      testing_support::Spawn({program},
                             {"DISPLAY=" + x.Display(), "SDL_AUDIODRIVER=dummy",
                              "LD_PRELOAD=" SCENE_STARTUP_PROBE, "SCENE_STARTUP_LOG=" + log},
                             SCENE_SOURCE_DIR, "/dev/null");
  const auto code = testing_support::WaitExit(pid, 20000);
  if (!code) testing_support::Stop(pid);
  long long m[10] = {};
  std::ifstream in(log);
  for (long long& v : m) in >> v;
  if (!code || *code != 0 || !in || m[7] == 0) return std::nullopt;
  return double(m[7] - spawned) * 1e-6;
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
  char log[] = "/tmp/scene-startup-XXXXXX";
  const int fd = mkstemp(log);
  if (fd >= 0) close(fd);
  std::vector<double> program, bare;
  int turn = 0;
  for (auto _ : state) {
    const bool programFirst = turn++ % 2 == 0;
    std::optional<double> p, b;
    for (const bool isProgram : {programFirst, !programFirst})
      (isProgram ? p : b) = FirstPixels(x, isProgram ? SCENE_PROGRAM : SCENE_BARE_WINDOW, log);
    if (!p || !b) {
      state.SkipWithError("no first pixels");
      break;
    }
    program.push_back(*p);
    bare.push_back(*b);
    state.SetIterationTime(*p * 1e-3);
  }
  std::remove(log);
  state.counters["program_ms"] = Median(program);
  state.counters["bare_ms"] = Median(bare);
  state.counters["ratio"] = Median(bare) > 0 ? Median(program) / Median(bare) : 0;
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
