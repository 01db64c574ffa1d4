// Start-up of the driver: environment, command line, node file, log.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "settings.hpp"

namespace quask::driver {

inline constexpr const char* flog = "quask.log";
// The largest process count "-np" accepts (one node-file line each).
inline constexpr int kMaxProcesses = 100000;

// Reads QUASK_ROOT and QUASK_MPI_ROOT into s (bin, mpirun); a blank one
// throws Fatal with the two or four lines that tell the user what to set.
void read_environment(pub& s);

// Walks the option pairs of args (args[0] is the invoked name) into s and
// checks them; a usage error creates "quask.err" and throws Fatal.
void read_command_line(pub& s, const std::vector<std::string>& args);

// Reports a usage error: leaves an empty "quask.err" and throws Fatal with
// the four usage lines (status 1).
[[noreturn]] void error_arguments();

// With a count and no node file writes "nodefile" with np lines
// "localhost"; with a node file counts its lines into np.
void settle_node_file(pub& s);

// The summary line of the log.
std::string log_line(const pub& s);

// Everything up to the hand-over to the step runner, then the steps.
int run(const std::vector<std::string>& args);

}  // namespace quask::driver
