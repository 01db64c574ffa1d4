// tripkern-mpi under the real MPI launcher: the same F(t) file and log as
// tripkern for any number of processes, and no process left waiting when
// rank 0 refuses the input.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "quask/coupling_fixture.hpp"
#include "tripkern_support.hpp"

namespace {

using namespace tripkern_test;

// The launcher and executable paths come from the build. np sets the number of ranks.
std::vector<std::string> mpi_command(int np) {
  return {QUASK_MPIEXEC, "-n", std::to_string(np), QUASK_TRIPKERN_MPI_EXE, "control.inp"};
}

// The launcher runs under a time limit so that a hanging job fails the test
// instead of blocking it.
RunResult run_job(const TempDir& dir, int np) { return run_in(dir.path(), mpi_command(np), false, 120); }

// Every directory gets the same model and dipole file, so the serial and MPI outputs can be
// compared byte for byte. The extra keys follow the common ones.
void write_inputs(const TempDir& dir, const std::vector<std::string>& extra) {
  const quask::testing::CouplingModel m =
      quask::testing::make_model(4, 450.0, 1650.0, 12.0, 0.35);
  quask::testing::write_coupling_file(dir.file("coupling.dat"), m);
  const double mu[3] = {0.5, 1.5, 0.0};
  quask::testing::write_dipole_file(
      dir.file("dipole.dat"), mu,
      {{0.3, 0.1, 0.0}, {0.0, -0.2, 0.4}, {0.5, 0.0, 0.1}, {0.0, 0.25, -0.3}});
  std::vector<std::string> keys = {"dsfile = coupling.dat", "ftfile = isc.ft",
                                   "logfile = isc.log", "temp = 300", "tmin = 0", "dt = 20"};
  keys.insert(keys.end(), extra.begin(), extra.end());
  quask::testing::write_text(dir.file("control.inp"), isc_section(keys));
}

// Each case lists the process counts it is run with. The last case has a very short time grid.
TEST(TripkernMpi, SameFilesAsTheSerialProgramForAnyNumberOfProcesses) {
  struct Case {
    const char* label;
    std::vector<std::string> keys;
    std::vector<int> procs;
  };
  const std::vector<Case> cases = {
      {"Franck-Condon", {"tmax = 400", "ntype = 4"}, {1, 2, 3}},
      {"Herzberg-Teller, samefreq",
       {"tmax = 400", "ntype = 1", "herz = .true.", "ddplfile = dipole.dat",
        "samefreq = .true.", "scalemode = 2", "freqscale = 0.95"},
       {1, 2, 3}},
      {"more processes than points", {"tmax = 20"}, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir serial;
    write_inputs(serial, c.keys);
    // The serial program produces the reference files for each case once.
    const RunResult one = run_in(serial.path(), {QUASK_TRIPKERN_EXE, "control.inp"});
    ASSERT_EQ(one.status, 0) << one.out;
    const std::string ft = quask::testing::read_text(serial.file("isc.ft"));
    const std::string log = quask::testing::read_text(serial.file("isc.log"));
    for (int np : c.procs) {
      SCOPED_TRACE(np);
      TempDir dir;
      write_inputs(dir, c.keys);
      const RunResult job = run_job(dir, np);
      ASSERT_EQ(job.status, 0) << job.out;
      // The job must print nothing, so no rank may add warnings or messages.
      EXPECT_EQ(job.out, "");
      EXPECT_EQ(quask::testing::read_text(dir.file("isc.ft")), ft);
      EXPECT_EQ(quask::testing::read_text(dir.file("isc.log")), log);
    }
  }
}

// ntype = 7 fails the settings check on rank 0 while the other ranks are already waiting.
TEST(TripkernMpi, InputErrorOnRankZeroEndsTheWholeJob) {
  TempDir dir;
  write_inputs(dir, {"tmax = 100", "ntype = 7"});
  const RunResult job = run_job(dir, 3);
  EXPECT_NE(job.status, 0);
  // 124 is the status that the time-limited launcher reports for a job that did not end.
  EXPECT_NE(job.status, 124) << "the job hung";
  EXPECT_NE(job.out.find("ntype"), std::string::npos) << job.out;
  // The check fails before the log is opened, so no F(t) file may exist.
  EXPECT_FALSE(std::ifstream(dir.file("isc.ft")).good());
}

}  // namespace
