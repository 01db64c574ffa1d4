// A throw-away transport project for running the generated scripts: the
// project folder sits deep below a temporary folder, beside the stand-ins
// of the outside programs (qsub, g09, formchk, vibcouple and the ct-*
// programs), so that anything a script writes outside the project shows.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "quask/test_support.hpp"

namespace quask::ct_setup::testing {

// How the qsub stand-in treats a job: run it at once, start it in the
// background, or refuse it.
enum class Qsub { Run, Background, Fail };

struct ScriptRun {
  int status = -1;
  std::string out;  // standard output and error together
};

class Sandbox {
 public:
  // `shell`: the shell that runs the scripts and that "sh" names inside them;
  // `project_name`: the last folder of the project path (it may hold blanks).
  explicit Sandbox(std::string shell = "dash", const std::string& project_name = "project");

  const std::string& project() const { return project_; }
  std::string path(const std::string& rel) const { return project_ + "/" + rel; }
  void write(const std::string& rel, const std::string& text) const;
  std::string read(const std::string& rel) const;
  bool exists(const std::string& rel) const;

  // Runs `script` (a path relative to the project) with the sandbox's shell
  // in folder `dir` of the project ("" = its root), with a time limit.
  ScriptRun run(const std::string& script, const std::vector<std::string>& args = {},
                const std::string& dir = "", int timeout_seconds = 120);
  // Runs the shell's syntax check on `script`; returns its status.
  ScriptRun check_syntax(const std::string& script);

  // Waits until no marker file ("running.*") is left in the project root;
  // false when one is still there after `seconds`.
  bool wait_markers(int seconds = 30) const;
  std::vector<std::string> markers() const;

  void set_qsub(Qsub mode) { qsub_ = mode; }
  // Replaces the stand-in of an outside program (a shell body); `in_root`:
  // one of the suite's bin folder ($QUASK_ROOT/bin).
  void stand_in(const std::string& program, const std::string& body, bool in_root = false) const;
  // The jobs that reached qsub: "folder-relative-to-project job-file".
  std::vector<std::string> submitted() const;

  // Every path outside the project folder with its size (and the files'
  // bytes), to compare before and after a run.
  std::map<std::string, std::string> outside() const;

  // Names in folder `rel` of the project, sorted.
  std::vector<std::string> list(const std::string& rel = "") const;

 private:
  quask::test_support::TempDir top_;
  std::string shell_;
  std::string project_;
  std::string bin_;
  std::string root_;  // QUASK_ROOT
  std::string log_;
  Qsub qsub_ = Qsub::Run;
};

}  // namespace quask::ct_setup::testing
