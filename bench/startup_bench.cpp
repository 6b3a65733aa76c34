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
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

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
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
