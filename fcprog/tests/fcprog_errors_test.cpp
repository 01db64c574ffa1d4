// fcprog refusals and stops: message and exit status of each.
#include <gtest/gtest.h>

#include "fcprog_job.hpp"

using namespace fcprog_test;

TEST(FcprogErrors, RefusedSettingsAndStops) {
  struct Case {
    const char* keys;
    const char* message;  // expected on standard output
  };
  const Case cases[] = {
      {"  blocksize = 0", "blocksize"},
      {"  maxvib = -1", "maxvib"},
      {"  dw = 0", "dw"},
      {"  dw = -10 cm-1", "dw"},
      {"  degauss = -1.0", "degauss"},
      {"  fwhm = 0", "Gaussian width"},
      {"  degauss = 10 cm-1\n  fwhm = 0", "fwhm"},
      {"  seps = 100\n  freqeps = 1",
       "  cal_nmode = 0. Please change parameter to make cal_nmode > 0\n  Stop!\n"},
      {"  ead = 1 ev\n  fc_eps_emi = 1",
       " Error! Two few states to calculate.\n Please decrease FC_eps_* (*: abs, emi, ic).\n Stop!\n"},
      {"  ead = -1 ev", "Two few states to calculate."},
      {"  flog = ctl.inp", "would replace"},
      {"  flog = vib.dat", "would replace"},
      {"  flog = spec.sums.abs.dat", "would be replaced"},
      {"  flog = .input.convert", "conversion report"},
      {"  dsfile = nothing.dat", "nothing.dat"},
      {"  freqscale = -2", "freqscale must be a positive number"},
      {"  freqscale = 0", "freqscale must be a positive number"},
      {"  dsfile = '/dev/zero'", "the coupling file (dsfile) /dev/zero is not a regular file"},
      {"  fwhm = 400 cm^-1", "unknown unit word \"cm^-1\""},
      {"  ead = 1e400", "not a finite number"},
      // finite as read, beyond the range of numbers in the cm-1 of the log
      {"  ead = 1e308",
       " Error! ead = 1e+308 hartree is beyond the range of numbers once converted to cm-1.\n"},
      {"  ead = -1e308", " Error! ead = -1e+308 hartree is beyond"},
      {"  ead = 1e305 ev", " Error! ead = 3.67493087731558e+303 hartree"},
      {"  flog = '/dev/full'", "writing the file /dev/full failed"},
  };
  for (const Case& c : cases) {
    FcprogJob job;
    job.prepare(std::string("  ead = 2 ev\n") + c.keys);
    const RunResult r = job.run();
    EXPECT_EQ(r.status, 1) << c.keys << "\n" << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.keys << "\n" << r.out;
    EXPECT_FALSE(job.dir.exists("spec.sums.emi.dat")) << c.keys;
    EXPECT_EQ(job.dir.read("ctl.inp"), job.control) << "control file changed";
  }
}

TEST(FcprogErrors, LogMayTakeTheNameOfAResultFileThatTheRunDoesNotWrite) {
  struct Case {
    const char* keys;
    const char* log;
  };
  const Case cases[] = {
      {"  if_cal_ic = .false.\n  flog = spec.sums.ic.dat", "spec.sums.ic.dat"},
      {"  if_cal_ic = .false.\n  flog = spec.sums.ic.dirac.dat", "spec.sums.ic.dirac.dat"},
      {"  test = .true.\n  flog = spec.sums.spec.dat", "spec.sums.spec.dat"},
      {"  test = .true.\n  flog = spec.sums.emi.dat", "spec.sums.emi.dat"},
  };
  for (const Case& c : cases) {
    FcprogJob job;
    job.prepare(std::string("  ead = 2 ev\n") + c.keys);
    const RunResult r = job.run();
    EXPECT_EQ(r.status, 0) << c.keys << "\n" << r.out;
    EXPECT_NE(job.dir.read(c.log).find("Begin Time"), std::string::npos) << c.keys;
  }
}

// An emission pass without states (e00 <= 0, or every quantum cut by
// fc_eps_emi) timed with print_time: zero states are timed and the run then
// stops as without the timing, its log complete.
TEST(FcprogErrors, TimingAnEmissionPassWithoutStates) {
  const double d = displacement_for(1.0, 1000.0);
  const std::vector<FixtureMode> two_modes = {mode(1000.0, d, 1000.0, d), mode(1500.0, d, 1500.0, d),
                                              mode(700.0, 0.0, 700.0, 0.0)};
  struct Case {
    const char* keys;
    int status;
    const char* log_end;  // last line of the log
  };
  const Case cases[] = {
      {"  ead = -1000 cm-1\n  print_time = .true.", 1, ""},
      {"  ead = 2 ev\n  fc_eps_emi = 1\n  print_time = .true.", 1, ""},
      {"  ead = -1000 cm-1\n  print_time = .true.\n  test = .true.", 0, "  End testing, stop!"},
  };
  for (const Case& c : cases) {
    FcprogJob job;
    job.prepare(c.keys, two_modes);
    const RunResult r = job.run();
    EXPECT_EQ(r.status, c.status) << c.keys << "\n" << r.out;
    const auto log = job.lines("log");
    ASSERT_FALSE(log.empty()) << c.keys;
    EXPECT_NE(job.dir.read("log").find("  Test         0 point cost"), std::string::npos)
        << c.keys << "\n" << job.dir.read("log");
    if (c.status == 0) {
      EXPECT_EQ(log.back(), c.log_end) << c.keys;
    } else {
      EXPECT_NE(r.out.find(" Error! Two few states to calculate."), std::string::npos) << r.out;
    }
  }
}

// A value of letters only reaches the key group as text, which a logical
// key refuses (T, true); any other value is read as a Fortran logical: a
// point optional, then T or F, the rest ignored (t1, .true.).
TEST(FcprogErrors, LogicalKeysTakeLettersOnlyValuesAsText) {
  struct Case {
    const char* value;
    bool accepted;
  };
  const Case cases[] = {{"t1", true},     {".true.", true}, {".t", true},   {"T", false},
                        {"true", false},  {"Txyz", false},  {"'T'", false}, {"1", false}};
  for (const Case& c : cases) {
    FcprogJob job;
    job.prepare(std::string("  ead = 2 ev\n  test = ") + c.value);
    const RunResult r = job.run();
    if (c.accepted) {
      EXPECT_EQ(r.status, 0) << c.value << "\n" << r.out;
      const auto log = job.lines("log");
      ASSERT_FALSE(log.empty()) << c.value;
      EXPECT_EQ(log.back(), "  End testing, stop!") << c.value;
      continue;
    }
    EXPECT_NE(r.status, 0) << c.value;
    EXPECT_NE(r.out.find(" Error: key test takes a logical value such as .true. or .false., "
                         "found \"" + std::string(c.value) + "\""),
              std::string::npos)
        << c.value << "\n" << r.out;
    EXPECT_FALSE(job.dir.exists("log")) << c.value;
  }
  // f0 is false: the whole run is made
  FcprogJob job;
  job.prepare("  ead = 2 ev\n  test = f0");
  ASSERT_EQ(job.run().status, 0);
  EXPECT_TRUE(job.dir.exists("spec.sums.emi.dat"));
}

TEST(FcprogErrors, NoModeSelectedAlsoGoesToTheLog) {
  FcprogJob job;
  job.prepare("  seps = 100\n  freqeps = 1");
  ASSERT_EQ(job.run().status, 1);
  const auto log = job.lines("log");
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "  cal_nmode = 0. Please change parameter to make cal_nmode > 0");
  EXPECT_EQ(log.back(), "  Stop!");
}

TEST(FcprogErrors, BadInputFilesAndKeys) {
  {  // no argument, missing control file
    FcprogJob job;
    EXPECT_NE(job.run({}).status, 0);
    const RunResult r = job.run({"absent.inp"});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("absent.inp"), std::string::npos) << r.out;
    EXPECT_FALSE(job.dir.exists("absent.inp"));
  }
  {  // a key that the section does not know
    FcprogJob job;
    job.prepare("  no_such_key = 3");
    EXPECT_NE(job.run().status, 0);
  }
  {  // a coupling file without its mode table
    FcprogJob job;
    job.prepare("");
    job.dir.write("vib.dat", "BEGIN_BASIC_INFO\n 3\n");
    const RunResult r = job.run();
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("BEGIN_OUTPUT_1"), std::string::npos) << r.out;
  }
  {  // a mode record that is not a number
    FcprogJob job;
    job.prepare("");
    std::string text = coupling_file_text(poisson_modes());
    text.replace(text.find("1.5000000000000000E+03"), 22, "1.5x00000000000000E+03");
    job.dir.write("vib.dat", text);
    EXPECT_NE(job.run().status, 0);
  }
}

TEST(FcprogErrors, PassArraysBeyondTheMachinesMemoryAreRefused) {
  // Four strongly displaced modes keeping all 1001 absorption quanta:
  // about 1e12 states, far beyond any machine's memory.
  FcprogJob job;
  const double d = displacement_for(500.0, 1000.0);
  std::vector<FixtureMode> modes(4, mode(1000, d, 1000, d));
  modes.push_back(mode(800, 0, 800, 0));
  modes.push_back(mode(900, 0, 900, 0));
  job.prepare("  maxvib = 1000\n  ead = 1 ev", modes);
  const RunResult r = job.run();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "  insufficient virtual memory, myid =    0, ierr =  1 . STOP!\n");
}
