// How table cases are named: every case struct of a parameterised suite has a
// `name`, which becomes the test's name (CaseName) and is what a failure or
// ctest's list prints for the case (PrintTo), never a dump of its bytes.
// A test file brings PrintTo into the namespace of its cases:
//
//   using testing_support::PrintTo;
//   INSTANTIATE_TEST_SUITE_P(Table, SomeTest, ::testing::Values(...), CaseName());
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace testing_support {

template <class Case>
concept NamedCase = requires(const Case& c) {
  std::string(c.name);
};

template <NamedCase Case>
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

struct CaseName {
  template <NamedCase Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& param) const {
    return std::string(param.param.name);
  }
};

}  // namespace testing_support
