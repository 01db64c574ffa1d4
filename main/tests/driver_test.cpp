// End-to-end tests of the driver: quask runs in a temporary project folder
// with fake programs in a fake installation and a fake MPI launcher; each
// fake records its name and arguments in calls.txt.
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quask/test_support.hpp"

namespace fs = std::filesystem;
namespace ts = quask::test_support;

namespace {

std::string read_file(const fs::path& p) { return ts::read_text(p); }

void write_file(const fs::path& p, const std::string& text) { ts::write_text(p, text); }

// A fake program: records "name [arg]..." and fails when fail.<name> exists.
const char* const fake_program = R"SH(#!/bin/sh
name=$(basename "$0")
{ printf '%s' "$name"; for a in "$@"; do printf ' [%s]' "$a"; done; echo; } >> calls.txt
echo "output of $name"
if [ -e "fail.$name" ]; then exit 3; fi
exit 0
)SH";

// A fake launcher: insists on -machinefile and an existing machine file,
// records the file and its line count, then runs the program once.
const char* const fake_mpirun = R"SH(#!/bin/sh
if [ "$1" != "-machinefile" ]; then echo "fake mpirun: no -machinefile" >&2; exit 9; fi
if [ ! -f "$2" ]; then echo "fake mpirun: no machine file $2" >&2; exit 9; fi
printf 'mpirun [%s] hosts=%s\n' "$2" "$(wc -l < "$2" | tr -d ' ')" >> calls.txt
shift 2
exec "$@"
)SH";

// Every program the driver can start is installed as fake_program by SetUp. fcprog.exe is not in
// this list, so the serial hint appears only where a test writes that program.
const std::vector<std::string> program_names = {
    "vibcouple.exe",  "optkern-mpi.exe", "optshape.exe", "nradkern-mpi.exe",
    "nradshape.exe",  "tripkern-mpi.exe", "tripshape.exe", "fcprog-mpi.exe",
    "transport.exe",  "ct-pairs.exe",    "ct-setup.exe"};

// The last bytes of the banner on standard output; tests split the output at this point to see the
// steps.
const std::string banner_end = "Version 1.0.2\n\n\n";

// status stays -1 when run_with reports that the timeout was reached (see quask).
struct Result {
  int status = -1;
  std::string out;
  std::string err;
  double seconds = 0;
};

class Driver : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, and top and the three paths below depend on
  // top_dir, so this order must be kept.
  ts::TempDir top_dir{"quask-driver"};
  fs::path top{top_dir.path()};
  fs::path root = top / "inst";
  fs::path mpiroot = top / "mpi";
  fs::path work = top / "proj";

  // Each test starts with inst/bin full of fakes, mpi/bin/mpirun and an empty proj folder.
  void SetUp() override {
    fs::create_directories(root / "bin");
    fs::create_directories(mpiroot / "bin");
    fs::create_directories(work);
    for (const auto& p : program_names) ts::write_program(root / "bin" / p, fake_program);
    ts::write_program(mpiroot / "bin" / "mpirun", fake_mpirun);
  }

  // Runs quask in work with args; env holds variables to set (an empty
  // optional unsets one). The run is killed after timeout seconds.
  Result quask(const std::vector<std::string>& args,
               std::map<std::string, std::optional<std::string>> env = {},
               int timeout = 20) {
    // try_emplace keeps a caller's entry, including an empty optional that unsets the variable, so
    // the defaults only fill keys that are absent.
    env.try_emplace("QUASK_ROOT", root.string());
    env.try_emplace("QUASK_MPI_ROOT", mpiroot.string());
    // The driver sees QUASK_EXE as argv[0], which is why the log line begins with it.
    std::vector<std::string> argv = {QUASK_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto start = std::chrono::steady_clock::now();
    const ts::RunResult run = ts::run_with(
        {.dir = work.string(), .timeout_seconds = timeout, .env = std::move(env)}, argv, true);
    Result r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (run.status == -1) ADD_FAILURE() << "quask did not end within " << timeout << " s";
    r.status = run.status;
    r.out = run.out;
    r.err = run.err;
    return r;
  }

  std::string calls() { return read_file(work / "calls.txt"); }
  void control(const std::string& text, const std::string& name = "q.inp") {
    write_file(work / name, text);
  }
  void script(const std::string& name, const std::string& body) {
    fs::create_directories(work / "scr");
    // The prepended line sets name to the script's base name, so a recorded line names its script.
    // The scripts are started through sh, so no execute bit is set.
    write_file(work / "scr" / name, "name=$(basename \"$0\")\n" + body);
  }
};

const std::string usage =
    "  Error in quask.exe!\n"
    "  Usages: quask -input quask.inp -nodefile nodefile\n"
    "  Or\n"
    "  Usages: quask -input quask.inp -np 2\n";

// Without the environment checks, -bogus would be a usage error. Here the work folder stays empty:
// neither the log nor quask.err appears.
TEST_F(Driver, EnvironmentErrorsComeFirstAndCreateNoFile) {
  const std::string root_msg =
      "Please set environment variable QUASK_ROOT: \n"
      "export QUASK_ROOT = the full path of quask.exe \n";
  const std::string mpi_msg =
      "  Please set environment variable QUASK_MPI_ROOT: \n"
      "  E.g. your mpirun directory is\n"
      "  /home/quaskuser/program/mpich/bin/mpirun\n"
      "  export QUASK_MPI_ROOT=\"/home/quaskuser/program/mpich\" \n";
  // Unset and blank values give the same message, and a missing QUASK_ROOT is reported even when
  // QUASK_MPI_ROOT is missing too.
  struct Case {
    std::optional<std::string> root, mpi;
    std::string expected;
  } cases[] = {
      {std::nullopt, "/opt/mpich", root_msg},
      {"   ", "/opt/mpich", root_msg},
      {std::nullopt, std::nullopt, root_msg},
      {"/opt/q", std::nullopt, mpi_msg},
      {"/opt/q", "  ", mpi_msg},
  };
  for (const auto& c : cases) {
    // Even a bad command line is not looked at before the environment.
    Result r = quask({"-bogus"}, {{"QUASK_ROOT", c.root}, {"QUASK_MPI_ROOT", c.mpi}});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.expected);
    EXPECT_TRUE(fs::is_empty(work)) << "a file was created";
  }
}

// Usage errors come after the log is touched, which keeps its old text; quask.err is created empty
// and no node file is written.
TEST_F(Driver, UsageErrorsLeaveQuaskErrAndKeepTheOldLog) {
  write_file(work / "quask.log", "old log\n");
  control("do_spec_tvcf_spec = 1\n", "a.inp");
  const std::vector<std::vector<std::string>> cases = {
      {"-input", "a.inp"},                      // neither node file nor count
      {"-input"},                               // value missing
      {"a.inp", "-np", "2"},                    // value without option
      {"-inptu", "a.inp", "-np", "2"},          // misspelt option
      {"-np", "2"},                             // no control file
      {"-input", "a.inp", "-np", "0"},          // a count of 0 and no node file
      {"-input", "a.inp", "-np", "-3"},
  };
  for (const auto& args : cases) {
    fs::remove(work / "quask.err");
    Result r = quask(args);
    // args[0] labels the failing case.
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.out, usage) << args[0];
    EXPECT_TRUE(fs::exists(work / "quask.err"));
    EXPECT_EQ(fs::file_size(work / "quask.err"), 0u);
    EXPECT_EQ(read_file(work / "quask.log"), "old log\n");
    EXPECT_FALSE(fs::exists(work / "nodefile"));
    EXPECT_FALSE(fs::exists(work / "calls.txt"));
  }
}

// The second case has no word after -np, so the value is empty. Neither case reaches the banner.
TEST_F(Driver, ProcessCountThatIsNoIntegerIsAnError) {
  control("do_spec_tvcf_spec = 1\n", "a.inp");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-input", "a.inp", "-np", "two"},
        std::vector<std::string>{"-input", "a.inp", "-np"}}) {
    Result r = quask(args);
    EXPECT_NE(r.status, 0);
    // Fatal comes before the banner, so "Version" never appears.
    EXPECT_EQ(r.out.find("Version"), std::string::npos);
    EXPECT_FALSE(fs::exists(work / "calls.txt"));
  }
}

// The control file has no do_ line, so the group is empty and no step runs.
TEST_F(Driver, CountWritesNodefileAndTheLogLine) {
  control("&spec_tvcf\n  ftfile = a.ft\n/\n", "A.inp");
  // The old log is longer than the new one. Comparing the whole file below shows that the
  // truncating open left no old tail.
  write_file(work / "quask.log", "old log with more text than the new one\n");
  // Option names in capitals, the control file name keeps its case.
  Result r = quask({"-INPUT", "A.inp", "-Np", "3"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(read_file(work / "nodefile"), "localhost\nlocalhost\nlocalhost\n");
  const std::string log = read_file(work / "quask.log");
  // The same banner on both outputs; nothing else on standard output.
  ASSERT_GE(r.out.size(), banner_end.size());
  EXPECT_EQ(r.out.substr(r.out.size() - banner_end.size()), banner_end);
  // Standard output holds only the banner, so the log is the same bytes followed by the summary
  // line.
  EXPECT_EQ(log, r.out + "  " + std::string(QUASK_EXE) + " -input A.inp -nodefile nodefile -np 3\n");
  // The banner's first line begins with three blanks.
  EXPECT_EQ(r.out.substr(0, 3), "   ");
  EXPECT_FALSE(fs::exists(work / "calls.txt"));
}

// Two lines, the last without a newline, count as 2 and replace the -np 8. The hosts file is left
// unchanged and no nodefile is written.
TEST_F(Driver, NodeFileWinsOverCount) {
  control("", "a.inp");
  write_file(work / "hosts", "node1\nnode2");  // last line without newline
  Result r = quask({"-input", "a.inp", "-nodefile", "hosts", "-np", "8"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(read_file(work / "quask.log").find(" -input a.inp -nodefile hosts -np 2\n"),
            std::string::npos);
  EXPECT_EQ(read_file(work / "hosts"), "node1\nnode2");
  EXPECT_FALSE(fs::exists(work / "nodefile"));
}

// Leading blanks of both roots are dropped, which the full echoed launcher command below checks.
TEST_F(Driver, LeadingBlanksOfTheRootsAreDropped) {
  control("do_spec_tvcf_ft = 1\n");
  Result r = quask({"-input", "q.inp", "-np", "1"},
                   {{"QUASK_ROOT", std::string("  ").append(root.string())},
                    {"QUASK_MPI_ROOT", std::string(" ").append(mpiroot.string())}});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("\n    " + mpiroot.string() + "/bin/mpirun -machinefile nodefile " +
                       root.string() + "/bin/optkern-mpi.exe q.inp\n"),
            std::string::npos)
      << r.out;
  // The fake launcher records the machine file with its line count, then starts the program in its
  // own place.
  EXPECT_EQ(calls(), "mpirun [nodefile] hosts=1\noptkern-mpi.exe [q.inp]\n");
}

// second.inp selects only isc_spec, so the single tripshape call shows that the later -input was
// used.
TEST_F(Driver, LaterOptionWins) {
  control("do_spec_tvcf_spec = 1\n", "first.inp");
  control("do_isc_tvcf_spec = 1\n", "second.inp");
  Result r = quask({"-input", "first.inp", "-np", "1", "-input", "second.inp"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(calls(), "tripshape.exe [second.inp]\n");
}

// A missing node file gets past the regularity check and fails when its lines are counted. The log
// exists but was never written to, so its size is 0.
TEST_F(Driver, UnreadableNodeFileStopsBeforeAnything) {
  control("do_spec_tvcf_spec = 1\n", "a.inp");
  Result r = quask({"-input", "a.inp", "-nodefile", "nohosts"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, " Error in opening file in function num_file_lines, stop!\n");
  EXPECT_EQ(fs::file_size(work / "quask.log"), 0u);
  EXPECT_FALSE(fs::exists(work / "calls.txt"));
}

// A process count beyond any machine would have the driver write a node
// file of gigabytes; a node file or control file that is a device or FIFO
// would be read without end. Each is refused before anything runs.
TEST_F(Driver, ProcessCountBoundAndIrregularInputs) {
  control("do_spec_tvcf_spec = 1\n", "a.inp");
  // The FIFO serves both as a node file and as a control file in the cases below.
  ASSERT_EQ(::mkfifo((work / "fifo").c_str(), 0600), 0);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // 2147483647 is the largest int, so it parses and is refused only by the bound; 100001 is one
  // past the bound.
  const Case cases[] = {
      {{"-input", "a.inp", "-np", "2147483647"}, "beyond the largest accepted count 100000"},
      {{"-input", "a.inp", "-np", "100001"}, "beyond the largest accepted count 100000"},
      {{"-input", "a.inp", "-nodefile", "/dev/zero"}, "the node file /dev/zero is not a regular file"},
      {{"-input", "a.inp", "-nodefile", "fifo"}, "the node file fifo is not a regular file"},
      {{"-input", "fifo", "-np", "1"}, "the control file fifo is not a regular file"},
  };
  for (const Case& c : cases) {
    Result r = quask(c.args);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(work / "nodefile"));
    EXPECT_FALSE(fs::exists(work / "calls.txt"));
  }
  // a node file reached through a link named nodefile is not written through
  write_file(work / "hosts.keep", "node1\n");
  // After the run the link is replaced by a regular two-line file, and its former target keeps its
  // single line.
  fs::create_symlink("hosts.keep", work / "nodefile");
  Result r = quask({"-input", "a.inp", "-np", "2"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(read_file(work / "hosts.keep"), "node1\n");
  EXPECT_EQ(read_file(work / "nodefile"), "localhost\nlocalhost\n");
}

// Nothing in the driver creates the control file; touch_keep is only applied to the log and
// quask.err.
TEST_F(Driver, MissingControlFileIsRefusedAndNotCreated) {
  Result r = quask({"-input", "none.inp", "-np", "2"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("none.inp"), std::string::npos);
  EXPECT_FALSE(fs::exists(work / "none.inp"));
}

// "nodefile" is caught by the check in settle_node_file and "quask.log" by the check in run; both
// leave the control file's text intact.
TEST_F(Driver, OutputsNeverReplaceTheControlFile) {
  for (const std::string name : {"nodefile", "quask.log"}) {
    control("do_spec_tvcf_spec = 1\n", name);
    Result r = quask({"-input", name, "-np", "2"});
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_EQ(read_file(work / name), "do_spec_tvcf_spec = 1\n") << name;
    EXPECT_FALSE(fs::exists(work / "calls.txt"));
    fs::remove(work / name);
  }
}

TEST_F(Driver, ProgramStepsRunInTableOrderWithEchoedCommands) {
  // Mixed case, indentation, two switches on one line, values other than 1,
  // a comment after a value, a later assignment overriding an earlier one,
  // program sections passed over.
  control(
      "&spec_tvcf\n"
      "  dsfile = do_not_read.dat\n"
      "/\n"
      "   DO_SPEC_TVCF_SPEC = 1\n"
      "do_transport = 1, do_spec_tvcf_ft = 1\n"
      "do_vibcouple = 1\n"
      "do_ic_tvcf_ft = 1\n"
      "do_ic_tvcf_spec = 2\n"
      "do_isc_tvcf_ft = -1\n"
      "do_isc_tvcf_spec = 1   ! rates from the ISC F(t)\n"
      "do_spec_sums = 0\n"
      "do_spec_sums = 1\n"
      "do_vibcouple = 0\n");
  Result r = quask({"-input", "q.inp", "-np", "2"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  const std::string bin = root.string() + "/bin/";
  const std::string mpirun = mpiroot.string() + "/bin/mpirun -machinefile nodefile ";
  // The expected calls follow table order. vibcouple is off because its last assignment is 0,
  // ic_spec=2 and isc_ft=-1 are passed over, isc_spec ignores the trailing comment, and transport
  // runs last. Each parallel step's launcher line shows two hosts.
  EXPECT_EQ(calls(),
            "mpirun [nodefile] hosts=2\n"
            "optkern-mpi.exe [q.inp]\n"
            "optshape.exe [q.inp]\n"
            "mpirun [nodefile] hosts=2\n"
            "nradkern-mpi.exe [q.inp]\n"
            "tripshape.exe [q.inp]\n"
            "mpirun [nodefile] hosts=2\n"
            "fcprog-mpi.exe [q.inp]\n"
            "transport.exe [q.inp]\n");
  // steps is everything printed after the banner.
  const std::string steps = r.out.substr(r.out.find(banner_end) + banner_end.size());
  EXPECT_EQ(steps,
            "  Do spec_ft calculation\n"
            "    " + mpirun + bin + "optkern-mpi.exe q.inp\n"
            "output of optkern-mpi.exe\n"
            "  Normal terminated for spec_ft calculation!\n\n"
            "  Do spec_spec calculation\n"
            "    " + bin + "optshape.exe q.inp\n"
            "output of optshape.exe\n"
            "  Normal terminated for spec_spec calculation!\n\n"
            "  Do ic_ft calculation\n"
            "    " + mpirun + bin + "nradkern-mpi.exe q.inp\n"
            "output of nradkern-mpi.exe\n"
            "  Normal terminated for ic_ft calculation!\n\n"
            "  Do isc_spec calculation\n"
            "    " + bin + "tripshape.exe q.inp\n"
            "output of tripshape.exe\n"
            "  Normal terminated for isc_spec calculation!\n\n"
            "  Do spec_sum calculation\n"
            "    " + mpirun + bin + "fcprog-mpi.exe q.inp\n"
            "output of fcprog-mpi.exe\n"
            "  Normal terminated for spec_sums calculation!\n\n"
            "  Do transport calculation\n"
            "    " + bin + "transport.exe q.inp\n"
            "output of transport.exe\n"
            "  Normal terminated for transport calculation!\n\n");
}

// The file fail.<name> makes that fake exit 3. In each case the failing step is the last that
// runs: ic_ft, or spec_spec, is never called.
TEST_F(Driver, FailingStepEndsTheRunWithStatusOne) {
  struct Case {
    std::string fail, control, expected_calls, error_line;
  } cases[] = {
      {"optshape.exe", "do_spec_tvcf_spec = 1\ndo_ic_tvcf_ft = 1\n", "optshape.exe [q.inp]\n",
       "  Error terminated for spec_spec calculation!\n"},
      {"optkern-mpi.exe", "do_spec_tvcf_ft = 1\ndo_spec_tvcf_spec = 1\n",
       "mpirun [nodefile] hosts=1\noptkern-mpi.exe [q.inp]\n",
       "  Error terminated for spec_ft calculation!\n"},
  };
  for (const auto& c : cases) {
    fs::remove(work / "calls.txt");
    control(c.control);
    write_file(work / ("fail." + c.fail), "");
    Result r = quask({"-input", "q.inp", "-np", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(calls(), c.expected_calls);
    ASSERT_GE(r.out.size(), c.error_line.size());
    // The error line is the last output of the run.
    EXPECT_EQ(r.out.substr(r.out.size() - c.error_line.size()), c.error_line);
    fs::remove(work / ("fail." + c.fail));
  }
}

TEST_F(Driver, ProgramKilledBySignalOrMissingCountsAsFailure) {
  // The program kills itself with SIGKILL before recording, so calls.txt stays absent; dying by
  // signal counts as a failure, and isc_spec never runs.
  ts::write_program(root / "bin" / "optshape.exe", "#!/bin/sh\nkill -9 $$\n");
  control("do_spec_tvcf_spec = 1\ndo_isc_tvcf_spec = 1\n");
  Result r = quask({"-input", "q.inp", "-np", "1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("  Error terminated for spec_spec calculation!"), std::string::npos);
  EXPECT_FALSE(fs::exists(work / "calls.txt"));

}

// A step whose program is missing, not executable or a folder stops with
// one line naming the program before the launcher starts.
TEST_F(Driver, MissingProgramIsNamedBeforeTheLauncherStarts) {
  const fs::path bin = root / "bin";
  struct Case {
    std::string what, control, program;
    std::function<void()> spoil;
    std::string tail;
  } cases[] = {
      {"missing serial program", "do_spec_tvcf_spec = 1\n", "optshape.exe",
       [&] { fs::remove(bin / "optshape.exe"); }, ", stop!"},
      {"program not executable", "do_spec_tvcf_ft = 1\n", "optkern-mpi.exe",
       [&] {
         fs::permissions(bin / "optkern-mpi.exe", fs::perms::owner_exec | fs::perms::group_exec |
                                                       fs::perms::others_exec,
                         fs::perm_options::remove);
       },
       ", stop!"},
      {"folder in its place", "do_isc_tvcf_ft = 1\n", "tripkern-mpi.exe",
       [&] {
         fs::remove(bin / "tripkern-mpi.exe");
         fs::create_directory(bin / "tripkern-mpi.exe");
       },
       ", stop!"},
      {"parallel sums without the serial program", "do_spec_sums = 1\n", "fcprog-mpi.exe",
       [&] { fs::remove(bin / "fcprog-mpi.exe"); }, ", stop!"},
      {"parallel sums beside the serial program", "do_spec_sums = 1\n", "fcprog-mpi.exe",
       [&] {
         fs::remove(bin / "fcprog-mpi.exe");
         ts::write_program(bin / "fcprog.exe", fake_program);
       },
       "; the serial fcprog.exe is installed and can be run by hand: " + (bin / "fcprog.exe").string() +
           " q.inp, stop!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // bin is rebuilt for every case, so each spoil starts from a full installation.
    fs::remove_all(bin);
    fs::create_directories(bin);
    for (const auto& p : program_names) ts::write_program(bin / p, fake_program);
    fs::remove(work / "calls.txt");
    c.spoil();
    // do_transport is added as a later step that must not run once the check fails.
    control(c.control + "do_transport = 1\n");
    Result r = quask({"-input", "q.inp", "-np", "1"});
    EXPECT_EQ(r.status, 1);
    const std::string line = "  Error: the program " + (bin / c.program).string() +
                             " is not installed or cannot be run" + c.tail + "\n";
    ASSERT_GE(r.out.size(), line.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - line.size()), line);
    // Neither the launcher nor any later step ran; nothing else was said.
    EXPECT_FALSE(fs::exists(work / "calls.txt")) << c.what;
    EXPECT_EQ(r.out.find("Error terminated"), std::string::npos);
    EXPECT_EQ(r.err, "");
  }
}

// do_nothing is no field of keys. The group is left in .tmp and no step runs.
TEST_F(Driver, UnknownSwitchStopsBeforeAnyStepAndLeavesTmp) {
  control("do_spec_tvcf_spec = 1\ndo_nothing = 1\n");
  Result r = quask({"-input", "q.inp", "-np", "1"});
  EXPECT_NE(r.status, 0);
  EXPECT_FALSE(fs::exists(work / "calls.txt"));
  EXPECT_TRUE(fs::exists(work / ".tmp"));

  fs::remove(work / ".tmp");
  // A value that is no integer is also refused, before any step.
  control("do_spec_tvcf_spec = yes\n");
  r = quask({"-input", "q.inp", "-np", "1"});
  EXPECT_NE(r.status, 0);
  EXPECT_FALSE(fs::exists(work / "calls.txt"));
}

// Blanks and semicolons in the file names reach each program as a single argument. No shell runs
// them, so neither touch is carried out, and the fakes record each name within one pair of
// brackets.
TEST_F(Driver, NamesWithShellCharactersReachTheProgramAsOneArgument) {
  const std::string name = "a b;touch PWNED";
  control("do_spec_tvcf_spec = 1\ndo_spec_tvcf_ft = 1\n", name);
  write_file(work / "my hosts;touch PWNED2", "localhost\n");
  Result r = quask({"-input", name, "-nodefile", "my hosts;touch PWNED2"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_FALSE(fs::exists(work / "PWNED"));
  EXPECT_FALSE(fs::exists(work / "PWNED2"));
  EXPECT_EQ(calls(),
            "mpirun [my hosts;touch PWNED2] hosts=1\n"
            "optkern-mpi.exe [a b;touch PWNED]\n"
            "optshape.exe [a b;touch PWNED]\n");
}

TEST_F(Driver, PreparationFilesJobsAndScripts) {
  // ct-setup writes a few of the files it would write; the rest is missing.
  ts::write_program(root / "bin" / "ct-setup.exe",
                    std::string(fake_program).replace(
                        std::string(fake_program).find("exit 0"), 6,
                        "for f in re-mol1-neutral.com re-mol1-anion.pbs re-ef-cation.com dir-a.inp "
                        "t-qsub.sh drovan.pbs; do echo \"$f\" > \"$f\"; done\n"
                        "echo 'echo prepared > prepared.txt' > prepare.sh\nexit 5"));
  control("do_prepare_calculation = 1\ndo_submit_transfer_integral_calculation = 1\n");
  Result r = quask({"-input", "q.inp", "-np", "2"});
  // t-qsub.sh as written by the fake ct-setup has no content to run.
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // Only the two preparation programs are recorded; the script run for t-qsub.sh records nothing.
  EXPECT_EQ(calls(), "ct-pairs.exe [q.inp]\nct-setup.exe [q.inp]\n");
  EXPECT_NE(r.out.find("  Do Prepare calculation\n    " + root.string() +
                       "/bin/ct-pairs.exe q.inp\noutput of ct-pairs.exe\n    " + root.string() +
                       "/bin/ct-setup.exe q.inp\n"),
            std::string::npos);
  // The preparation step has no end line, so "terminated" never appears.
  EXPECT_EQ(r.out.find("terminated"), std::string::npos);
  EXPECT_EQ(read_file(work / "RE" / "re-mol1-neutral.com"), "re-mol1-neutral.com\n");
  EXPECT_TRUE(fs::exists(work / "RE" / "re-mol1-anion.pbs"));
  EXPECT_TRUE(fs::exists(work / "RE-EF" / "re-ef-cation.com"));
  EXPECT_EQ(read_file(work / "RE-EF" / "dir-a.inp"), "dir-a.inp\n");
  EXPECT_TRUE(fs::exists(work / "dir-a.inp"));  // copied, not moved
  EXPECT_TRUE(fs::exists(work / "RE-EF" / "dir-b.inp"));
  // dir-b.inp was never written in the root, yet an empty one appears in RE-EF.
  EXPECT_EQ(fs::file_size(work / "RE-EF" / "dir-b.inp"), 0u);
  // prepare.sh ran in the project root before it was moved into scr/.
  EXPECT_EQ(read_file(work / "prepared.txt"), "prepared\n");
  for (const char* f : {"prepare.sh", "t-qsub.sh", "drovan.pbs"}) {
    EXPECT_TRUE(fs::exists(work / "scr" / f)) << f;
    EXPECT_FALSE(fs::exists(work / f)) << f;
  }
  EXPECT_FALSE(fs::exists(work / "re-mol1-neutral.com"));
}

TEST_F(Driver, ScriptStepsPassTheirArgumentsAndRefuseAMissingScript) {
  const std::string record =
      "{ printf '%s' \"$name\"; for a in \"$@\"; do printf ' [%s]' \"$a\"; done; echo; } "
      ">> calls.txt\n";
  for (const char* s : {"t-qsub.sh", "re-qsub.sh", "exp-re.sh", "mc-track.sh", "rw-mobility.sh",
                        "drift_mobility.sh"}) {
    script(s, record);
  }
  // The control lines come in another order than the run; drift_mobility.sh, listed first, is
  // recorded last.
  control(
      "do_calculate_drift_mobilities_me_td = 1\n"
      "do_submit_transfer_integral_calculation = 1\n"
      "do_submit_reorganization_energy_re_calculation = 1\n"
      "do_analyze_reorganization_energy_vibcouple = 1\n"
      "do_run_monte_carlo_simulation = 1\n"
      "do_calculate_rw_mobilities_td = 1\n");
  write_file(work / "hosts file", "n1\n");
  Result r = quask({"-input", "q.inp", "-nodefile", "hosts file"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  const std::string root_arg = " [" + root.string() + "]";
  // The submitting scripts and mc-track get the node file and root, exp-re gets only the root, and
  // the last two get nothing. "hosts file" arrives as one word.
  EXPECT_EQ(calls(), "t-qsub.sh [hosts file]" + root_arg + "\n" +
                         "re-qsub.sh [hosts file]" + root_arg + "\n" +
                         "exp-re.sh" + root_arg + "\n" +
                         "mc-track.sh [hosts file]" + root_arg + "\n" +
                         "rw-mobility.sh\n" + "drift_mobility.sh\n");
  EXPECT_NE(r.out.find("  Do Submit transfer integral calculation\n  Do Submit reorganization "
                       "energy RE calculation\n"),
            std::string::npos);
  // With no marker file the next step follows at once.
  EXPECT_LT(r.seconds, 3.0);

  // A missing stage script ends the run before the step's scripts run.
  fs::remove(work / "calls.txt");
  // exp-inf.sh was never written, while rw-mobility.sh from above is still in scr/. The missing
  // calls.txt shows the run stopped before the later step.
  control("do_collect_transfer_integrals = 1\ndo_calculate_rw_mobilities_td = 1\n");
  r = quask({"-input", "q.inp", "-np", "1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("scr/exp-inf.sh"), std::string::npos);
  EXPECT_FALSE(fs::exists(work / "calls.txt"));
}

TEST_F(Driver, WaitsForMarkerFilesOnly) {
  // The first script leaves a marker that a background job removes after
  // two seconds, and files whose names merely contain "running".
  script("exp-inf.sh",
         "touch running.x not_running.txt running_not.txt\nmkdir -p running.dir\n"
         "(sleep 2; rm -f running.x) > /dev/null 2>&1 &\n");
  // exp-re.sh starts only after running.x is gone, which takes about two seconds, hence the bound
  // on seconds below.
  script("exp-re.sh", "if [ -e running.x ]; then echo early > calls.txt; else echo after > calls.txt; fi\n");
  control("do_collect_transfer_integrals = 1\ndo_analyze_reorganization_energy_vibcouple = 1\n");
  Result r = quask({"-input", "q.inp", "-np", "1"}, {}, 15);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(calls(), "after\n");
  EXPECT_GE(r.seconds, 1.9);
  // Only the marker is removed; not_running.txt stays, as do the other two names that merely
  // contain "running".
  EXPECT_TRUE(fs::exists(work / "not_running.txt"));
}

TEST_F(Driver, RandomWalkMobilityStepWaitsOnceAfterItsThirdScript) {
  // The first script also fails: a script's status never ends the run.
  script("ct-axismob.sh",
         "touch running.a\n(sleep 1; rm -f running.a) > /dev/null 2>&1 &\nexit 4\n");
  // ct-msdmob.sh runs while running.a still exists, since no wait comes between the scripts of one
  // step.
  script("ct-msdmob.sh", "if [ -e running.a ]; then echo no-wait >> calls.txt; fi\n");
  script("exp-mob.sh", "echo exp-mob >> calls.txt\n");
  // The next step starts only after the wait, so it finds no marker.
  script("mc-prepare-temp.sh", "if [ ! -e running.a ]; then echo waited >> calls.txt; fi\n");
  control("do_calculate_random_walk_mobilities = 1\ndo_run_mc_simulation_temperature_dependence = 1\n");
  Result r = quask({"-input", "q.inp", "-np", "1"}, {}, 15);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(calls(), "no-wait\nexp-mob\nwaited\n");
}

// With no do_ line the group reads cleanly: the output ends with the banner and no .tmp is left.
TEST_F(Driver, NoSwitchRunsNothingAndSucceeds) {
  control("# nothing selected\n&spec_tvcf\n  dsfile = x\n/\n");
  Result r = quask({"-input", "q.inp", "-np", "1"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(r.out.size() - banner_end.size()), banner_end);
  EXPECT_FALSE(fs::exists(work / "calls.txt"));
  EXPECT_FALSE(fs::exists(work / ".tmp"));
}

// The bundled example: its inputs are what the generator writes, and its
// control file selects the two optical, the IC and the two ISC steps.
TEST_F(Driver, ExampleInputsComeFromTheGeneratorAndSelectFiveSteps) {
  // QUASK_EXAMPLE_DIR holds the bundled example, and the generator must write the same bytes for
  // its three data files.
  const fs::path example = QUASK_EXAMPLE_DIR;
  const fs::path generated = top / "generated";
  fs::create_directories(generated);
  const ts::RunResult made =
      ts::run_with({.timeout_seconds = 60}, {QUASK_EXAMPLE_GENERATOR, generated.string()});
  ASSERT_EQ(made.status, 0) << made.out;
  for (const char* f : {"coupling.dat", "dipole.dat", "nacme.dat"}) {
    EXPECT_EQ(read_file(generated / f), read_file(example / f)) << f;
  }

  fs::copy_file(example / "quask.inp", work / "quask.inp");
  Result r = quask({"-input", "quask.inp", "-np", "2"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // The launcher is called with two hosts before each of the three parallel programs.
  EXPECT_EQ(calls(),
            "mpirun [nodefile] hosts=2\n"
            "optkern-mpi.exe [quask.inp]\n"
            "optshape.exe [quask.inp]\n"
            "mpirun [nodefile] hosts=2\n"
            "nradkern-mpi.exe [quask.inp]\n"
            "mpirun [nodefile] hosts=2\n"
            "tripkern-mpi.exe [quask.inp]\n"
            "tripshape.exe [quask.inp]\n");
}

// The example through the driver with the suite's own programs and the
// MPICH launcher, on a shorter time grid so that it takes seconds.
TEST_F(Driver, ExampleRunsWithTheRealProgramsUnderTheLauncher) {
  // QUASK_REAL_PROGRAMS is read as "name=path" items separated by '|'. Items without '=' or with a
  // path that does not exist are dropped, and the test is skipped if any needed program is absent.
  std::map<std::string, std::string> real;
  std::string list = QUASK_REAL_PROGRAMS;
  for (std::size_t start = 0; start < list.size();) {
    std::size_t end = list.find('|', start);
    if (end == std::string::npos) end = list.size();
    const std::string item = list.substr(start, end - start);
    const std::size_t eq = item.find('=');
    if (eq != std::string::npos && fs::exists(item.substr(eq + 1))) {
      real[item.substr(0, eq)] = item.substr(eq + 1);
    }
    start = end + 1;
  }
  const std::vector<std::string> needed = {"optkern-mpi.exe", "optshape.exe", "nradkern-mpi.exe",
                                           "tripkern-mpi.exe", "tripshape.exe"};
  for (const auto& n : needed) {
    if (!real.count(n)) GTEST_SKIP() << n << " is not built";
  }
  // QUASK_MPI_ROOT=/usr below makes the driver start /usr/bin/mpirun.
  if (!fs::exists("/usr/bin/mpirun")) GTEST_SKIP() << "no MPI launcher in /usr/bin";
  for (const auto& [name, path] : real) {
    fs::remove(root / "bin" / name);
    // Links replace the fakes; the driver's runnable check follows them to the real programs.
    fs::create_symlink(path, root / "bin" / name);
  }

  const fs::path example = QUASK_EXAMPLE_DIR;
  for (const char* f : {"coupling.dat", "dipole.dat", "nacme.dat"}) {
    fs::copy_file(example / f, work / f);
  }
  std::string inp = read_file(example / "quask.inp");
  // Every occurrence is replaced: tmax drops from 1000 to 100 fs and dt rises from 0.5 to 1 fs, so
  // 2000 time steps become 100. The replaced lengths are 20 and 17 characters.
  for (std::size_t at; (at = inp.find("tmax     = 1000.0 fs")) != std::string::npos;) {
    inp.replace(at, 20, "tmax     = 100.0 fs");
  }
  for (std::size_t at; (at = inp.find("dt       = 0.5 fs")) != std::string::npos;) {
    inp.replace(at, 17, "dt       = 1.0 fs");
  }
  write_file(work / "quask.inp", inp);

  Result r = quask({"-input", "quask.inp", "-np", "2"}, {{"QUASK_MPI_ROOT", "/usr"}}, 300);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  for (const char* step : {"spec_ft", "spec_spec", "ic_ft", "isc_ft", "isc_spec"}) {
    EXPECT_NE(r.out.find(std::string("  Normal terminated for ") + step + " calculation!"),
              std::string::npos)
        << step;
  }
  // The F(t) files must begin with their header; the spectra must not be empty.
  EXPECT_EQ(read_file(work / "spec.tvcf.ft.dat").substr(0, 10), "#F(t) file");
  EXPECT_EQ(read_file(work / "isc.tvcf.ft.dat").substr(0, 10), "#F(t) file");
  EXPECT_TRUE(fs::exists(work / "ic.tvcf.ft.dat"));
  EXPECT_GT(fs::file_size(work / "spec.tvcf.spec.dat"), 0u);
  EXPECT_GT(fs::file_size(work / "isc.tvcf.spec.dat"), 0u);
  EXPECT_NE(read_file(work / "spec.tvcf.log").find("radiative rate (total): "),
            std::string::npos);
  EXPECT_NE(read_file(work / "isc.tvcf.log").find("Intersystem crossing Ead is"),
            std::string::npos);
}

}  // namespace
