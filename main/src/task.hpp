// The step runner: runs the selected steps of the control file in their
// fixed order, programs one at a time, stage scripts from scr/.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "keys.hpp"
#include "settings.hpp"

namespace quask::driver {

// A program command: the text echoed to the user and the argument vector
// that is started (the same words; no shell sees either).
struct command {
  std::string text;
  std::vector<std::string> argv;
};

// cmd_type "serial": bin + cmd_name, finp; "para": the launcher,
// "-machinefile", the node file, then the serial command.
command get_cmd(const pub& s, std::string_view cmd_type, std::string_view cmd_name);

// Ends the run (Fatal, one line naming the program) unless bin + cmd_name
// is a regular file that may be executed; for the parallel sum-over-states
// program the line points to the serial one when that is installed.
void require_program(const pub& s, std::string_view cmd_name);

// Reports the end of a program step; a non-zero info ends the run with
// status 1 (throws Fatal with the error line).
void finish_job(std::string_view fmod, int info, std::ostream& iout);

// Runs "sh dir/sh_file args..." in the working directory and waits; its
// status is not read. A missing script throws Fatal.
void usescr(std::string_view dir, std::string_view sh_file, const std::vector<std::string>& args);

// Waits, polling once a second, until no file named "running.*" is left in
// the working directory.
void wait_running();

// Runs every step whose switch is 1, in table order.
void task(const pub& s, const keys& k);

}  // namespace quask::driver
