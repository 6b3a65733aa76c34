// What a frame of the real program costs the whole system under Xvfb: the CPU
// time of the program and of the X server together, per frame, in three
// scenes on three screens, the program's present as it is against the old
// full-frame present (SCENE_PRESENT=full), in one run.
//
//   FrameCost/<screen>/<scene>/full      SCENE_PRESENT=full: every frame
//                                        converted and pushed whole
//   FrameCost/<screen>/<scene>/current   the program as it is
//
// Screens: 800x600x16, 800x600x24, 1920x1080x24 (an Xvfb each). Scenes:
//   title_still     the title, the pointer still
//   pointer_moving  the title, the pointer moved on a circle by one xdotool
//                   process, a step every 16 ms, all the time
//   stage4          stage 4, its picture animating, the pointer still
//
// Each case starts the program afresh, brings it to its scene (checked
// against the frames the main window composes in memory), lets it settle,
// then reads utime + stime of both processes from /proc/<pid>/stat at the
// start and the end of a fixed time. The reported time is that CPU time per
// frame, program plus server, with frames counted as the time times 60 Hz:
// the frame timer and the present's pacing run at the refresh whether or not
// a frame shows anything new. Counters: the program's and the server's parts
// (us a frame) and presents a second, counted by frame_probe (LD_PRELOAD) at
// each update of the window surface.
//
// Options of its own, before Google Benchmark's: --seconds=N (measured, 10)
// and --settle=N (before measuring, 2).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ProcessClock.h"
#include "RatioReporter.h"
#include "RunOptions.h"
#include "e2e/Program.h"
#include "e2e/Screens.h"
#include "shell/Unit3.h"
#include "support/Processes.h"

namespace {

using testing_support::Program;
using testing_support::Xvfb;

constexpr double kFramesPerSecond = 60;

// The 8-byte present counter frame_probe writes.
class PresentCounter {
 public:
  PresentCounter() {
    char pattern[] = "/tmp/scene-presents-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd < 0) return;
    const uint64_t zero = 0;
    if (write(fd, &zero, sizeof zero) == sizeof zero) path_ = pattern;
    close(fd);
  }
  ~PresentCounter() {
    if (!path_.empty()) std::remove(path_.c_str());
  }
  PresentCounter(const PresentCounter&) = delete;
  PresentCounter& operator=(const PresentCounter&) = delete;
  const std::string& Path() const { return path_; }
  uint64_t Read() const {
    uint64_t n = 0;
    std::ifstream in(path_, std::ios::binary);
    in.read(reinterpret_cast<char*>(&n), sizeof n);
    return n;
  }

 private:
  std::string path_;
};

// xdotool moving the pointer on a circle about (250, 250) of the title, away
// from its hot spots, a step every 16 ms for `seconds`: one process, one
// connection to the server.
std::vector<std::string> CircleMoves(const testing_support::Player& play, double seconds) {
  std::vector<std::string> argv{"xdotool"};
  const int steps = int(seconds / 0.016) + 1;
  for (int i = 0; i < steps; ++i) {
    const double a = 2 * 3.14159265358979 * double(i) / 120;
    argv.insert(
        argv.end(),
        {"mousemove", std::to_string(play.ScreenX(250 + int(std::lround(120 * std::cos(a))))),
         std::to_string(play.ScreenY(250 + int(std::lround(120 * std::sin(a))))), "sleep",
         "0.016"});
  }
  return argv;
}

enum class Scene { TitleStill, PointerMoving, Stage4 };

void RunCase(benchmark::State& state, Xvfb& x, Scene scene, bool full, const bench::RunOptions& o,
             const testing_support::Placement& at) {
  if (x.Display().empty() || x.Pid() <= 0) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  PresentCounter presents;
  std::vector<std::string> env = x.Env();
  env.insert(env.end(), {"LD_PRELOAD=" SCENE_FRAME_PROBE, "SCENE_FRAME_PROBE=" + presents.Path()});
  if (full) env.push_back("SCENE_PRESENT=full");
  for (auto _ : state) {
    Program p(x, env);
    testing_support::Player play(p, at);
    if (!p.WaitForWindow() || !play.WaitForTitle("frame-cost-title")) {
      state.SkipWithError(("the title did not show: " + p.Output()).c_str());
      return;
    }
    pid_t mover = -1;
    if (scene == Scene::PointerMoving)
      mover = testing_support::Spawn(CircleMoves(play, o.settle + o.seconds + 5), x.Env());
    if (scene == Scene::Stage4 &&
        !testing_support::PlayToLastingSoundStage(p, play, "frame-cost")) {
      state.SkipWithError("stage 4 did not show");
      return;
    }
    bench::SleepSeconds(o.settle);
    const double t0 = bench::NowSeconds(), program0 = p.CpuSeconds(),
                 server0 = testing_support::ProcessCpuSeconds(x.Pid());
    const uint64_t presents0 = presents.Read();
    bench::SleepSeconds(o.seconds);
    const double t1 = bench::NowSeconds(), program1 = p.CpuSeconds(),
                 server1 = testing_support::ProcessCpuSeconds(x.Pid());
    const uint64_t presents1 = presents.Read();
    testing_support::Stop(mover);
    if (!p.Running()) {
      state.SkipWithError(("the program ended: " + p.Output()).c_str());
      return;
    }
    const double frames = (t1 - t0) * kFramesPerSecond;
    const double program = (program1 - program0) / frames, server = (server1 - server0) / frames;
    state.SetIterationTime(program + server);
    state.counters["program_us"] = program * 1e6;
    state.counters["server_us"] = server * 1e6;
    state.counters["presents_per_s"] = double(presents1 - presents0) / (t1 - t0);
    state.counters["tick_us"] = 1e6 / double(sysconf(_SC_CLK_TCK)) / frames;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bench::RunOptions options = bench::TakeRunOptions(argc, argv, false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const char* screens[] = {"800x600x16", "800x600x24", "1920x1080x24"};
  const std::pair<const char*, Scene> scenes[] = {{"title_still", Scene::TitleStill},
                                                  {"pointer_moving", Scene::PointerMoving},
                                                  {"stage4", Scene::Stage4}};
  std::vector<std::unique_ptr<Xvfb>> servers;
  int order = 0;
  for (const char* screen : screens) {
    servers.push_back(std::make_unique<Xvfb>(screen));
    Xvfb* x = servers.back().get();
    int width = 0, height = 0;
    std::sscanf(screen, "%dx%d", &width, &height);
    const testing_support::Placement at = testing_support::Placement::On(width, height);
    for (const auto& [name, scene] : scenes) {
      // The two ways take turns at going first, so that a drift of the
      // machine's load during the run favours neither.
      const bool fullFirst = order++ % 2 == 0;
      for (const bool full : {fullFirst, !fullFirst}) {
        const std::string id =
            std::string("FrameCost/") + screen + "/" + name + "/" + (full ? "full" : "current");
        benchmark::RegisterBenchmark(
            id.c_str(),
            [x, scene = scene, full, &options, at](benchmark::State& state) {
              RunCase(state, *x, scene, full, options, at);
            })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMicrosecond);
      }
    }
  }
  std::printf("%.0f s measured a case after %.0f s settling; program plus X server CPU a frame\n",
              options.seconds, options.settle);
  bench::RatioReporter reporter(std::map<std::string, std::string>{{"FrameCost", "full"}});
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
