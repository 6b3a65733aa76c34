// What doing nothing costs: wake-ups and CPU time of every thread of the real
// program under Xvfb (800x600x16, SDL's disk audio driver writing to
// /dev/null), in four scenes, against SDL programs that do nothing in the
// ways that set the floors, in one run.
//
//   Idle/<scene>/current      the program as it is
//   Idle/<scene>/before       the program given with --before=PATH (one
//                             built from an older commit), where given
//   Idle/floor/<way>          bench/idle_floor: an 800x600 window filled
//                             once, then waiting in SDL_WaitEvent (wait), or
//                             waking 60 times a second (tick60), or waiting
//                             with an audio device open and paused
//                             (audio_paused)
//
// Scenes: title_still (the pointer still), pointer_moving (moved on a circle
// by one xdotool process, a step every 16 ms), stage4 (its picture animating,
// "o" looping), paused (another window has the focus; the title behind it).
//
// Each case starts its own Xvfb and program, brings the scene about, lets it
// settle, and reads every thread's context switches (voluntary and not,
// /proc/<pid>/task/<tid>/status: each is a wake-up) and CPU time
// (/proc/<pid>/task/<tid>/schedstat, nanoseconds) at the start and the end of
// a fixed time. The reported time is the program's CPU time per 1/60 s;
// counters: wake-ups a second and CPU us per 1/60 s, of the whole program
// and of its main thread; after each case a line a thread. A thread that
// ends while measured is left out (its figures go with it).
//
// Options of its own, before Google Benchmark's: --seconds=N (measured, 10),
// --settle=N (before measuring, 2), --before=PATH.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ProcessClock.h"
#include "RunOptions.h"
#include "e2e/Program.h"
#include "e2e/Screens.h"
#include "support/Processes.h"

namespace {

using testing_support::Program;

constexpr double kRefreshesPerSecond = 60;

struct ThreadSample {
  std::string name;
  uint64_t switches = 0;
  double cpuSeconds = 0;
};

// Every thread of the process, by its id.
std::map<int, ThreadSample> SampleThreads(pid_t pid) {
  std::map<int, ThreadSample> threads;
  const std::string task = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(task.c_str());
  if (dir == nullptr) return threads;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    const std::string at = task + "/" + entry->d_name;
    ThreadSample s;
    s.name = testing_support::ReadFile(at + "/comm");
    while (!s.name.empty() && s.name.back() == '\n') s.name.pop_back();
    std::istringstream status(testing_support::ReadFile(at + "/status"));
    for (std::string line; std::getline(status, line);)
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
          line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        s.switches += std::strtoull(line.substr(line.find(':') + 1).c_str(), nullptr, 10);
    std::istringstream schedstat(testing_support::ReadFile(at + "/schedstat"));
    double ns = 0;
    if (schedstat >> ns) s.cpuSeconds = ns * 1e-9;
    threads[std::atoi(entry->d_name)] = s;
  }
  closedir(dir);
  return threads;
}

// xdotool moving the pointer on a circle about (250, 250) of the title, away
// from its hot spots, a step every 16 ms for `seconds`.
std::vector<std::string> CircleMoves(double seconds) {
  std::vector<std::string> argv{"xdotool"};
  const int steps = int(seconds / 0.016) + 1;
  for (int i = 0; i < steps; ++i) {
    const double a = 2 * 3.14159265358979 * double(i) / 120;
    argv.insert(argv.end(),
                {"mousemove", std::to_string(250 + int(std::lround(120 * std::cos(a)))),
                 std::to_string(250 + int(std::lround(120 * std::sin(a)))), "sleep", "0.016"});
  }
  return argv;
}

enum class Scene { TitleStill, PointerMoving, Stage4, Paused };

const std::vector<std::string> kAudio = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/dev/null"};

// Measures the process for o.seconds; fills the state's time and counters.
void Measure(benchmark::State& state, const std::string& name, pid_t pid,
             const bench::RunOptions& o) {
  const std::map<int, ThreadSample> start = SampleThreads(pid);
  const double t0 = bench::NowSeconds();
  bench::SleepSeconds(o.seconds);
  const std::map<int, ThreadSample> end = SampleThreads(pid);
  const double seconds = bench::NowSeconds() - t0;
  const double refreshes = seconds * kRefreshesPerSecond;
  double wakeups = 0, cpu = 0, mainWakeups = 0, mainCpu = 0;
  for (const auto& [tid, e] : end) {
    const auto s = start.find(tid);
    // A thread that started while measured counts from nothing.
    const ThreadSample from = s != start.end() ? s->second : ThreadSample{};
    const double w = double(e.switches - from.switches) / seconds;
    const double c = (e.cpuSeconds - from.cpuSeconds) / refreshes * 1e6;
    // Threads that did nothing (SDL's and Mesa's that wait for work) are
    // counted, not listed.
    if (w > 0 || c > 0)
      std::printf("    %-22s thread %-16s %8.1f wake-ups/s %9.1f us CPU per 1/60 s%s\n",
                  name.c_str(), e.name.c_str(), w, c,
                  s == start.end() ? " (started while measured)" : "");
    wakeups += w;
    cpu += c;
    if (tid == pid) mainWakeups = w, mainCpu = c;
  }
  for (const auto& [tid, s] : start)
    if (end.count(tid) == 0)
      std::printf("    %-22s thread %-16s ended while measured\n", name.c_str(), s.name.c_str());
  state.SetIterationTime(cpu * 1e-6);
  state.counters["wakeups_per_s"] = wakeups;
  state.counters["cpu_us"] = cpu;
  state.counters["main_wakeups_per_s"] = mainWakeups;
  state.counters["main_cpu_us"] = mainCpu;
  state.counters["threads"] = double(end.size());
}

void RunProgram(benchmark::State& state, const std::string& name, Scene scene,
                const std::string& command, const bench::RunOptions& o) {
  for (auto _ : state) {
    std::vector<std::string> argv;
    if (!command.empty()) argv.push_back(command);
    Program p("800x600x16", "", kAudio, argv);
    testing_support::Player play(p, testing_support::Placement::On(800, 600));
    if (!p.WaitForWindow() || !play.WaitForTitle("idle-title")) {
      state.SkipWithError(("the title did not show: " + p.Output()).c_str());
      return;
    }
    pid_t helper = -1;
    if (scene == Scene::PointerMoving)
      helper = testing_support::Spawn(CircleMoves(o.settle + o.seconds + 5), p.X().Env());
    if (scene == Scene::Stage4 && !testing_support::PlayToLastingSoundStage(p, play, "idle")) {
      state.SkipWithError("stage 4 did not show");
      return;
    }
    if (scene == Scene::Paused) {
      helper = testing_support::Spawn(
          {"xmessage", "-title", "IdleOther", "-geometry", "60x30+700+500", "other"}, p.X().Env(),
          "", "/dev/null");
      for (int i = 0; i < 50 && p.X().VisibleWindows("IdleOther").empty(); ++i)
        bench::SleepSeconds(0.1);
      const auto other = p.X().VisibleWindows("IdleOther");
      if (other.empty()) {
        state.SkipWithError("the other window did not show");
        testing_support::Stop(helper);
        return;
      }
      p.X().XDoTool({"windowfocus", other[0]});
    }
    bench::SleepSeconds(o.settle);
    Measure(state, name, p.Pid(), o);
    testing_support::Stop(helper);
    if (!p.Running()) {
      state.SkipWithError(("the program ended: " + p.Output()).c_str());
      return;
    }
  }
}

void RunFloor(benchmark::State& state, const char* way, const bench::RunOptions& o) {
  for (auto _ : state) {
    testing_support::Xvfb x("800x600x16");
    if (x.Display().empty()) {
      state.SkipWithError("Xvfb did not start");
      return;
    }
    std::vector<std::string> env = x.Env();
    env.insert(env.end(), kAudio.begin(), kAudio.end());
    const pid_t pid = testing_support::Spawn({SCENE_IDLE_FLOOR, way}, env, "", "/dev/null");
    bench::SleepSeconds(o.settle);
    Measure(state, std::string("floor/") + way, pid, o);
    testing_support::Stop(pid);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bench::RunOptions options = bench::TakeRunOptions(argc, argv, true);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::pair<const char*, Scene> scenes[] = {{"title_still", Scene::TitleStill},
                                                  {"pointer_moving", Scene::PointerMoving},
                                                  {"stage4", Scene::Stage4},
                                                  {"paused", Scene::Paused}};
  int order = 0;
  for (const auto& [name, scene] : scenes) {
    std::vector<std::pair<std::string, std::string>> programs{{"current", ""}};
    if (!options.before.empty()) {
      // Taking turns at going first, so that a drift of the machine's load
      // during the run favours neither.
      programs.emplace_back("before", options.before);
      if (order++ % 2 == 1) std::swap(programs[0], programs[1]);
    }
    for (const auto& [which, command] : programs) {
      const std::string id = std::string(name) + "/" + which;
      benchmark::RegisterBenchmark(
          ("Idle/" + id).c_str(),
          [id, scene = scene, command = command, &options](benchmark::State& state) {
            RunProgram(state, id, scene, command, options);
          })
          ->UseManualTime()
          ->Iterations(1)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  for (const char* way : {"wait", "tick60", "audio_paused"})
    benchmark::RegisterBenchmark(
        ("Idle/floor/" + std::string(way)).c_str(),
        [way, &options](benchmark::State& state) { RunFloor(state, way, options); })
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMicrosecond);
  std::printf("%.0f s measured a case after %.0f s settling; CPU of the program a 1/60 s\n",
              options.seconds, options.settle);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
