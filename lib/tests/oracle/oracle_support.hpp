// Differential testing against gfortran: compiles a small reference
// program from this directory once per test binary and runs it on files.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "quask/file.hpp"

namespace quask::fortran::oracle {

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void spit(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// A temporary directory for the compiled programs and their files, removed
// when the test binary ends.
inline const std::string& work_dir() {
  struct Dir {
    std::string path;
    Dir() {
      std::string pattern =
          (std::filesystem::temp_directory_path() / "quask_oracle_XXXXXX").string();
      if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~Dir() {
      std::error_code ec;
      if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
  };
  static Dir dir;
  return dir.path;
}

// Path of the compiled reference program `name` (source name.f90 next to
// this header), or "" when gfortran is not available or the compile fails.
inline std::string program(const std::string& name) {
  static std::map<std::string, std::string> built;
  auto it = built.find(name);
  if (it != built.end()) return it->second;
  std::string exe;
  const char* fc = std::getenv("QUASK_GFORTRAN");
  if (fc != nullptr && *fc != '\0' && !work_dir().empty()) {
    const std::string src =
        (std::filesystem::path(__FILE__).parent_path() / (name + ".f90")).string();
    const std::string out = work_dir() + "/" + name;
    if (quask::run_process({fc, "-O0", "-o", out, src}) == 0) exe = out;
  }
  built[name] = exe;
  return exe;
}

// Runs the program on input text; returns its output file's text.
inline bool run(const std::string& exe, const std::string& input, std::string& output) {
  static int serial = 0;
  const std::string base = work_dir() + "/run" + std::to_string(++serial);
  spit(base + ".in", input);
  if (quask::run_process({exe, base + ".in", base + ".out"}) != 0) return false;
  output = slurp(base + ".out");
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

inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t b = 0;
  while (b < text.size()) {
    std::size_t e = text.find('\n', b);
    if (e == std::string::npos) e = text.size();
    lines.push_back(text.substr(b, e - b));
    b = e + 1;
  }
  return lines;
}

}  // namespace quask::fortran::oracle
