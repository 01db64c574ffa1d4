// ct-jumpfreq and ct-jumpfreq-tscan on small synthetic systems.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "quask/test_support.hpp"

namespace ts = quask::test_support;

namespace {

// Multiplies a temperature in K to give kT in the same energy unit that mev and cm1 convert into.
// The Marcus check below allows only 1e-9 relative error, so these four constants have to agree
// with the program's own to about that precision.
constexpr double kb = 3.1677375952e-6;
constexpr double mev = 3.675e-5;
constexpr double cm1 = 4.556e-6;
constexpr double au_s = 2.4189e-17;

// A unit cell of `ntypes` molecule types, each with the same couplings;
// one mode table for both carriers.
struct RateSystem {
  // Each RateSystem owns a fresh temporary directory. The program runs inside it, so every input
  // it reads and every output it writes is a file of dir.
  ts::TempDir dir{"quask-jumpfreq"};

  // Writes one complete input set: config.txt, SYS.dat, the same mode table as NM-e.dat and
  // NM-h.dat, and a VLnn/VHnn coupling file per type. The default modes carry 300 + 400 = 700 cm-1
  // of reorganization energy, which the Marcus test uses. No ELnn/EHnn files are written here;
  // tests that need energy differences add them.
  explicit RateSystem(const std::string& config, int ntypes = 1,
                      const std::string& couplings = "2\n 10.5 meV\n -3.2 meV\n",
                      const std::string& modes = "2 Frequency(cm-1) Lambda S\n 1200.0 300.0 0.25\n"
                                                 " 800.0 400.0 0.5\n") {
    dir.write("config.txt", config);
    std::string count = std::to_string(ntypes);
    // Right-justifies the count in three columns, e.g. 4 gives "  4" and so "MOLECULE  4"; 12
    // gives " 12".
    count.insert(0, 3 - count.size(), ' ');
    dir.write("SYS.dat", "MOLECULE" + count + "\nMAXNEI  2\n \n");
    dir.write("NM-e.dat", modes);
    dir.write("NM-h.dat", modes);
    for (int i = 1; i <= ntypes; ++i) {
      std::string nn = std::to_string(i);
      // Type numbers are two digits, so type 3 reads VL03.dat and VH03.dat, and type 12 reads
      // VL12.dat.
      if (i < 10) nn.insert(0, 1, '0');
      dir.write("VL" + nn + ".dat", couplings);
      dir.write("VH" + nn + ".dat", couplings);
    }
  }
  // Runs ct-jumpfreq by default; the scan tests pass CT_JUMPFREQ_TSCAN_EXE instead.
  ts::RunResult run(const char* exe = CT_JUMPFREQ_EXE) const {
    return ts::run_in(dir.path(), {exe}, true);
  }
  std::vector<std::string> lines(const std::string& name) const {
    return ts::read_lines(dir.file(name));
  }
};

// The rate (1/s) of a record.
double rate_of(const std::string& record) { return std::stod(ts::words(record).at(2)); }

// Keys in extra come after the defaults, so passing "maxt 12000" puts a second maxt line into
// config.txt.
std::string config(const std::string& ratetype, const std::string& charge = "a",
                   const std::string& extra = "") {
  return "temp 300\nmaxt 40000\nratetype " + ratetype + "\nchargetype " + charge + "\n" + extra;
}

}  // namespace

// Three couplings, the last zero, each paired with the energy difference on the same record of
// EL01.dat. The expected rate is V^2 sqrt(pi/(lambda kT)) exp(-(lambda + dE)^2 / (4 lambda kT)),
// divided by au_s to give 1/s.
TEST(Jumpfreq, MarcusRatesFollowTheClosedForm) {
  RateSystem sys(config("marcus", "e"), 1, "3\n 10.5 meV\n -3.2 meV\n 0.0\n");
  sys.dir.write("EL01.dat", "3\n 40.0\n -25.0\n 0\n");
  const ts::RunResult r = sys.run();
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<std::string> w = sys.lines("WL01.dat");
  ASSERT_EQ(w.size(), 3u);
  // lambda is the sum of the Lambda column of the mode table, 300 + 400 cm-1.
  const long double lam = (300.0L + 400.0L) * cm1;
  const long double kt = static_cast<long double>(kb) * 300.0L;
  const double v[] = {10.5, -3.2};
  const double de[] = {40.0, -25.0};
  for (int i = 0; i < 2; ++i) {
    const long double vv = v[i] * static_cast<long double>(mev);
    const long double d = de[i] * static_cast<long double>(mev);
    // The expectation is tied to the truncated value 3.1415926. Full pi would change k by about
    // 8.5e-9 relative, which is beyond the 1e-9 tolerance.
    const long double k = vv * vv * std::sqrt(3.1415926L / (lam * kt)) *
                          std::exp(-(lam + d) * (lam + d) / (4.0L * lam * kt)) / au_s;
    EXPECT_NEAR(rate_of(w[i]), static_cast<double>(k), 1.0e-9 * static_cast<double>(k)) << w[i];
  }
  // A zero coupling: a zero rate and an unbounded hopping time.
  EXPECT_EQ(w[2], "    0.0000 meV   0.0000000000E+000 1/s            Infinity ns");
  // Record layout: a 10-wide value and " meV", a 20-wide rate and " 1/s", a 20-wide hopping time
  // and " ns". That is 10+4+20+4+20+3 = 61 characters. rate_of takes word 2 because the unit "meV"
  // is word 1.
  EXPECT_EQ(w[0].size(), 61u);
  // The rate file is the rate lines of standard output.
  const std::vector<std::string> out = ts::split_lines(r.out);
  // The header, with its blank lines and exact spelling, must appear in standard output character
  // for character.
  EXPECT_NE(r.out.find("\n\n***** Writting WL01.dat:\n\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" Total reorganization energy is 86.7825"), std::string::npos) << r.out;
  // The last three lines of standard output must be identical to the three records of WL01.dat.
  EXPECT_EQ(std::vector<std::string>(out.end() - 3, out.end()), w);
  // No integrand is sampled for Marcus rates.
  EXPECT_EQ(sys.lines("funL.dat").size(), 1u);
  // chargetype e computes electrons only, so no hole rate file is created.
  EXPECT_FALSE(sys.dir.exists("WH01.dat"));
}

// kT at 300 K is about 208 cm-1, roughly ten times the 20 cm-1 mode. S = 80 gives S times the
// frequency = 1600 cm-1, the same lambda the Marcus run sees. Agreement within 0.5% is expected.
TEST(Jumpfreq, QuantumRateOfOneSoftModeApproachesMarcus) {
  // One 20 cm-1 mode carrying 1600 cm-1: hbar w << kT, the classical limit.
  const std::string mode = "1\n 20.0 1600.0 80.0\n";
  RateSystem quantum(config("quantu", "e", "maxt 12000\n"), 1, "1\n 5.0\n", mode);
  RateSystem classical(config("marcus", "e"), 1, "1\n 5.0\n", mode);
  // Both runs see the same single record, a -30 meV energy difference.
  for (RateSystem* s : {&quantum, &classical}) s->dir.write("EL01.dat", "1\n -30.0\n");
  ASSERT_EQ(quantum.run().status, 0);
  ASSERT_EQ(classical.run().status, 0);
  const double kq = rate_of(quantum.lines("WL01.dat").at(0));
  const double km = rate_of(classical.lines("WL01.dat").at(0));
  EXPECT_NEAR(kq / km, 1.0, 5e-3);
}

// Equal couplings on both records, with energy differences of opposite sign, for electrons and
// holes alike. Each file then holds one uphill and one downhill rate for the same pair.
TEST(Jumpfreq, GoldenRuleRatesObeyDetailedBalance) {
  const double x = 30.0;  // meV
  for (const char* type : {"quantu", "egelst"}) {
    RateSystem sys(config(type), 1, "2\n 8.0\n 8.0\n");
    sys.dir.write("EL01.dat", "2\n 30.0\n -30.0\n");
    sys.dir.write("EH01.dat", "2\n 30.0\n -30.0\n");
    const ts::RunResult r = sys.run();
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // kT = 3.1677e-6 * 300 = 9.50e-4 and 30 meV = 1.10e-3, so the ratio expected is exp(-1.160),
    // about 0.313.
    const double boltzmann = std::exp(-x * mev / (kb * 300.0));
    for (const char* file : {"WL01.dat", "WH01.dat"}) {
      const std::vector<std::string> w = sys.lines(file);
      // Electrons: line 1 is uphill; holes take the negated value, line 2.
      const bool electron = file[1] == 'L';
      const double up = rate_of(w[electron ? 0 : 1]);
      const double down = rate_of(w[electron ? 1 : 0]);
      EXPECT_GT(down, up);
      // The golden-rule rates must reproduce the Boltzmann ratio to 2e-9 relative, not merely
      // roughly.
      EXPECT_NEAR(up / down, boltzmann, 2e-9 * boltzmann) << type << " " << file;
    }
  }
}

// chargetype h samples only the hole integrand. maxt is 40000 and the config's default couplings
// are used.
TEST(Jumpfreq, SamplingFileHoldsHalfTheIntegrandUpToMaxt) {
  RateSystem sys(config("quantu", "h"));
  ASSERT_EQ(sys.run().status, 0);
  const std::vector<std::string> f = sys.lines("funH.dat");
  // 1000 samples on a grid of maxt/1000 = 40, from t = 40 to t = 40000. By t = maxt the value is
  // printed as an exact zero.
  ASSERT_EQ(f.size(), 1000u);
  EXPECT_EQ(f[0].substr(0, 20), "       40.0000000000");
  EXPECT_EQ(f[999], "    40000.0000000000   0.0000000000E+000");
  // Near t = 0 the integrand is about 2V^2 = 2 (V = 1 hartree), so half is 1.
  EXPECT_NEAR(std::stod(ts::words(f[0])[1]), 1.0, 0.05);
  // No electron sampling or rate file is written when only holes are asked for.
  EXPECT_FALSE(sys.dir.exists("funL.dat"));
  EXPECT_FALSE(sys.dir.exists("WL01.dat"));
}

// Keys match whatever their case and despite leading blanks, but only as whole words. "temperature
// 77" and "temp=100" are neither echoed nor taken as temp. Every recognised key is echoed, in file
// order and repeats included.
TEST(Jumpfreq, KeysEchoAsTypedAndAreWholeWords) {
  RateSystem sys(
      "  TEMP 250\ntemperature 77\ntemp=100\nMaxT 40000\nmaxt 12345678\nratetype quantum\n"
      "chargetype e\nmol_limit 1000\nmol_limit 1\ntemp 1200\n");
  const ts::RunResult r = sys.run();
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<std::string> out = ts::split_lines(r.out);
  ASSERT_GE(out.size(), 7u);
  // Each echo is the key as typed followed by the value in its fixed field.
  EXPECT_EQ(out[0], "TEMP          250.0000");
  EXPECT_EQ(out[1], "MaxT            40000.");
  // A value too wide for its field prints as asterisks. maxt 12345678 does not fit, and neither
  // does mol_limit 1000 in a three-wide field or temp 1200, which needs 9 characters where
  // 250.0000 takes 8.
  EXPECT_EQ(out[2], "maxt          ********");
  // ratetype is echoed as its first six letters, so "quantum" is taken as "quantu".
  EXPECT_EQ(out[3], "ratetype        quantu");
  EXPECT_EQ(out[4], "chargetype           e       ");
  EXPECT_EQ(out[5], "mol_limit          ***");
  EXPECT_EQ(out[6], "mol_limit            1");
  EXPECT_EQ(out[7], "temp          ********");
}

// With four types, mol_limit 2 writes WL01 and WL02 only.
TEST(Jumpfreq, MolLimitSelectsTheTypes) {
  {
    RateSystem sys(config("marcus", "e", "mol_limit 2\n"), 4);
    ASSERT_EQ(sys.run().status, 0);
    EXPECT_TRUE(sys.dir.exists("WL02.dat"));
    EXPECT_FALSE(sys.dir.exists("WL03.dat"));
  }
  {
    // mol_limit 5 asks for a type beyond SYS.dat. Types are processed in order, so WL04.dat is
    // written before VL05.dat is found missing and the run fails.
    RateSystem sys(config("marcus", "e", "mol_limit 5\n"), 4);
    const ts::RunResult r = sys.run();
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("***** V.DAT NOT FOUND *****"), std::string::npos);
    EXPECT_TRUE(sys.dir.exists("WL04.dat"));
  }
  {
    // A negative limit processes no type, yet the run still succeeds.
    RateSystem sys(config("marcus", "e", "mol_limit -1\n"), 2);
    ASSERT_EQ(sys.run().status, 0);
    EXPECT_FALSE(sys.dir.exists("WL01.dat"));
  }
}

// Each case must exit nonzero, put the expected text on either stream, and leave neither rate
// file. These cases show several things: ratetype matches case ("Marcus" is refused), chargetype
// accepts only exact values, maxt is demanded only by golden-rule types, a negative lambda is
// refused as a zero total, a zero frequency is refused for egelst, a maxt too short for the
// integrand to decay stops the run, and "MOLECULE  0" counts as a missing SYS.dat.
TEST(Jumpfreq, RefusalsWriteNoRateFile) {
  struct Case {
    std::string config;
    std::string expect;  // on standard output or standard error
    void (*prepare)(ts::TempDir&);
  };
  const std::vector<Case> cases = {
      {"temp 300\nmaxt 1000\nratetype Marcus\nchargetype e\n",
       "STOP ***** RATETYPE IS NOT VALID *****", nullptr},
      {"temp 300\nratetype marcus\nchargetype E\n",
       "STOP ***** Warning: chargetype is not correctly set *****", nullptr},
      {"temp 300\nratetype marcus\nchargetype electrons\n",
       "STOP ***** Warning: chargetype is not correctly set *****", nullptr},
      {"maxt 1000\nratetype marcus\nchargetype e\n", "key temp is not set", nullptr},
      {"temp 300\nratetype quantu\nchargetype e\n", "key maxt is not set", nullptr},
      {"temp 300\nmaxt 1000\nchargetype e\n", "key ratetype is not set", nullptr},
      {"temp 300\nmaxt 1000\nratetype quantu\n", "key chargetype is not set", nullptr},
      {"temp 0\nratetype marcus\nchargetype e\n", "must be above 0 K", nullptr},
      {"temp -5\nmaxt 1000\nratetype egelst\nchargetype e\n", "must be above 0 K", nullptr},
      {"temp 300\nratetype marcus\nchargetype e\n", "total reorganization energy of NM-e.dat is 0",
       [](ts::TempDir& d) { d.write("NM-e.dat", "1\n 100.0 -5.0 0.1\n"); }},
      {"temp 300\nmaxt 1000\nratetype egelst\nchargetype e\n", "a mode frequency must be positive",
       [](ts::TempDir& d) { d.write("NM-e.dat", "2\n 100.0 5.0 0.1\n 0.0 1.0 0.2\n"); }},
      {"temp 300\nmaxt 100\nratetype quantu\nchargetype e\n",
       "STOP ***** DIVERGENT AT FUNL! INCREASE MAXT! *****", nullptr},
      {"temp 300\nmaxt 1000\nratetype quantu\nchargetype h\n", "***** NM.DAT NOT FOUND *****",
       [](ts::TempDir& d) { std::remove(d.file("NM-h.dat").c_str()); }},
      {"temp 300\nratetype marcus\nchargetype e\n", "***** SYS.DAT NOT FOUND *****",
       [](ts::TempDir& d) { d.write("SYS.dat", "MOLECULE  0\n"); }},
      {"temp 300\nratetype marcus\nchargetype e\n", "***** SYS.DAT NOT FOUND *****",
       [](ts::TempDir& d) { std::remove(d.file("SYS.dat").c_str()); }},
      {"temp 300\nratetype marcus\nchargetype e\n", "***** V.DAT NOT FOUND *****",
       [](ts::TempDir& d) { std::remove(d.file("VL01.dat").c_str()); }},
      {"temp 300\nratetype marcus\nchargetype e\n", "EL01.dat ends before",
       [](ts::TempDir& d) { d.write("EL01.dat", "2\n 1.0\n"); }},
      {"temp 300\nratetype marcus\nchargetype e\n", "cannot read a transfer integral",
       [](ts::TempDir& d) { d.write("VL01.dat", "2\n abc meV\n 1.0\n"); }},
  };
  // A fresh directory per case, so one case's files never leak into the next.
  for (const Case& c : cases) {
    RateSystem sys(c.config);
    if (c.prepare) c.prepare(sys.dir);
    const ts::RunResult r = sys.run();
    EXPECT_NE(r.status, 0) << c.config;
    if (!c.expect.empty()) {
      EXPECT_NE((r.out + r.err).find(c.expect), std::string::npos) << c.config << r.out << r.err;
    }
    EXPECT_FALSE(sys.dir.exists("WL01.dat")) << c.config;
    EXPECT_FALSE(sys.dir.exists("WH01.dat")) << c.config;
  }
  // The messages of a stop go to standard error after the key's echo.
  RateSystem sys("ratetype quanta\n");
  // "quanta" fails although "quantum" passes, because only its first six letters are compared. The
  // key's echo goes to standard output and the stop text goes to standard error.
  const ts::RunResult r = sys.run();
  EXPECT_EQ(r.out, "ratetype        quanta\n");
  EXPECT_EQ(r.err,
            "STOP ***** RATETYPE IS NOT VALID *****\n"
            " Valid values of ratetype (its first six letters, lower case): marcus, quantu, egelst\n");
  // Without config.txt, the only output is this one line on standard output.
  RateSystem none("x");
  std::remove(none.dir.file("config.txt").c_str());
  EXPECT_EQ(none.run().out, "***** CONFIG.TXT NOT FOUND *****\n");
}

// config.txt says 500 K, but the scan takes its temperature from the first line of temp.inp, so
// 300 K.
TEST(JumpfreqTscan, TakesTheTemperatureOfItsFolder) {
  const std::string cfg = "temp 500\nmaxt 40000\nratetype marcus\nchargetype e\n";
  RateSystem scan(cfg);
  scan.dir.write("temp.inp", "300 K\n500 K\n");
  scan.dir.write("EL01.dat", "2\n 40.0\n -40.0\n");
  const ts::RunResult r = scan.run(CT_JUMPFREQ_TSCAN_EXE);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // The scan does not echo the temp key of config.txt.
  EXPECT_EQ(r.out.find("temp "), std::string::npos);
  // Marcus rates of a scan leave the energy difference out: they are those
  // of ct-jumpfreq at 300 K without energy differences.
  RateSystem plain("temp 300\nratetype marcus\nchargetype e\n");
  ASSERT_EQ(plain.run().status, 0);
  EXPECT_EQ(scan.lines("WL01.dat"), plain.lines("WL01.dat"));

  // Golden-rule rates do use the energy differences, like ct-jumpfreq.
  for (const char* type : {"quantu", "egelst"}) {
    // a is ct-jumpfreq at the config's 300 K; b is the scan with "  300 K", leading blanks
    // included. Only EH01.dat is written, so the electron rates of both runs have no energy
    // differences.
    RateSystem a(config(type, "a")), b(config(type, "a"));
    for (RateSystem* s : {&a, &b}) s->dir.write("EH01.dat", "2\n 20.0\n -10.0\n");
    b.dir.write("temp.inp", "  300 K\n");
    ASSERT_EQ(a.run().status, 0);
    ASSERT_EQ(b.run(CT_JUMPFREQ_TSCAN_EXE).status, 0);
    EXPECT_EQ(a.lines("WH01.dat"), b.lines("WH01.dat")) << type;
    EXPECT_EQ(a.lines("WL01.dat"), b.lines("WL01.dat")) << type;
  }
}

// config.txt has no temp key here, because the scan does not need one.
TEST(JumpfreqTscan, RefusesAMissingOrBadTemperature) {
  struct Case {
    const char* temp_inp;  // nullptr: no file
    const char* expect;
  };
  for (const Case& c : {Case{nullptr, "***** TEMP.INP NOT FOUND *****"}, Case{"", "no temperature"},
                        Case{"hot K\n", "cannot read the temperature"},
                        Case{"0 K\n", "must be above 0 K"}}) {
    RateSystem sys("maxt 40000\nratetype marcus\nchargetype e\n");
    if (c.temp_inp) sys.dir.write("temp.inp", c.temp_inp);
    const ts::RunResult r = sys.run(CT_JUMPFREQ_TSCAN_EXE);
    EXPECT_NE(r.status, 0);
    EXPECT_NE((r.out + r.err).find(c.expect), std::string::npos) << r.out << r.err;
    EXPECT_FALSE(sys.dir.exists("WL01.dat"));
  }
}

// The inputs are read, and their absence reported, in the order config.txt,
// temp.inp (scan), NM-e.dat, NM-h.dat, SYS.dat, then per type the
// couplings; the earlier rate files are cleared first whenever SYS.dat (or
// mol_limit) names them.
TEST(Jumpfreq, InputsAreReadInTheirOrder) {
  struct Case {
    const char* exe;
    std::vector<std::string> missing;
    std::string bad_sys;  // written as SYS.dat when not empty
    const char* expect;   // the whole of standard output after the echo lines
  };
  const char* jf = CT_JUMPFREQ_EXE;
  const char* scan = CT_JUMPFREQ_TSCAN_EXE;
  // Only the earliest missing input in the documented order is reported. For example, with
  // NM-e.dat, NM-h.dat and SYS.dat all missing, only the NM message appears. With NM-e.dat
  // missing, the bad SYS.dat is never parsed.
  const std::vector<Case> cases = {
      {jf, {"NM-e.dat", "NM-h.dat", "SYS.dat"}, "", "***** NM.DAT NOT FOUND *****\n"},
      {jf, {"NM-h.dat", "SYS.dat"}, "", "***** NM.DAT NOT FOUND *****\n"},
      {jf, {"NM-e.dat"}, "MOLECULE many\n", "***** NM.DAT NOT FOUND *****\n"},
      {jf, {"SYS.dat", "VL01.dat"}, "", "***** SYS.DAT NOT FOUND *****\n"},
      {jf, {"VL01.dat", "VH01.dat"}, "", "***** V.DAT NOT FOUND *****\n"},
      {scan, {"temp.inp", "NM-e.dat", "SYS.dat"}, "", "***** TEMP.INP NOT FOUND *****\n"},
      {scan, {"NM-h.dat", "SYS.dat"}, "", "***** NM.DAT NOT FOUND *****\n"},
      {scan, {"SYS.dat"}, "", "***** SYS.DAT NOT FOUND *****\n"},
  };
  // Each case writes temp.inp so that both programs can get past it, plus a stale WL01.dat to
  // check the clearing.
  for (const Case& c : cases) {
    RateSystem sys("temp 300\nmaxt 40000\nratetype quantu\nchargetype a\n");
    sys.dir.write("temp.inp", "300 K\n");
    sys.dir.write("WL01.dat", "an earlier run's rates\n");
    if (!c.bad_sys.empty()) sys.dir.write("SYS.dat", c.bad_sys);
    for (const std::string& f : c.missing) std::remove(sys.dir.file(f).c_str());
    const ts::RunResult r = sys.run(c.exe);
    std::string what = c.exe;
    for (const std::string& f : c.missing) what += " " + f;
    EXPECT_NE(r.status, 0) << what;
    const std::size_t echo = r.out.find("chargetype           a       \n");
    ASSERT_NE(echo, std::string::npos) << what << r.out;
    // The echo line "chargetype           a       \n" is 10+11+1+7+1 = 30 characters. The
    // substring is therefore everything printed after the last echo.
    EXPECT_EQ(r.out.substr(echo + 30), c.expect) << what << "\n" << r.out << r.err;
    // Cleared whenever SYS.dat could name it.
    const bool sys_readable = c.bad_sys.empty() &&
        std::find(c.missing.begin(), c.missing.end(), "SYS.dat") == c.missing.end();
    // With SYS.dat readable, the stale WL01.dat must be gone even though the run fails, as in the
    // case with VL01 and VH01 missing.
    if (sys_readable) EXPECT_FALSE(sys.dir.exists("WL01.dat")) << what;
  }
  // A bad molecule count is still refused where SYS.dat is read.
  RateSystem sys("temp 300\nmaxt 40000\nratetype quantu\nchargetype a\n");
  // Once the mode tables are present, the unreadable count is reported when SYS.dat is read, on
  // standard error.
  sys.dir.write("SYS.dat", "MOLECULE many\n");
  const ts::RunResult r = sys.run();
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("cannot read the molecule count in SYS.dat"), std::string::npos) << r.out << r.err;
}

// Unusable numbers, inputs that are not regular files and corrupted counts
// stop the run with a message naming the file and line or the key, before
// any table is sized; no rate file of this run or of an earlier one is
// left, and the inputs stay as they were.
TEST(Jumpfreq, UnusableInputsLeaveNoRateFile) {
  struct Case {
    const char* what;
    std::string config;
    void (*prepare)(ts::TempDir&);
    std::string expect;
  };
  const std::string golden = config("quantu", "a");
  const std::vector<Case> cases = {
      {"NaN coupling", golden, [](ts::TempDir& d) { d.write("VH01.dat", "2\n NaN meV\n 1.0 meV\n"); },
       "VH01.dat line 2 holds a value that is not finite"},
      {"overflowed energy difference", golden, [](ts::TempDir& d) { d.write("EL01.dat", "2\n 1e400\n 0\n"); },
       "EL01.dat line 2 holds a value that is not finite"},
      {"NaN Huang-Rhys factor", golden,
       [](ts::TempDir& d) { d.write("NM-h.dat", "1\n 1200.0 300.0 nan\n"); },
       "NM-h.dat line 2 holds a value that is not finite"},
      {"coupling of 1e308 meV (an infinite rate)", config("marcus", "a"),
       [](ts::TempDir& d) { d.write("VL01.dat", "2\n 1.0 meV\n 1e308 meV\n"); },
       " Error: the rate of pair 2 of WL01.dat is not a finite number"},
      {"maxt 0", "temp 300\nmaxt 0\nratetype egelst\nchargetype a\n", nullptr,
       " Error: key maxt of config.txt must be a finite time above 0"},
      {"maxt NaN", "temp 300\nmaxt nan\nratetype quantu\nchargetype a\n", nullptr,
       " Error: key maxt of config.txt must be a finite time above 0"},
      {"temperature NaN", "temp nan\nratetype marcus\nchargetype a\n", nullptr, "must be above 0 K"},
      {"corrupted coupling count", golden, [](ts::TempDir& d) { d.write("VH01.dat", "100000000\n 1.0\n"); },
       " Error: VH01.dat announces 100000000 records, more than its 15 bytes can hold"},
      {"corrupted mode count", golden,
       [](ts::TempDir& d) { d.write("NM-e.dat", "100000000\n 1200.0 300.0 0.25\n"); },
       " Error: NM-e.dat announces 100000000 records, more than its"},
      {"FIFO as coupling file", golden,
       [](ts::TempDir& d) {
         std::remove(d.file("VL01.dat").c_str());
         // Replaces the coupling file with a named pipe.
         ASSERT_EQ(::mkfifo(d.file("VL01.dat").c_str(), 0600), 0);
       },
       " Error: VL01.dat is not a regular file"},
      {"mode table a link to /dev/zero", golden,
       [](ts::TempDir& d) {
         std::remove(d.file("NM-e.dat").c_str());
         // Replaces the mode table with a symbolic link to an endless device.
         ASSERT_EQ(::symlink("/dev/zero", d.file("NM-e.dat").c_str()), 0);
       },
       " Error: NM-e.dat is not a regular file"},
  };
  for (const Case& c : cases) {
    RateSystem sys(c.config);
    // There is only one type, so this file is never read. It must still be unchanged afterwards.
    sys.dir.write("VH02.dat", "2\n 1.0\n 1.0\n");  // type 2 is not processed (one type)
    sys.dir.write("WL01.dat", "an earlier run's rates\n");
    sys.dir.write("WH01.dat", "an earlier run's rates\n");
    if (c.prepare) c.prepare(sys.dir);
    // Snapshot of the regular files and their contents before the run.
    auto inputs = ts::regular_files(sys.dir.path());
    const ts::RunResult r = ts::run_in(sys.dir.path(), {CT_JUMPFREQ_EXE}, true, 60);
    EXPECT_NE(r.status, 0) << c.what;
    EXPECT_NE((r.out + r.err).find(c.expect), std::string::npos) << c.what << "\n" << r.out << r.err;
    EXPECT_FALSE(sys.dir.exists("WL01.dat")) << c.what;
    EXPECT_FALSE(sys.dir.exists("WH01.dat")) << c.what;
    // The expected state after the run is the snapshot without the stale rate files, plus any
    // sampling file the run wrote. Nothing else may be created, removed or changed.
    inputs.erase("WL01.dat");
    inputs.erase("WH01.dat");
    for (const char* sample : {"funL.dat", "funH.dat"}) {
      if (sys.dir.exists(sample)) inputs[sample] = sys.dir.read(sample);
    }
    EXPECT_EQ(ts::regular_files(sys.dir.path()), inputs) << c.what;
  }
}

// An output name that is a link (symbolic or hard) to an input is refused
// before anything is written through it; both programs.
TEST(Jumpfreq, AnOutputLinkedToAnInputIsRefused) {
  // Both programs, each with a symbolic and a hard link.
  for (const char* exe : {CT_JUMPFREQ_EXE, CT_JUMPFREQ_TSCAN_EXE}) {
    for (bool hard : {false, true}) {
      // Two types, so VL02.dat is an input. funL.dat, the electron sampling output, is made a link
      // to it.
      RateSystem sys(config("quantu", "e"), 2);
      sys.dir.write("temp.inp", "300 K\n");
      sys.dir.write("VL02.dat", "2\n 4.0 meV\n 5.0 meV\n");
      const std::string input = sys.dir.file("VL02.dat"), output = sys.dir.file("funL.dat");
      ASSERT_EQ(hard ? ::link(input.c_str(), output.c_str()) : ::symlink("VL02.dat", output.c_str()), 0);
      const ts::RunResult r = sys.run(exe);
      EXPECT_NE(r.status, 0) << exe;
      EXPECT_NE(r.out.find(" Error: the output funL.dat is the input VL02.dat"), std::string::npos) << r.out;
      // The input's bytes are untouched, so nothing was written through the link.
      EXPECT_EQ(sys.dir.read("VL02.dat"), "2\n 4.0 meV\n 5.0 meV\n");
      // The refusal comes before the first type's rate file is written.
      EXPECT_FALSE(sys.dir.exists("WL01.dat"));
    }
  }
}
