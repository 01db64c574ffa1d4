// Golden-rule rates at the edge of what the Simpson rule settles: nearly
// cancelling integrals are computed, by both rate programs, to the value of
// the all-128-bit procedure; an integral that does not settle stops the run
// with one message naming the pair and the mode of the largest Huang-Rhys
// factor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quask/errors.hpp"
#include "quask/test_support.hpp"
#include "quask/transport/golden_rule.hpp"
#include "rate_formulas.hpp"
#include "rate_inputs.hpp"

namespace ts = quask::test_support;
namespace qt = quask::transport;
namespace qr = quask::transport::rates;

namespace {

// One soft mode of 100 cm-1 with Huang-Rhys factor 10 (its reorganization
// energy, 1000 cm-1, is what the quantum form's phase adds), and the
// eight-mode tables of the transport example.
const std::string one_mode = "1 Frequency(cm-1) Lambda(cm-1) S\n 100.0 1000.0 10.0\n";
const std::string example_electron_modes =
    "8 Frequency(cm-1) Reorganization_Energy(cm-1) Huang-Rhys_factor\n"
    " 158.00 66.36 0.42000\n 1585.00 491.35 0.31000\n 1175.00 223.25 0.19000\n"
    " 615.00 67.65 0.11000\n 160.00 64.00 0.40000\n 1580.00 505.60 0.32000\n"
    " 1180.00 212.40 0.18000\n 620.00 62.00 0.10000\n";

struct Pair {
  const char* de;      // the carrier's energy difference, meV
  const char* record;  // the rate record of the all-128-bit procedure
};

struct RateRun {
  const char* what;
  const std::string* modes;
  const char* ratetype;
  const char* chargetype;
  const char* coupling;  // meV
  const char* maxt;
  std::vector<Pair> pairs;
  bool both_programs = true;  // false: the run is long (2^22 values), run by ct-jumpfreq only
};

// The energy-difference file of a carrier: a hole's file holds the negated
// difference.
std::string energy_file(const std::vector<Pair>& pairs, bool hole) {
  std::string text = std::to_string(pairs.size()) + "\n";
  for (const Pair& p : pairs) {
    const std::string de = p.de;
    text += " " + (hole ? (de[0] == '-' ? de.substr(1) : "-" + de) : de) + "\n";
  }
  return text;
}

}  // namespace

// Downhill hops whose integrals cancel to between 800 and 9000 times the
// rounding floor (2^-53) of the integral of |f| and still meet the relative
// test within 13 to 23 levels, and uphill hops that take the same integrals.
// The records were written by the all-128-bit reference integrand through
// the same Simpson rule.
TEST(GoldenRuleRates, NearlyCancellingIntegralsAreComputed) {
  const std::vector<RateRun> runs = {
      {"one mode, quantu, both carriers", &one_mode, "quantu", "a", "10.0", "20000",
       {{"-730", "   10.0000 meV   0.2934155407E+001 1/s   0.3408135771E+009 ns"},
        {"-731", "   10.0000 meV   0.2674124220E+001 1/s   0.3739542063E+009 ns"},
        {"-732.5", "   10.0000 meV   0.2325797180E+001 1/s   0.4299601051E+009 ns"},
        {"-734", "   10.0000 meV   0.2022214166E+001 1/s   0.4945074645E+009 ns"},
        {"730", "   10.0000 meV   0.1612061990E-011 1/s   0.6203235397E+021 ns"}}},
      {"one mode, egelst, both carriers", &one_mode, "egelst", "a", "10.0", "20000",
       {{"-625", "   10.0000 meV   0.8456911626E-001 1/s   0.1182464763E+011 ns"},
        {"-615", "   10.0000 meV   0.2224467790E+000 1/s   0.4495457316E+010 ns"},
        {"-605", "   10.0000 meV   0.5758729821E+000 1/s   0.1736494038E+010 ns"},
        {"615", "   10.0000 meV   0.1043543555E-010 1/s   0.9582733707E+020 ns"}}},
      {"eight modes, quantu, electrons", &example_electron_modes, "quantu", "e", "40.0", "40000",
       {{"-2800", "   40.0000 meV   0.1691523247E+002 1/s   0.5911831254E+008 ns"},
        {"-2850", "   40.0000 meV   0.8089843759E+001 1/s   0.1236117816E+009 ns"}},
       false},
      {"eight modes, egelst, electrons", &example_electron_modes, "egelst", "e", "40.0", "40000",
       {{"-1375", "   40.0000 meV   0.7788015552E+001 1/s   0.1284024144E+009 ns"},
        {"-1350", "   40.0000 meV   0.9544174109E+001 1/s   0.1047759595E+009 ns"}}},
  };
  for (const char* exe : {CT_JUMPFREQ_EXE, CT_JUMPFREQ_TSCAN_EXE}) {
    for (const RateRun& run : runs) {
      if (!run.both_programs && exe != std::string(CT_JUMPFREQ_EXE)) continue;
      SCOPED_TRACE(std::string(exe) + ": " + run.what);
      ts::TempDir dir("quask-golden-rates");
      dir.write("config.txt", std::string("temp 300\nmaxt ") + run.maxt + "\nratetype " + run.ratetype +
                                  "\nchargetype " + run.chargetype + "\n");
      dir.write("temp.inp", "300 K\n");
      dir.write("SYS.dat", "MOLECULE  1\n");
      dir.write("NM-e.dat", *run.modes);
      dir.write("NM-h.dat", *run.modes);
      std::string couplings = std::to_string(run.pairs.size()) + "\n";
      std::vector<std::string> expected;
      for (const Pair& p : run.pairs) {
        couplings += std::string(" ") + run.coupling + " meV\n";
        expected.push_back(p.record);
      }
      dir.write("VL01.dat", couplings);
      dir.write("VH01.dat", couplings);
      dir.write("EL01.dat", energy_file(run.pairs, false));
      dir.write("EH01.dat", energy_file(run.pairs, true));
      const ts::RunResult r = ts::run_in(dir.path(), {exe}, true);
      ASSERT_EQ(r.status, 0) << r.out << r.err;
      EXPECT_EQ(r.err, "");
      EXPECT_EQ(ts::read_lines(dir.file("WL01.dat")), expected);
      if (std::string(run.chargetype) == "a") EXPECT_EQ(ts::read_lines(dir.file("WH01.dat")), expected);
    }
  }
}

// The soft mode above, quantu, a downhill hop of 724 meV (or the uphill
// hop that takes its integral): the Simpson estimates keep scattering and no
// level meets the relative test; the programs run all 30 levels (2^29 + 1
// integrand values, about a minute) before they stop. The same rate
// function with a lower level limit takes the path at once: the run stops
// (Fatal, status 1) with the message of the programs, naming the pair, its
// coupling file and record, and the mode of the largest Huang-Rhys factor
// (mode 2: a first mode of factor 0 leaves the integrand as it is); no rate
// of the pair is returned.
TEST(GoldenRuleRates, AnIntegralThatDoesNotSettleStopsTheRun) {
  ts::TempDir dir("quask-golden-unsettled");
  dir.write("NM-e.dat", "2 f l s\n 1500.0 0.0 0.0\n 100.0 1000.0 10.0\n");
  const qr::ModeTable t = qr::read_mode_table(dir.file("NM-e.dat"), true);
  for (const double de_mev : {-724.0, 724.0}) {
    qt::Para para;
    para.temp = 300.0;
    para.ratetype = "quantu";
    para.nnml = 2;
    para.freql = t.freq;
    para.sl = t.s;
    para.flagv = 10.0 * qr::hartree_per_mev;
    para.omega = static_cast<double>(static_cast<__float128>(de_mev) * static_cast<__float128>(qr::hartree_per_mev));
    try {
      qr::golden_rule_rate(para, qt::Carrier::Electron, 20000.0, {"WL01.dat", 3, "VL01.dat"}, 12);
      ADD_FAILURE() << "no stop at " << de_mev << " meV";
    } catch (const quask::Fatal& e) {
      const std::string text = e.what();
      EXPECT_EQ(e.status, 1);
      EXPECT_EQ(text.find('\n'), std::string::npos) << text;
      const std::string sign = de_mev < 0 ? "-" : "";
      EXPECT_EQ(text.rfind(" Error: the golden-rule integral of pair 3 of WL01.dat (record 4 of VL01.dat, "
                           "coupling 10.0000 meV, energy difference " + sign + "724.0000 meV) did not settle in "
                           "12 Simpson levels (TOO MANY STEPS IN INTEGRAL_SIMPSON): its last two estimates, ",
                           0),
                0u)
          << text;
      EXPECT_NE(text.find("the largest Huang-Rhys factor is that of mode 2 (100.0 cm-1, factor 10)"),
                std::string::npos)
          << text;
    }
  }
}
