// Support of the test programs: temporary folders, small text files and
// runs of the suite's programs with their output captured.
#pragma once

#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace quask::test_support {

// A fresh folder under the system's temporary folder (its name starts with
// `stem`), removed with everything in it on destruction.
class TempDir {
 public:
  explicit TempDir(const std::string& stem = "quask-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& text) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::string path_;
};

// Changes the working directory for its lifetime.
class WorkingDir {
 public:
  explicit WorkingDir(const std::string& dir);
  ~WorkingDir();
  WorkingDir(const WorkingDir&) = delete;
  WorkingDir& operator=(const WorkingDir&) = delete;
  const std::string& previous() const { return previous_; }

 private:
  std::string previous_;
};

// A TempDir that is the working directory for its lifetime (the previous
// one is restored before the folder is removed).
class ScratchDir : public TempDir {
 public:
  explicit ScratchDir(const std::string& stem = "quask-test") : TempDir(stem), cwd_(path()) {}
  const std::string& previous() const { return cwd_.previous(); }

 private:
  WorkingDir cwd_;
};

// What the calling process writes on std::cerr while it lives.
class CaptureStderr {
 public:
  CaptureStderr() : old_(std::cerr.rdbuf(text_.rdbuf())) {}
  ~CaptureStderr() { std::cerr.rdbuf(old_); }
  CaptureStderr(const CaptureStderr&) = delete;
  CaptureStderr& operator=(const CaptureStderr&) = delete;
  std::string text() const { return text_.str(); }

 private:
  std::ostringstream text_;
  std::streambuf* old_;
};

// Whole files as bytes; write_text creates or replaces.
void write_text(const std::string& path, const std::string& text);
// A program file (a stand-in of an outside program, a script): the text as
// given, "#!" line included, and the file made runnable (mode 0755).
void write_program(const std::string& path, const std::string& text);
std::string read_text(const std::string& path);
// The lines of a file or of a text (without their line ends).
std::vector<std::string> read_lines(const std::string& path);
std::vector<std::string> split_lines(const std::string& text);
// Blank-separated words of a line.
std::vector<std::string> words(const std::string& line);
// True when the path names anything (a dangling link included).
bool exists(const std::string& path);

// The regular files of a folder (links and other kinds passed over, never
// opened), name to content: compared before and after a run to show that
// the run left its inputs as they were.
std::map<std::string, std::string> regular_files(const std::string& dir);

// A control-file section "&<group>", one indented line per key line
// ("key = value"), and the closing "/".
std::string key_section(const std::string& group, const std::vector<std::string>& lines);

// The head of a conversion report, byte for byte: a rule of 100 "-",
// "  Unit conversion", an empty line, the five factor lines and a rule.
std::string conversion_report_head();
// How the log of a program that read key_section(group, lines) begins: the
// section copy (a blank and each key line) and the report head. The lines
// must be plain "key = value" lines (no comment, no trailing blank).
std::string conversion_report_start(const std::vector<std::string>& lines);

// How a program is run: in folder `dir` (empty: the current one), its
// output file appended to rather than replaced, with a time limit
// (seconds; 0: none) after which its process group is killed, with
// changes to the environment it inherits (a variable with a value is set,
// one without is unset; a PATH set here is the one argv[0] is searched on)
// and with the file `input` (a path from `dir`) on its standard input
// (empty: the standard input of the test).
struct RunOptions {
  std::string dir;
  bool append = false;
  int timeout_seconds = 0;
  std::map<std::string, std::optional<std::string>> env;
  std::string input;
};

// Runs argv (an argument vector, never a shell; argv[0] is searched on PATH
// when it holds no "/") with standard output and error into the file
// out_path. Returns the exit status: 128 + the signal for a killed program,
// 126 when the folder cannot be entered or a file opened, 127 when it
// cannot be started, -1 when the time limit ended it.
int run_to_file(const std::vector<std::string>& argv, const std::string& out_path,
                const RunOptions& options = {});

struct RunResult {
  int status = -1;
  std::string out;  // standard output (and standard error unless apart)
  std::string err;  // standard error when captured apart
};

// Runs argv in folder `dir` and returns its status and output (kept in
// files outside `dir`, so the folder holds only what the program made),
// with a time limit as in RunOptions (0: none).
RunResult run_in(const std::string& dir, const std::vector<std::string>& argv,
                 bool err_apart = false, int timeout_seconds = 0);
// The same under every RunOptions (`append` does not apply: the output is
// always captured whole).
RunResult run_with(const RunOptions& options, const std::vector<std::string>& argv,
                 bool err_apart = false);

}  // namespace quask::test_support
