// The drift mobility of ct-drift-solve against what the physics demands:
// the Einstein relation at weak field and low density, invariance under
// field reversal and carrier exchange, and the V^2 scaling of the rates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "drift_fixture.hpp"
#include "quask/test_support.hpp"

namespace dt = quask::drift::testing;
namespace ts = quask::test_support;

namespace {

// Runs the solver on a case in a fresh folder and returns the folder's
// mobility; the folder stays for the caller to inspect while `dir` lives.
double run_case(const dt::DriftCase& c, ts::ScratchDir& dir, std::string* out = nullptr) {
  dt::write_case(c);
  const ts::RunResult r = ts::run_in(dir.path(), {dt::solve_exe()});
  EXPECT_EQ(r.status, 0) << r.out;
  if (out) *out = r.out;
  return dt::mobility_of(dir.path());
}

// Rates of slot j of site 1 from exp_neighbor.dat: {hopout, hopin}.
std::pair<double, double> slot_rates(int j) {
  const auto lines = ts::read_lines("exp_neighbor.dat");
  const auto w = ts::words(lines.at(static_cast<std::size_t>(2 + j)));
  return {std::stod(w.at(4)), std::stod(w.at(5))};
}

}  // namespace

TEST(DriftMobility, WeakFieldLowDensityMatchesTheEinsteinRelation) {
  ts::ScratchDir dir;
  dt::DriftCase c = dt::cubic_case(5.0, 10.0);
  const double mu = run_case(c, dir);
  // Slot 3 (+b) is perpendicular to the field: its rate is the zero-field
  // rate k of every hop of the lattice.
  const auto [out, in] = slot_rates(3);
  EXPECT_EQ(out, in);
  const double a = 5.0e-10, e = 1.602176e-19, kb = 1.38066e-23;
  const double einstein = e * out * a * a / (kb * c.temp) * 1e4;  // cm^2/(V s)
  // The rates obey detailed balance to (hbar w / kT)^2 / 12 (2e-4 for the
  // 10 cm-1 mode at 300 K), which bounds the agreement.
  EXPECT_NEAR(mu / einstein, 1.0, 5e-4) << mu << " vs " << einstein;
  // The field makes the hop along it and its reverse unequal.
  const auto [along, back] = slot_rates(1);
  EXPECT_LT(along, back);  // an electron climbs along the field
}

TEST(DriftMobility, SameMobilityForReversedFieldScaledDirectionAndHoles) {
  double reference = 0.0;
  {
    ts::ScratchDir dir;
    reference = run_case(dt::cubic_case(), dir);
  }
  struct Variant {
    const char* what;
    std::array<double, 3> direction;
    char carrier;
  };
  const Variant variants[] = {
      {"reversed field", {-1.0, 0.0, 0.0}, 'e'},
      {"longer direction vector", {2.5, 0.0, 0.0}, 'e'},
      {"holes", {1.0, 0.0, 0.0}, 'h'},
      {"holes, reversed field", {-1.0, 0.0, 0.0}, 'h'},
  };
  for (const Variant& v : variants) {
    ts::ScratchDir dir;
    dt::DriftCase c = dt::cubic_case();
    c.direction = v.direction;
    c.carrier = v.carrier;
    EXPECT_NEAR(run_case(c, dir), reference, 1e-9 * reference) << v.what;
  }
}

TEST(DriftMobility, DoublingTheCouplingsMultipliesTheMobilityByFour) {
  double single = 0.0, twice = 0.0;
  {
    ts::ScratchDir dir;
    single = run_case(dt::cubic_case(5.0, 7.5), dir);
  }
  {
    ts::ScratchDir dir;
    twice = run_case(dt::cubic_case(5.0, 15.0), dir);
  }
  EXPECT_NEAR(twice / single, 4.0, 1e-12);
}

TEST(DriftMobility, LeftHandedCellGivesTheSameMobilityAndAPositiveDensity) {
  double right = 0.0;
  {
    ts::ScratchDir dir;
    right = run_case(dt::cubic_case(), dir);
  }
  ts::ScratchDir dir;
  dt::DriftCase c = dt::cubic_case();
  c.lattice[2] = {0.0, 0.0, -5.0};
  EXPECT_NEAR(run_case(c, dir), right, 1e-9 * right);
  const auto lines = ts::read_lines("exp_data.dat");
  const auto current = ts::words(lines.at(1));
  const auto density = ts::words(lines.at(3));
  const auto volume = ts::words(lines.at(6));
  EXPECT_GT(std::stod(current.at(1)), 0.0);
  EXPECT_GT(std::stod(density.at(1)), 0.0);
  EXPECT_NEAR(std::stod(volume.at(1)), 125e-30, 1e-40);
}

TEST(DriftMobility, TemperatureOfAScanFolderComesFromTempInp) {
  double at200 = 0.0;
  {
    ts::ScratchDir dir;
    dt::DriftCase c = dt::cubic_case();
    c.temp = 200.0;
    at200 = run_case(c, dir);
  }
  ts::ScratchDir dir;
  dt::write_case(dt::cubic_case());  // config.txt says 300 K
  ts::write_text("temp.inp", "200 K\n");
  const ts::RunResult r = ts::run_in(dir.path(), {dt::solve_exe()});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(dt::mobility_of(dir.path()), at200);
}

TEST(DriftMobility, MissingEnergyFileAndNonPositiveModesChangeOnlyTheMessages) {
  std::string first_out;
  std::string reference;
  {
    ts::ScratchDir dir;
    run_case(dt::cubic_case(), dir, &first_out);
    reference = ts::read_text("exp_density.dat") + ts::read_text("exp_neighbor.dat");
  }
  EXPECT_NE(first_out.find(" Energy.dat is loaded..."), std::string::npos);

  ts::ScratchDir dir;
  dt::DriftCase c = dt::cubic_case();
  c.modes.insert(c.modes.begin(), dt::Mode{0.0, 3.0});
  dt::write_case(c);
  std::remove("energy.dat");
  const ts::RunResult r = ts::run_in(dir.path(), {dt::solve_exe()});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find(" error opening energy.dat"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Warning: mode           1 of NM-e.dat"), std::string::npos) << r.out;
  EXPECT_EQ(ts::read_text("exp_density.dat") + ts::read_text("exp_neighbor.dat"), reference);
}

TEST(DriftMobility, AlternatingChainMatchesTheHarmonicMeanOfItsBondRates) {
  // Two molecules per cell on a chain along a, bonds alternating between
  // couplings of 10 and 25 meV: the occupations of the two sites differ in
  // the steady state, and the mobility is that of the harmonic mean rate,
  // mu = e d^2 (2 k1 k2 / (k1 + k2)) / (k_B T).
  ts::ScratchDir dir;
  const double d = 4.0;
  dt::DriftCase c;
  c.lattice = {{{2 * d, 0.0, 0.0}, {0.0, 20.0, 0.0}, {0.0, 0.0, 20.0}}};
  c.supercell = {8, 1, 1};
  dt::Molecule m1, m2;
  m2.centre = {d, 0.0, 0.0};
  m1.neighbours = {{2, {d, 0.0, 0.0}, 10.0}, {2, {-d, 0.0, 0.0}, 25.0}};
  m2.neighbours = {{1, {d, 0.0, 0.0}, 25.0}, {1, {-d, 0.0, 0.0}, 10.0}};
  c.molecules = {m1, m2};
  c.converge = 1e-15;
  c.iterlimit = 100000;
  c.frequency = 10;
  const double mu = run_case(c, dir);
  const auto lines = ts::read_lines("exp_neighbor.dat");
  const auto k1 = ts::words(lines.at(3)), k2 = ts::words(lines.at(4));
  const double r1 = 0.5 * (std::stod(k1.at(4)) + std::stod(k1.at(5)));
  const double r2 = 0.5 * (std::stod(k2.at(4)) + std::stod(k2.at(5)));
  const double e = 1.602176e-19, kb = 1.38066e-23, dm = d * 1e-10;
  const double expected = e * dm * dm * (2 * r1 * r2 / (r1 + r2)) / (kb * c.temp) * 1e4;
  EXPECT_NEAR(mu / expected, 1.0, 5e-4) << mu << " vs " << expected;
  // The sites of the two molecules do not hold the same occupation.
  const auto den = ts::read_lines("exp_density.dat");
  EXPECT_NE(ts::words(den.at(1)).at(1), ts::words(den.at(2)).at(1));
}
