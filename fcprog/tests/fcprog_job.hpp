// A fcprog run in a scratch folder: control file, synthetic coupling file,
// and the helpers that read the results back.
#pragma once

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "fixture_modes.hpp"
#include "quask/test_support.hpp"
#include "quask/units.hpp"

namespace fcprog_test {

using quask::test_support::run_in;
using quask::test_support::RunResult;
using quask::test_support::split_lines;
using quask::test_support::TempDir;
using quask::test_support::words;

inline constexpr double au2cm = quask::units::au2cm;
inline constexpr double au2ev = quask::units::au2ev;
inline constexpr double au2s = quask::units::au2s;

// One displaced mode of 1000 cm-1 (Huang-Rhys factor 2 in both states) and
// two undisplaced ones.
inline std::vector<FixtureMode> poisson_modes() {
  const double d = displacement_for(2.0, 1000.0);
  return {mode(1000.0, d, 1000.0, d), mode(1500.0, 0.0, 1500.0, 0.0), mode(700.0, 0.0, 700.0, 0.0)};
}

struct FcprogJob {
  TempDir dir;
  std::string control;

  // Writes "ctl.inp" with the section lines and "vib.dat" with the modes.
  void prepare(const std::string& keys, const std::vector<FixtureMode>& modes = poisson_modes()) {
    control = "do_spec_sums = 1\n\n&spec_sums\n  dsfile = vib.dat\n" + keys + "\n/\n";
    dir.write("ctl.inp", control);
    dir.write("vib.dat", coupling_file_text(modes));
  }
  RunResult run(const std::vector<std::string>& args = {"ctl.inp"}) {
    std::vector<std::string> argv{FCPROG_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_in(dir.path(), argv);
  }
  std::vector<std::string> lines(const std::string& name) const {
    return split_lines(dir.read(name));
  }
  // The data rows of a listing (after its two title lines and the empty one).
  std::vector<std::vector<std::string>> rows(const std::string& name) const {
    std::vector<std::vector<std::string>> r;
    const auto l = lines(name);
    for (std::size_t i = 3; i < l.size(); ++i) r.push_back(words(l[i]));
    return r;
  }
  // The number that precedes the unit word on the log line starting with label.
  double log_value(const std::string& log, const std::string& label, const std::string& unit) const {
    for (const std::string& l : lines(log)) {
      const auto w = words(l);
      if (l.rfind("  " + label, 0) == 0 && w.size() >= 2 && w.back() == unit)
        return std::strtod(w[w.size() - 2].c_str(), nullptr);
    }
    return std::nan("");
  }
};

}  // namespace fcprog_test
