// The rate programs' fast integrand against the all-128-bit reference: on a
// table of pairs (1 to 600 modes, both golden-rule forms, both carriers,
// uphill and downhill hops) ct-jumpfreq's rate and sampling files are byte
// for byte the files that the reference integrand gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "quask/test_support.hpp"
#include "quask/transport/golden_rule_reference.hpp"
#include "rate_formulas.hpp"
#include "rate_inputs.hpp"

namespace ts = quask::test_support;
namespace qt = quask::transport;
namespace qr = quask::transport::rates;

namespace {

constexpr double maxt = 40000.0;

// A mode table of n modes: one promoting mode (1500 cm-1, factor 1.0, the
// largest) that gives the envelope, and n - 1 modes between 30 and
// 3200 cm-1 whose factors shrink with n, so that the total reorganization
// energy stays molecular (a few hundred meV).
std::string mode_text(int n) {
  std::mt19937_64 g(static_cast<unsigned>(n));
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::string text = std::to_string(n) + " Frequency(cm-1) Lambda(cm-1) S\n";
  char line[96];
  for (int i = 0; i < n; ++i) {
    const double f = i == 0 ? 1500.0 : 30.0 + 3170.0 * u(g);
    const double s = i == 0 ? 1.0 : (0.002 + 0.15 * u(g) * u(g)) * 25.0 / std::max(n, 25);
    std::snprintf(line, sizeof line, " %.4f %.4f %.6f\n", f, f * s, s);
    text += line;
  }
  return text;
}

struct Case {
  int modes;
  const char* ratetype;
  char carrier;  // 'e' or 'h'
};

// What the reference integrand writes for the files of `c`, read from the
// same inputs as the program.
void expected_files(const ts::TempDir& dir, const Case& c, std::string& rates,
                    std::string& samples) {
  const bool hole = c.carrier == 'h';
  const qt::Carrier carrier = hole ? qt::Carrier::Hole : qt::Carrier::Electron;
  qt::Para para;
  para.temp = 300.0;
  para.ratetype = c.ratetype;
  qr::ModeTable t = qr::read_mode_table(dir.file(hole ? "NM-h.dat" : "NM-e.dat"), true);
  (hole ? para.nnmh : para.nnml) = static_cast<int>(t.freq.size());
  (hole ? para.freqh : para.freql) = t.freq;
  (hole ? para.sh : para.sl) = t.s;
  const std::vector<double> v = qr::read_couplings(dir.file(hole ? "VH01.dat" : "VL01.dat"));
  std::vector<double> de = qr::read_energy_differences(dir.file(hole ? "EH01.dat" : "EL01.dat"),
                                                       static_cast<int>(v.size()));
  if (hole)
    for (double& x : de) x = -x;

  para.flagv = 1.0;
  qt::ReferenceGoldenRuleIntegrand f(para, carrier);
  samples.clear();
  for (int i = 1; i <= 1000; ++i) {
    const double time = qr::sample_time(i, maxt);
    samples += qr::sample_record(time, f(time)) + "\n";
  }
  rates.clear();
  for (std::size_t iv = 0; iv < v.size(); ++iv) {
    para.flagv = v[iv];
    para.omega = de[iv];
    const double w = qr::golden_rule_rate<qt::ReferenceGoldenRuleIntegrand>(
        para, carrier, maxt, {"", static_cast<int>(iv) + 1});
    rates += qr::rate_record(para.flagv, w) + "\n";
  }
}

}  // namespace

TEST(FastRates, FilesAreByteIdenticalToTheReferenceIntegrand) {
  const Case cases[] = {
      {1, "quantu", 'e'},   {1, "egelst", 'h'},   {25, "egelst", 'e'},  {25, "quantu", 'h'},
      {100, "quantu", 'e'}, {100, "egelst", 'h'}, {300, "egelst", 'e'}, {300, "quantu", 'h'},
      {600, "quantu", 'e'}, {600, "egelst", 'h'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.modes) + " modes, " + c.ratetype + ", carrier " + c.carrier);
    ts::TempDir dir("quask-fast-rates");
    dir.write("config.txt", std::string("temp 300\nmaxt 40000\nratetype ") + c.ratetype +
                                "\nchargetype " + c.carrier + "\n");
    dir.write("SYS.dat", "MOLECULE  1\n");
    const std::string modes = mode_text(c.modes);
    dir.write("NM-e.dat", modes);
    dir.write("NM-h.dat", modes);
    // Three pairs: a downhill, an uphill and a level hop (for holes the file
    // holds the negated energy difference).
    dir.write("VL01.dat", "3\n 12.5 meV\n -4.0 meV\n 0.8 meV\n");
    dir.write("VH01.dat", "3\n 12.5 meV\n -4.0 meV\n 0.8 meV\n");
    dir.write("EL01.dat", "3\n -30.0\n 25.0\n 0.0\n");
    dir.write("EH01.dat", "3\n 30.0\n -25.0\n 0.0\n");
    const ts::RunResult r = ts::run_in(dir.path(), {CT_JUMPFREQ_EXE}, true);
    ASSERT_EQ(r.status, 0) << r.out << r.err;

    std::string rates, samples;
    expected_files(dir, c, rates, samples);
    const bool hole = c.carrier == 'h';
    EXPECT_EQ(ts::read_text(dir.file(hole ? "WH01.dat" : "WL01.dat")), rates);
    EXPECT_EQ(ts::read_text(dir.file(hole ? "funH.dat" : "funL.dat")), samples);
  }
}
