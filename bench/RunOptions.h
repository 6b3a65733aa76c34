// The options of the benchmarks that watch the running program for a while:
// how long each case is measured, how long the program settles first, and
// (where the benchmark compares builds) an earlier build of the program.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>

namespace bench {

struct RunOptions {
  double seconds = 10;
  double settle = 2;
  std::string before;
};

// Takes --seconds=N, --settle=N and, with `before`, --before=PATH out of the
// arguments, leaving the rest for Google Benchmark.
inline RunOptions TakeRunOptions(int& argc, char** argv, bool before) {
  RunOptions o;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--seconds=", 10) == 0)
      o.seconds = std::atof(argv[i] + 10);
    else if (std::strncmp(argv[i], "--settle=", 9) == 0)
      o.settle = std::atof(argv[i] + 9);
    else if (before && std::strncmp(argv[i], "--before=", 9) == 0)
      o.before = argv[i] + 9;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  return o;
}

}  // namespace bench
