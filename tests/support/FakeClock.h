// A clock the test moves by hand.
#pragma once

#include <cstdint>

#include "platform/Timers.h"

namespace testing_support {

class FakeClock : public dx::IClock {
 public:
  uint64_t NowMs() override { return now; }
  void Advance(uint64_t ms) { now += ms; }
  uint64_t now = 1000;
};

}  // namespace testing_support
