// Console output as usual, then a table of each benchmark's median against
// the baseline of its group: Frame/<frame>/<way> against Frame/<frame>/floor,
// say, when the baseline of "Frame" is "floor".
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // A benchmark "<kind>/.../<way>" is compared with the one of the same group
  // whose way is the baseline named for <kind>.
  explicit RatioReporter(std::map<std::string, std::string> baselines)
      : baselines_(std::move(baselines)) {}
  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  std::map<std::string, std::string> baselines_;
  std::map<std::string, std::map<std::string, double>> medians_;  // group -> name -> ns
  std::vector<std::string> order_;
};

}  // namespace bench
