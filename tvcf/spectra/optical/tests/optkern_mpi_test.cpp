// optkern-mpi under the real launcher: the same files as optkern for any
// process count, and a fatal input error that ends the whole job.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "quask/coupling_fixture.hpp"

namespace fx = quask::testing;

namespace {

// Launches np ranks of optkern-mpi through the MPI launcher, with output to out, within 120
// seconds.
int mpirun(int np, const std::string& control, const std::string& out) {
  return fx::run_to_file({QUASK_MPIEXEC, "-np", std::to_string(np), QUASK_OPTKERN_MPI_EXE, control},
                         out, {.timeout_seconds = 120});
}

// The serial run's F(t) file and log are the reference; each MPI run must rewrite both byte for
// byte.
void compare_with_serial(const std::vector<std::string>& extra, int nt) {
  fx::ScratchDir dir;
  fx::CouplingModel m = fx::make_model(5, 300.0, 2500.0, 8.0, 0.3);
  // The second state gets its own frequencies.
  m.freq2 = {320.0, 900.0, 1400.0, 2000.0, 2450.0};
  fx::write_coupling_file("model.dat", m);
  const double mu[3] = {0.4, 0.3, 0.1};
  fx::write_dipole_file("dip.dat", mu,
                        {{0.01, 0, 0}, {0, 0.02, 0}, {0, 0, 0.03}, {0.01, 0.01, 0}, {0, 0.01, 0.01}});
  std::vector<std::string> keys = {"dsfile = model.dat", "ftfile = ft.dat",  "logfile = run.log",
                                   "temp = 250",         "dt = 1 fs",        "edma = 1.1",
                                   "edme = 0.9",         "tmax = " + std::to_string(nt) + " fs"};
  keys.insert(keys.end(), extra.begin(), extra.end());
  fx::write_text("run.inp", fx::spec_section(keys));
  ASSERT_EQ(fx::run_to_file({QUASK_OPTKERN_EXE, "run.inp"}, "serial.out", {.timeout_seconds = 120}),
            0)
      << fx::read_text("serial.out");
  const std::string ft = fx::read_text("ft.dat");
  const std::string log = fx::read_text("run.log");
  ASSERT_FALSE(ft.empty());
  // the conversion report heads the log, byte for byte (the same for every count)
  const std::string start = quask::test_support::conversion_report_start(keys);
  EXPECT_EQ(log.substr(0, start.size()), start);
  // Under a split of the time points 0..nt, np = nt + 2 leaves some rank with an empty block.
  for (int np : {1, 2, 3, nt + 2}) {
    SCOPED_TRACE(np);
    // Removing both files first means a match can only come from the MPI run.
    std::remove("ft.dat");
    std::remove("run.log");
    ASSERT_EQ(mpirun(np, "run.inp", "mpi.out"), 0) << fx::read_text("mpi.out");
    EXPECT_EQ(fx::read_text("ft.dat"), ft);
    EXPECT_EQ(fx::read_text("run.log"), log);
  }
}

}  // namespace

TEST(OptkernMpi, SameFilesAsTheSerialProgramForAnyProcessCount) {
  compare_with_serial({}, 6);
}

// With herz the dipole sets are broadcast too; nt = 5 keeps the run short.
TEST(OptkernMpi, SameFilesWithHerzbergTellerTermsAndSameFrequencies) {
  compare_with_serial({"herz = .true.", "ddplfile = dip.dat", "samefreq = .true.", "sd_type = 3"}, 5);
}

TEST(OptkernMpi, FatalInputErrorEndsTheWholeJob) {
  fx::ScratchDir dir;
  // The coupling file has no BEGIN_OUTPUT_1 marker, so reading it fails with the message checked
  // below.
  fx::write_text("broken.dat", "      9 num of modes\n  nothing else\n");
  fx::write_text("run.inp", fx::spec_section({"dsfile = broken.dat", "ftfile = ft.dat",
                                              "temp = 300", "tmax = 10", "dt = 1"}));
  const int status = fx::run_to_file({QUASK_MPIEXEC, "-np", "3", QUASK_OPTKERN_MPI_EXE, "run.inp"}, "mpi.out",
                                      {.timeout_seconds = 30});
  // A status of -1 is what the test reads as the job not ending within 30 seconds; the fatal error
  // must stop all three ranks.
  EXPECT_NE(status, -1) << "the job did not end";
  EXPECT_NE(status, 0);
  EXPECT_NE(fx::read_text("mpi.out").find("Can not find 'BEGIN_OUTPUT_1' in dushin file!"),
            std::string::npos)
      << fx::read_text("mpi.out");
  // The failed job may leave no F(t) file.
  EXPECT_FALSE(std::ifstream("ft.dat").good());
}
