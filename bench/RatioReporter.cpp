#include "RatioReporter.h"

#include <algorithm>
#include <cstdio>

namespace bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& r : runs) {
    // The median where repetitions were run, else the one run there is.
    const bool aggregate = r.run_type == Run::RT_Aggregate;
    if (aggregate && r.aggregate_name != "median") continue;
    if (!aggregate && r.repetitions > 1) continue;
    const std::string name = r.run_name.function_name + r.run_name.args;
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos) continue;
    const std::string group = name.substr(0, slash), way = name.substr(slash + 1);
    if (std::find(order_.begin(), order_.end(), group) == order_.end()) order_.push_back(group);
    medians_[group][way] = r.GetAdjustedRealTime() * (r.time_unit == benchmark::kMicrosecond   ? 1e3
                                                      : r.time_unit == benchmark::kMillisecond ? 1e6
                                                      : r.time_unit == benchmark::kSecond      ? 1e9
                                                                                          : 1.0);
  }
}

void RatioReporter::Finalize() {
  ConsoleReporter::Finalize();
  std::FILE* out = stdout;
  std::fprintf(out, "\nMedians, and their ratio to the baseline of the same group:\n");
  for (const std::string& group : order_) {
    const auto& ways = medians_[group];
    const auto named = baselines_.find(group.substr(0, group.find('/')));
    const std::string baseline = named != baselines_.end() ? named->second : "";
    const auto base = ways.find(baseline);
    std::fprintf(out, "%s (against %s)\n", group.c_str(), baseline.c_str());
    for (const auto& [way, ns] : ways) {
      if (base != ways.end() && base->second > 0)
        std::fprintf(out, "  %-24s %10.2f us  %6.3f x\n", way.c_str(), ns / 1e3, ns / base->second);
      else
        std::fprintf(out, "  %-24s %10.2f us\n", way.c_str(), ns / 1e3);
    }
  }
  std::fflush(out);
}

}  // namespace bench
