// How a program of the suite ends on bad input or a failed run: a Fatal is
// thrown where the condition is found and caught once in main, which prints
// the message and returns the status (never 0).
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace quask {

struct Fatal : std::runtime_error {
  // text: the exact line(s) to print, without the final newline (messages
  // of the suite begin with one blank where the program's text says so).
  explicit Fatal(std::string text, int status = 1, bool to_stderr = false)
      : std::runtime_error(text), status(status == 0 ? 1 : status), to_stderr(to_stderr) {}
  int status;
  bool to_stderr;
};

// Runs body and turns a Fatal (or any other exception) into its message on
// standard output (standard error for run-time errors) and a non-zero
// status. Returns body's status otherwise.
int run_program(const std::function<int()>& body);

}  // namespace quask
