// Console output as usual, then a table of each benchmark's median and
// minimum over its repetitions against the baseline of its group:
// Frame/<frame>/<way> against Frame/<frame>/floor, say, when the baseline of
// "Frame" is "floor". The minimum is the run least disturbed by the rest of
// the machine, whose disturbances only ever add time.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

// The "min" statistic to register with each benchmark.
double MinimumOf(const std::vector<double>& v);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Which of each run's times the ratios are of: the wall clock's, or the
  // main thread's processor time (what a benchmark costs its own thread,
  // leaving out another process's share, a display server's say).
  enum class Clock { Real, Cpu };
  // A benchmark "<kind>/.../<way>" is compared with the one of the same group
  // whose way is the baseline named for <kind>.
  explicit RatioReporter(std::map<std::string, std::string> baselines, Clock clock = Clock::Real)
      : baselines_(std::move(baselines)), clock_(clock) {}
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  std::map<std::string, std::string> baselines_;
  Clock clock_;
  struct Times {
    double median = 0, min = 0;  // ns
  };
  std::map<std::string, std::map<std::string, Times>> times_;  // group -> way
  std::vector<std::string> order_;
};

}  // namespace bench
