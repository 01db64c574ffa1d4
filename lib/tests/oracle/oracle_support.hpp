// Differential testing against gfortran: compiles a small reference
// program from this directory once per test binary and runs it on files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "quask/test_support.hpp"

namespace quask::fortran::oracle {

// A temporary directory for the compiled programs and their files, removed
// when the test binary ends.
inline const std::string& work_dir() {
  static const test_support::TempDir dir("quask_oracle");
  return dir.path();
}

// Path of the compiled reference program `name` (source name.f90 in the
// oracle folder), or "" when gfortran is not available or the compile fails
// (its messages then go to standard error).
inline std::string program(const std::string& name) {
  static std::map<std::string, std::string> built;
  auto it = built.find(name);
  if (it != built.end()) return it->second;
  std::string exe;
  const char* fc = std::getenv("QUASK_GFORTRAN");
  if (fc != nullptr && *fc != '\0') {
    const std::string src =
        (std::filesystem::path(QUASK_ORACLE_SOURCE_DIR) / (name + ".f90")).string();
    const std::string out = work_dir() + "/" + name;
    const test_support::RunResult r =
        test_support::run_with({.timeout_seconds = 300}, {fc, "-O0", "-o", out, src});
    if (r.status == 0) {
      exe = out;
    } else {
      std::cerr << fc << " failed on " << src << " (status " << r.status << "):\n" << r.out;
    }
  }
  built[name] = exe;
  return exe;
}

// Runs the program on input text; returns its output file's text.
inline bool run(const std::string& exe, const std::string& input, std::string& output) {
  static int serial = 0;
  const std::string base = work_dir() + "/run" + std::to_string(++serial);
  test_support::write_text(base + ".in", input);
  const test_support::RunResult r =
      test_support::run_with({.timeout_seconds = 300}, {exe, base + ".in", base + ".out"});
  if (r.status != 0) return false;
  output = test_support::read_text(base + ".out");
  return true;
}

inline std::string bits_of(double v) {
  std::int64_t b;
  std::memcpy(&b, &v, sizeof b);
  return std::to_string(b);
}

inline std::string hex_of(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", v);
  return buf;
}

}  // namespace quask::fortran::oracle
