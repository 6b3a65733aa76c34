/*
 * Gathers benchmark times as they are reported and prints them at the end, one table a group.
 * ReportRuns files median and minimum in nanoseconds under group and way. The ratios wait for
 * Finalize, since a baseline may run after the ways compared with it.
 */
#include "RatioReporter.h"

#include <algorithm>
#include <cstdio>

namespace bench {

double MinimumOf(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& r : runs) {
    // The aggregates where repetitions were run, else the one run there is.
    const bool aggregate = r.run_type == Run::RT_Aggregate;
    if (aggregate && r.aggregate_name != "median" && r.aggregate_name != "min") continue;
    // Single repetitions are left out because their aggregates carry the figures. A benchmark run
    // once passes here and serves as its own median and minimum.
    if (!aggregate && r.repetitions > 1) continue;
    const std::string name = r.run_name.function_name + r.run_name.args;
    // Frame/title/floor splits at the last slash into the group Frame/title and the way floor;
    // Finalize then finds the baseline by Frame alone.
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos) continue;
    const std::string group = name.substr(0, slash), way = name.substr(slash + 1);
    // times_ sorts by name, so order_ remembers the order in which groups were first reported.
    if (std::find(order_.begin(), order_.end(), group) == order_.end()) order_.push_back(group);
    const double time = clock_ == Clock::Cpu ? r.GetAdjustedCPUTime() : r.GetAdjustedRealTime();
    const double ns = time * (r.time_unit == benchmark::kMicrosecond   ? 1e3
                              : r.time_unit == benchmark::kMillisecond ? 1e6
                              : r.time_unit == benchmark::kSecond      ? 1e9
                                                                       : 1.0);
    Times& t = times_[group][way];
    if (!aggregate || r.aggregate_name == "median") t.median = ns;
    if (!aggregate || r.aggregate_name == "min") t.min = ns;
  }
}

void RatioReporter::Finalize() {
  ConsoleReporter::Finalize();
  std::FILE* out = stdout;
  std::fprintf(out,
               "\nMedian and minimum of the repetitions%s, and their ratios to the baseline:\n",
               clock_ == Clock::Cpu ? " (the main thread's processor time)" : "");
  for (const std::string& group : order_) {
    const auto& ways = times_[group];
    const auto named = baselines_.find(group.substr(0, group.find('/')));
    const std::string baseline = named != baselines_.end() ? named->second : "";
    const auto base = ways.find(baseline);
    std::fprintf(out, "%s (against %s)            median   ratio       min   ratio\n",
                 group.c_str(), baseline.c_str());
    for (const auto& [way, t] : ways) {
      std::fprintf(out, "  %-24s %10.2f us", way.c_str(), t.median / 1e3);
      // The ratio is left out when the baseline did not run, or when its time is zero and cannot
      // be divided by.
      if (base != ways.end() && base->second.median > 0)
        std::fprintf(out, " %6.3f x", t.median / base->second.median);
      std::fprintf(out, " %9.2f us", t.min / 1e3);
      if (base != ways.end() && base->second.min > 0)
        std::fprintf(out, " %6.3f x", t.min / base->second.min);
      std::fprintf(out, "\n");
    }
  }
  std::fflush(out);
}

}  // namespace bench
