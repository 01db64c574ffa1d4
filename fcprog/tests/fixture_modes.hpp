// The modes of the synthetic coupling files of these tests, given by their
// frequencies and displacements; the file itself is the shared vibcouple
// fixture (g, S and lambda follow from frequency and displacement).
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "quask/coupling_fixture.hpp"
#include "quask/units.hpp"

namespace fcprog_test {

struct FixtureMode {
  double freq_g = 1000.0;  // cm-1
  double d_g = 0.0;        // atomic units
  double freq_e = 1000.0;
  double d_e = 0.0;
};

inline FixtureMode mode(double freq_g, double d_g, double freq_e, double d_e) {
  return {freq_g, d_g, freq_e, d_e};
}

// The displacement that gives Huang-Rhys factor s at frequency freq (cm-1).
inline double displacement_for(double s, double freq_cm) {
  return std::sqrt(2.0 * s / (freq_cm / quask::units::au2cm));
}

// Text of a coupling file with the given vibrational modes (and so
// (modes + 6) / 3 atoms); no Duschinsky blocks, which fcprog does not read.
inline std::string coupling_file_text(const std::vector<FixtureMode>& modes) {
  quask::testing::CouplingModel m;
  for (const FixtureMode& x : modes) {
    m.freq1.push_back(x.freq_g);
    m.d1.push_back(x.d_g);
    m.freq2.push_back(x.freq_e);
    m.d2.push_back(x.d_e);
  }
  m.write_dushin = false;
  return quask::testing::coupling_file_text(m);
}

}  // namespace fcprog_test
