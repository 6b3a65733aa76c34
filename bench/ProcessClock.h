// The clock of the benchmarks that time whole processes: CLOCK_MONOTONIC,
// the clock startup_probe and frame_probe note their times on.
#pragma once

#include <time.h>
#include <unistd.h>

#include <cstdint>

namespace bench {

inline int64_t NowNs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

inline double NowSeconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline void SleepSeconds(double seconds) { usleep(useconds_t(seconds * 1e6)); }

}  // namespace bench
