// ct-drift-setup and ct-drift-setup-tscan: common.txt from config.txt,
// charge.inp, SSYS.dat and (scan) temp.inp.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "drift_fixture.hpp"
#include "quask/test_support.hpp"

namespace dt = quask::drift::testing;
namespace ts = quask::test_support;

namespace {

const char* const config =
    "vector_a 5.0 0.0 0.0\n"
    "vector_b 0.0 5.0 0.0\n"
    "vector_c 0.0 0.0 5.0\n"
    "super-cell 4 4 2\n"
    "mol_limit 0\n"
    "maxt 20000\n"
    "temp 300\n"
    "sta 1\n"
    "efstr 1.0e6\n"
    "density 1.0e-3\n"
    "iterlimit 5000\n"
    "converge 1.0e-8\n"
    "frequency 10\n";

void write_inputs() {
  ts::write_text("config.txt", config);
  ts::write_text("charge.inp", "e\n");
  // Only the first line of SSYS.dat is read, for the counts total 100, maxnuc 2 and maxnei 14; the
  // second line checks that the rest of the file is ignored.
  ts::write_text("SSYS.dat", "   100     2    14\n   more lines that are not read\n");
}

// The exact common.txt expected from the config above. density 1.0e-3 becomes c0, iterlimit
// becomes timeforiter, frequency sets both datarate and modrate, and converge and efstr are
// written in E format. Only the temperature text, the tag from charge.inp, sta and the super-cell
// differ between cases.
std::string common_text(const std::string& temperature, int tag, const std::string& sta = "1",
                        const std::string& sc = "4,4,2") {
  return "integer,parameter::total=100\n"
         "integer,parameter::maxnuc=2\n"
         "integer,parameter::maxnei=14\n"
         "integer,dimension(3),parameter::sc=(/" + sc + "/)\n"
         "real(8),parameter::c0=0.100E-02\n"
         "real(8),parameter::T=" + temperature + "\n"
         "integer,parameter::tag=" + std::to_string(tag) + "\n"
         "integer,parameter::sta=" + sta + "\n"
         "integer,parameter::timeforiter=5000\n"
         "integer,parameter::datarate=10\n"
         "integer,parameter::modrate=10\n"
         "real(8),parameter::converge=0.100E-07\n"
         "real(8),parameter::maxt=20000\n"
         "real(8),parameter::EFstr=0.100E+07\n"
         "integer::i,j,k,i2,j2,k2,l,m,n,l2,m2,n2\n"
         "real(8)::x,y,z,dx,dy,dz,len\n"
         "integer::flagi\n"
         "real(8)::flagd,flagd2\n"
         "character(len=99)::flagc\n"
         "integer::is\n"
         "real(8)::sec,hour\n"
         "real(8),parameter::elec=1.602176D-19\n"
         "real(8),parameter::pii=3.1415926535898\n"
         "real(8),parameter::kb=1.38066D-23\n"
         "real(8),parameter::kbT=kb*T/(elec*27.2114)\n"
         "real(8),parameter::hbar=1.0\n"
         "real(8),parameter::LC=1D-10\t\t!the unit in LATT.dat is angstrom\n"
         "type index\n"
         "\tinteger::num\n"
         "\tinteger,dimension(maxnuc)::ser\n"
         "end type\n"
         "type field\n"
         "\treal(8)::amp\n"
         "\treal(8)::x,y,z\n"
         "end type\n"
         "type particle\n"
         "\tinteger::kin\n"
         "\tinteger::i,j,k\n"
         "\treal(8)::x,y,z\n"
         "\tinteger::nnei\n"
         "\tinteger,dimension(maxnei)::snei\n"
         "\treal(8),dimension(maxnei)::hopout,hopin\n"
         "\treal(8),dimension(maxnei)::dnx,dny,dnz\n"
         "\treal(8)::ene\n"
         "\treal(8)::den\n"
         "end type\n";
}

}  // namespace

TEST(DriftSetup, WritesTheParameterText) {
  ts::ScratchDir dir;
  write_inputs();
  // A common.txt left over from before must be replaced whole, not appended to.
  ts::write_text("common.txt", "an older text\n");
  const ts::RunResult r = ts::run_in(dir.path(), {dt::setup_exe()});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(ts::read_text("common.txt"), common_text("300.", 0));
}

// Although config.txt still says temp 300, the scan program writes T=250 from temp.inp and ignores
// the unit word after the number. charge.inp "h" gives tag 1.
TEST(DriftSetup, ScanTakesItsTemperatureFromTempInpAlone) {
  ts::ScratchDir dir;
  write_inputs();
  ts::write_text("charge.inp", "h\n");
  ts::write_text("temp.inp", "250 K\n");
  const ts::RunResult r = ts::run_in(dir.path(), {dt::setup_tscan_exe()});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(ts::read_text("common.txt"), common_text("250.", 1));
}

// The setup programs match a key against the start of the line, case-insensitively. "start_temp
// 100" therefore sets sta to 100, and "Temperature 400" sets T. A line with leading blanks matches
// no key. The appended lines come after the originals, so they win, and a negative super-cell
// entry is copied through without a check.
TEST(DriftSetup, KeysMatchTheBeginningOfTheLine) {
  ts::ScratchDir dir;
  write_inputs();
  ts::write_text("config.txt", std::string(config) +
                                   "start_temp 100\n"   // begins with sta
                                   "Temperature 400\n"  // begins with temp
                                   "  maxt 7\n"         // leading blanks: no key
                                   "SUPER-CELL 4 4 -2\n");
  const ts::RunResult r = ts::run_in(dir.path(), {dt::setup_exe()});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(ts::read_text("common.txt"), common_text("400.", 0, "100", "4,4,-2"));
}

TEST(DriftSetup, RefusalsLeaveNoCommonText) {
  // Each case chooses the program with scan and breaks the inputs with change. A null out skips
  // the standard-output check, while err is always compared.
  struct Refusal {
    const char* what;
    bool scan;
    std::function<void()> change;
    const char* out;  // on standard output
    const char* err;  // on standard error
  };
  const Refusal refusals[] = {
      {"no config.txt", false, [] { std::remove("config.txt"); }, "***** CONFIG.TXT NOT FOUND *****\n", ""},
      {"no charge.inp", false, [] { std::remove("charge.inp"); }, "***** CHARGE.INP NOT FOUND *****\n", ""},
      {"carrier word", false, [] { ts::write_text("charge.inp", "electron\n"); }, "",
       "STOP ***** Warning: chargetype is not correctly set *****\n"
       " Valid values of the carrier of charge.inp: e, h\n"},
      {"no temp.inp", true, [] {}, "***** TEMP.INP NOT FOUND *****\n", ""},
      {"no SSYS.dat", false, [] { std::remove("SSYS.dat"); }, "***** SSYS.DAT NOT FOUND *****\n", ""},
      {"letters in SSYS.dat", false, [] { ts::write_text("SSYS.dat", "   10a     2    14\n"); },
       " Error: the first line of SSYS.dat does not hold three integers in columns 1-18\n", ""},
      {"integer maxt with a point", false,
       [] { ts::write_text("config.txt", std::string(config) + "maxt 1.5\n"); }, nullptr, ""},
      {"field of 0", false, [] { ts::write_text("config.txt", std::string(config) + "efstr 0\n"); },
       " Error: key efstr of config.txt must be a number above 0 (the field strength, V/m); it is 0\n", ""},
      {"no density", false,
       [] {
         // The density line is cut out by its length, so config.txt lacks the key altogether.
         std::string text = config;
         text.erase(text.find("density"), std::string("density 1.0e-3\n").size());
         ts::write_text("config.txt", text);
       },
       " Error: key density is not set in config.txt\n", ""},
      {"maxt 0", false, [] { ts::write_text("config.txt", std::string(config) + "maxt 0\n"); },
       " Error: key maxt of config.txt must be a number above 0 (the time limit of the rate integral); it is 0\n",
       ""},
      {"NaN temperature", false, [] { ts::write_text("config.txt", std::string(config) + "temp NaN\n"); },
       " Error: key temp of config.txt (line 14) is not a finite number\n", ""},
      {"overflowed convergence threshold", false,
       [] { ts::write_text("config.txt", std::string(config) + "converge 1e999\n"); },
       " Error: key converge of config.txt (line 14) is not a finite number\n", ""},
      {"negative scan temperature", true, [] { ts::write_text("temp.inp", "-5 K\n"); },
       " Error: the temperature of temp.inp must be a number above 0 K; it is -5.0000000000000000\n", ""},
  };
  // Each case gets a fresh scratch folder with the full inputs written again before its change.
  for (const Refusal& f : refusals) {
    ts::ScratchDir dir;
    write_inputs();
    f.change();
    // The snapshot is taken before the stale common.txt is written. The final comparison then
    // requires both that common.txt is gone and that every other file is as it was.
    auto inputs = ts::regular_files(dir.path());
    ts::write_text("common.txt", "an older text\n");
    const ts::RunResult r = ts::run_in(dir.path(), {f.scan ? dt::setup_tscan_exe() : dt::setup_exe()}, true);
    EXPECT_NE(r.status, 0) << f.what;
    if (f.out) {
      EXPECT_EQ(r.out, f.out) << f.what;
    }
    EXPECT_EQ(r.err, f.err) << f.what;
    // The earlier text is gone: a later step cannot take it for this run's.
    EXPECT_FALSE(ts::exists("common.txt")) << f.what;
    EXPECT_EQ(ts::regular_files(dir.path()), inputs) << f.what;
  }
}

// common.txt is a symbolic link to an input. Writing through it would overwrite config.txt or
// SSYS.dat, so the run must stop, and the list of regular files must stay the same as before.
TEST(DriftSetup, CommonTextLinkedToAnInputIsRefused) {
  for (const char* input : {"config.txt", "SSYS.dat"}) {
    ts::ScratchDir dir;
    write_inputs();
    const auto inputs = ts::regular_files(dir.path());
    ASSERT_EQ(::symlink(input, "common.txt"), 0);
    const ts::RunResult r = ts::run_in(dir.path(), {dt::setup_exe()});
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.out, std::string(" Error: the output common.txt is the input ") + input +
                         "; give the output another name\n");
    EXPECT_EQ(ts::regular_files(dir.path()), inputs);
  }
}
