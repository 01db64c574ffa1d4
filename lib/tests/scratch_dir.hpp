// Test fixture: every test runs in a fresh temporary working directory that
// is removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "quask/test_support.hpp"

namespace quask::testing_support {

class ScratchDir : public ::testing::Test {
 protected:
  static void write_file(const std::string& name, const std::string& content) {
    test_support::write_text(name, content);
  }
  static std::string read_file(const std::string& name) { return test_support::read_text(name); }
  static bool exists(const std::string& name) { return test_support::exists(name); }

  test_support::ScratchDir scratch_{"quask_lib"};
  std::filesystem::path home_{scratch_.previous()};
  std::filesystem::path dir_{scratch_.path()};
};

}  // namespace quask::testing_support
