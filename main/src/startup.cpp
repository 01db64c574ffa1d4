/*
 * Carries the driver from process start to the step runner. run fixes the order of work: the
 * environment is read first, so a bad command line is only reported once both roots are set. Then
 * the log file is created and the command line parsed into pub. Next the input names are checked
 * against the log, the node file is settled, and the banner and summary line are written. Last,
 * the switches are read and the steps run. Every check throws Fatal, which ends the run before any
 * program starts.
 */
#include "startup.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "banner.hpp"
#include "keys.hpp"
#include "quask/checked_io.hpp"
#include "quask/errors.hpp"
#include "quask/file.hpp"
#include "quask/list_read.hpp"
#include "quask/strings.hpp"
#include "quask/work_file.hpp"
#include "task.hpp"

namespace quask::driver {

namespace {

// An unset variable gives an empty string, so unset and blank variables lead to the same message.
std::string env_value(const char* name) {
  const char* v = std::getenv(name);
  return v ? adjustl(v) : std::string();
}

bool blank(const std::string& s) { return trim_both(s).empty(); }

// Creates name when it is missing; an existing file keeps its content.
void touch_keep(const std::string& name) {
  // O_CREAT without O_TRUNC leaves an existing file's bytes in place. A failed open is passed
  // over.
  int fd = ::open(name.c_str(), O_WRONLY | O_CREAT, 0644);
  if (fd >= 0) ::close(fd);
}

}  // namespace

void read_environment(pub& s) {
  s.quask_root = env_value("QUASK_ROOT");
  s.quask_mpi_root = env_value("QUASK_MPI_ROOT");
  s.bin = trim(s.quask_root) + "/bin/";
  if (blank(s.quask_root)) {
    throw Fatal(
        "Please set environment variable QUASK_ROOT: \n"
        "export QUASK_ROOT = the full path of quask.exe ",
        1);
  }
  if (blank(s.quask_mpi_root)) {
    throw Fatal(
        "  Please set environment variable QUASK_MPI_ROOT: \n"
        "  E.g. your mpirun directory is\n"
        "  /home/quaskuser/program/mpich/bin/mpirun\n"
        "  export QUASK_MPI_ROOT=\"/home/quaskuser/program/mpich\" ",
        1);
  }
  s.mpirun = trim(s.quask_mpi_root) + "/bin/mpirun";
}

void error_arguments() {
  touch_keep("quask.err");
  throw Fatal(
      "  Error in quask.exe!\n"
      "  Usages: quask -input quask.inp -nodefile nodefile\n"
      "  Or\n"
      "  Usages: quask -input quask.inp -np 2",
      1);
}

void read_command_line(pub& s, const std::vector<std::string>& args) {
  s.cmd0 = args.empty() ? std::string("quask") : args[0];
  // Arguments are taken in pairs from index 1. An option with no following word gets an empty
  // value, so a lone "-input" leaves finp blank and ends in the usage error. A repeated option
  // overwrites the earlier value, so the last one counts.
  for (std::size_t i = 1; i < args.size(); i += 2) {
    // Option names are matched without regard to case; their values keep their case.
    const std::string opt = trim(string::strlowcase(args[i]));
    const std::string value = i + 1 < args.size() ? args[i + 1] : std::string();
    if (opt == "-input") {
      s.finp = value;
    } else if (opt == "-nodefile") {
      s.fnod = value;
    } else if (opt == "-np") {
      int np = -1;
      if (fortran::read_from(value, np) != fortran::ReadStatus::Ok) {
        throw Fatal(" Error: the value of -np must be an integer process count, got \"" + value +
                        "\"",
                    2, true);
      }
      // Each process is one line of the node file the launcher reads.
      if (np > kMaxProcesses) {
        throw Fatal("  Error: the process count " + trim_both(value) +
                        " after -np is beyond the largest accepted count " +
                        std::to_string(kMaxProcesses) + ", stop!",
                    1);
      }
      s.np = np;
    } else {
      error_arguments();
    }
  }
  if (blank(s.finp)) error_arguments();
  // A count of 0 would leave the launcher without a machine file.
  if (blank(s.fnod) && s.np <= 0) error_arguments();
}

void settle_node_file(pub& s) {
  if (blank(s.fnod)) {
    s.fnod = "nodefile";
    // The default name "nodefile" could be the control file itself, so this is checked before
    // anything is written.
    if (same_file(s.fnod, trim(s.finp))) {
      throw Fatal("  Error: the control file " + trim(s.finp) +
                      " would be replaced by the node file, stop!",
                  1);
    }
    std::string hosts;
    // np is between 1 and kMaxProcesses here, so the file has at most 100000 lines of "localhost".
    for (int i = 0; i < s.np; ++i) hosts += "localhost\n";
    // Written whole and renamed into place: a link named nodefile is
    // replaced, never followed, and two drivers never mix their lines.
    write_file_in_place(s.fnod, hosts);
  } else {
    // A device or FIFO would be counted without end.
    refuse_irregular_input(trim(s.fnod), "node file");
    // The counted lines replace any -np value; this is how a node file takes precedence over -np.
    s.np = file::num_file_lines(trim(s.fnod));
  }
}

// Runs after settle_node_file, so np and fnod show the values actually used (for example
// "-nodefile hosts -np 2" for a two-line hosts file).
std::string log_line(const pub& s) {
  return "  " + trim(s.cmd0) + " -input " + trim(s.finp) + " -nodefile " + trim(s.fnod) +
         " -np " + std::to_string(s.np);
}

int run(const std::vector<std::string>& args) {
  pub s;
  read_environment(s);
  // The log exists from here on; its old content goes with the first write.
  touch_keep(flog);
  read_command_line(s, args);
  // A FIFO or device given as the control file stops the run here, before any node file is
  // written.
  refuse_irregular_input(trim(s.finp), "control file");
  // The trunc open below would wipe either input if it were the log. fnod is still empty when only
  // -np was given, and the empty name is skipped.
  for (const std::string& input : {trim(s.finp), trim(s.fnod)}) {
    if (!input.empty() && same_file(input, flog)) {
      throw Fatal("  Error: " + input + " would be replaced by the log " + flog + ", stop!", 1);
    }
  }
  settle_node_file(s);

  // The log is opened only after every refusal above, so a refused run leaves an older log's
  // content in place.
  std::ofstream log(flog, std::ios::binary | std::ios::trunc);
  print_quask_info(log);
  print_quask_info(std::cout);
  log << log_line(s) << '\n';
  log.flush();
  std::cout.flush();

  // Switches are read after the log is written, so a bad control file still leaves the banner and
  // summary line in the log.
  const keys k = read_keys(s.finp);
  task(s, k);
  close_output(log, flog);
  return 0;
}

}  // namespace quask::driver
