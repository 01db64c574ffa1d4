// For GoogleTest tests: the message of the quask::Fatal that a call throws
// (its exit status checked to be non-zero), or "(no error)" when the call
// returns.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "quask/errors.hpp"

namespace quask::test_support {

inline std::string fatal_message(const std::function<void()>& call) {
  try {
    call();
  } catch (const quask::Fatal& e) {
    EXPECT_NE(e.status, 0);
    return e.what();
  }
  return "(no error)";
}

}  // namespace quask::test_support
