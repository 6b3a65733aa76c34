// How soon the real program answers where it cannot run its scene, as a
// whole process from the launcher's spawn:
//
//   Box/<file>        with a hostile "Data1\Fon24.bmp" (each of the reader's
//                     hostile files; where it still decodes, "Data1\C1.bmp"
//                     gone), until its error box is mapped on an Xvfb of
//                     depth 16, as xdotool sees it
//   NoDisplay/exit    with no X11 or Wayland display at all, until it has
//                     said why and ended with 1
//
// The end-to-end tests only check that these come, within a bound that only
// a hang would cross; the figures are these.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProcessClock.h"
#include "support/HostileFiles.h"
#include "support/Processes.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

void ToTheBox(benchmark::State& state, const Xvfb& x, const HostileFile& h) {
  if (x.Display().empty()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  const TempDir dir("scene-box-bench");
  CopyData1(dir.Path());
  if (!h.make(dir.Path() / "Data1" / "Fon24.bmp")) {
    state.SkipWithError("the file cannot be made here");
    return;
  }
  if (h.outcome == Outcome::Picture) fs::remove(dir.Path() / "Data1" / "C1.bmp");
  for (auto _ : state) {
    const int64_t spawned = bench::NowNs();
    const pid_t pid = Spawn({SCENE_PROGRAM}, {"DISPLAY=" + x.Display(), "SDL_AUDIODRIVER=dummy"},
                            dir.String(), "/dev/null");
    const bool shown = WaitFor(20000, [&] { return !x.VisibleWindows("Project3").empty(); });
    state.SetIterationTime(double(bench::NowNs() - spawned) * 1e-9);
    Stop(pid);
    if (!shown) {
      state.SkipWithError("no box came");
      break;
    }
  }
}

void NoDisplayExit(benchmark::State& state) {
  const TempDir runtime("scene-no-display-bench");
  for (auto _ : state) {
    const int64_t spawned = bench::NowNs();
    const pid_t pid = Spawn({SCENE_PROGRAM},
                            {"DISPLAY=", "WAYLAND_DISPLAY=", "XDG_RUNTIME_DIR=" + runtime.String(),
                             "SDL_AUDIODRIVER=dummy"},
                            SCENE_SOURCE_DIR, "/dev/null");
    const auto code = WaitExit(pid, 20000);
    state.SetIterationTime(double(bench::NowNs() - spawned) * 1e-9);
    if (code != std::optional<int>(1)) {
      if (!code) Stop(pid);
      state.SkipWithError("the program did not end with 1");
      break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const Xvfb x("800x600x16");
  const std::vector<HostileFile> files = HostileFiles();
  for (const HostileFile& h : files)
    benchmark::RegisterBenchmark((std::string("Box/") + h.name).c_str(),
                                 [&x, &h](benchmark::State& state) { ToTheBox(state, x, h); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
  benchmark::RegisterBenchmark("NoDisplay/exit", NoDisplayExit)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(10);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
