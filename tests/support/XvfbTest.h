// Tests of the SDL layer in this process under an X server of their own:
// DISPLAY names it and SDL's audio is the dummy driver, until the test ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/Processes.h"

namespace testing_support {

// Points SDL at the server: DISPLAY, and the dummy audio driver, so that no
// sound device of the machine is opened.
inline void UseXvfb(const Xvfb& x) {
  setenv("DISPLAY", x.Display().c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

class XvfbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    UseXvfb(x);
  }
  void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
  Xvfb x{"800x600x16"};
};

}  // namespace testing_support
