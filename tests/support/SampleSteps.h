// The steps of a recorded sample stream, for the tests that listen for
// clicks: any stream of frames with a left and a right 16-bit sample.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace testing_support {

// The largest step between neighbouring frames in [from, to), either channel.
template <class Stream>
int MaxStep(const Stream& s, size_t from, size_t to) {
  int step = 0;
  for (size_t i = from; i + 1 < std::min(to, s.size()); ++i) {
    step = std::max(step, std::abs(s[i + 1].l - s[i].l));
    step = std::max(step, std::abs(s[i + 1].r - s[i].r));
  }
  return step;
}

}  // namespace testing_support
