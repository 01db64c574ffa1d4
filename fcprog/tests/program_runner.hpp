// Runs a program of the suite in a scratch folder and collects its
// standard output and exit status.
#pragma once

#include <string>
#include <vector>

namespace fcprog_test {

// A fresh folder under the system's temporary folder, removed on
// destruction.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& text) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::string path_;
};

struct RunResult {
  int status = -1;
  std::string out;  // standard output and standard error together
};

// Runs exe with args in dir (argument vector, no shell).
RunResult run_in(const std::string& dir, const std::string& exe,
                 const std::vector<std::string>& args);

// Lines of a text.
std::vector<std::string> split_lines(const std::string& text);
// Blank-separated words of a line.
std::vector<std::string> words(const std::string& line);

// Changes the working directory for its lifetime.
class WorkingDir {
 public:
  explicit WorkingDir(const std::string& dir);
  ~WorkingDir();

 private:
  std::string old_;
};

}  // namespace fcprog_test
