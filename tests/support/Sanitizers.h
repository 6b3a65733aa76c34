// Whether this build runs under AddressSanitizer, which changes what a test
// may expect of memory, of time and of how a fault ends the program.
#pragma once

namespace testing_support {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

}  // namespace testing_support
