/*
 * Builds the text of a synthetic coupling file. It holds an atom line, a mode count of 3 natom,
 * six rigid-body rows, then one line per vibrational mode with a ground-state record, an
 * excited-state record and two mode indices. record derives each state's dimensionless
 * displacement g = d sqrt(w), its Huang-Rhys factor S = g²/2 and its reorganization energy S times
 * freq. displacement_for inverts that relation to give d for a wanted S.
 */
#include "coupling_fixture.hpp"

#include <cmath>
#include <cstdio>
#include "quask/units.hpp"

namespace fcprog_test {

namespace {
constexpr double au2cm = quask::units::au2cm;

// One state's five numbers after its label word.
std::string record(const char* label, double freq, double d) {
  // The absolute frequency keeps the root real for negative frequencies, while lam keeps the sign
  // of freq; freq 1000 and d 3 give S = 9 * 1000 / au2cm / 2.
  const double w = std::fabs(freq) / au2cm;
  const double g = d * std::sqrt(w);
  const double s = g * g / 2.0;
  const double lam = s * freq;
  char buf[256];
  std::snprintf(buf, sizeof buf, " %s %14.6f %14.8f %14.8f %14.8f %14.6f", label, freq, d, g, s,
                lam);
  return buf;
}
}  // namespace

FixtureMode mode(double freq_g, double d_g, double freq_e, double d_e) {
  FixtureMode m;
  m.freq_g = freq_g;
  m.d_g = d_g;
  m.freq_e = freq_e;
  m.d_e = d_e;
  return m;
}

double displacement_for(double s, double freq_cm) {
  return std::sqrt(2.0 * s / (freq_cm / au2cm));
}

std::string coupling_file_text(int natom, const std::vector<FixtureMode>& modes) {
  std::string t;
  t += " Electron-vibration coupling (synthetic test data)\n";
  t += "BEGIN_BASIC_INFO\n";
  t += "    " + std::to_string(natom) + "   atoms\n";
  char buf[128];
  std::snprintf(buf, sizeof buf, "%7d num of modes\n", 3 * natom);
  t += buf;
  t += "\n  BEGIN_OUTPUT_1\n";
  t += "  header line one\n  header line two\n  header line three\n";
  for (int r = 1; r <= 6; ++r) {
    std::snprintf(buf, sizeof buf, "  %d rb x 0.0 0.0 0.0 0.0 0.0 e 0.0 0.0 0.0 0.0 0.0 %d %d\n", r,
                  r, r);
    t += buf;
  }
  int n = 0;
  for (const FixtureMode& m : modes) {
    ++n;
    std::string line = "  " + std::to_string(n + 6) + " vib";
    line += record("g", m.freq_g, m.d_g);
    line += record("e", m.freq_e, m.d_e);
    // A zero index stands for the default n + 6, the row number after the six rigid-body rows, so
    // the second mode gets 8.
    std::snprintf(buf, sizeof buf, " %d %d\n", m.idx_g ? m.idx_g : n + 6, m.idx_e ? m.idx_e : n + 6);
    line += buf;
    t += line;
  }
  t += "  BEGIN_DUSH_DATA_1\n  (not read by the sum-over-states program)\n";
  return t;
}

}  // namespace fcprog_test
