// tripkern end to end on synthetic molecules: closed forms of displaced
// oscillators, the normalisation and symmetry of the functions, the
// Duschinsky conventions, the F(t) layouts, input errors and the hand-over
// to tripshape.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <complex>
#include <string>
#include <vector>

#include "quask/coupling_fixture.hpp"
#include "tripkern_support.hpp"
#include "quask/units.hpp"

namespace {

using namespace tripkern_test;
using quask::testing::CouplingModel;
using cplx = std::complex<double>;

constexpr double kCmPerHartree = quask::units::au2cm;
constexpr double kKelvinPerHartree = quask::units::kelvin_per_hartree;

// Writes the coupling file and a control file with the common keys and
// `extra`, runs tripkern in `dir`; returns the exit status.
int run_tripkern(const TempDir& dir, const CouplingModel& m,
                 const std::vector<std::string>& extra, std::string* output = nullptr) {
  quask::testing::write_coupling_file(dir.file("coupling.dat"), m);
  std::vector<std::string> keys = {"dsfile = coupling.dat", "ftfile = isc.ft",
                                   "logfile = isc.log"};
  keys.insert(keys.end(), extra.begin(), extra.end());
  quask::testing::write_text(dir.file("control.inp"), isc_section(keys));
  const RunResult r = run_in(dir.path(), {QUASK_TRIPKERN_EXE, "control.inp"});
  if (output) *output = r.out;
  return r.status;
}

// Three displaced modes of equal frequency in both states, no rotation.
CouplingModel displaced_modes() {
  CouplingModel m;
  m.freq1 = {520.0, 1210.0, 1790.0};
  m.freq2 = m.freq1;
  m.d1 = {14.0, -6.0, 3.5};
  m.d2 = {-9.0, 8.0, -2.0};
  return m;
}

// prod_k exp{S_k [coth(beta w_k / 2)(cos w_k t - 1) - i sin w_k t]},
// S_k = w_k d_k^2 / 2; temp 0 takes coth = 1.
cplx displaced_closed_form(const std::vector<double>& freq, const std::vector<double>& d,
                           double temp, double t) {
  cplx x = 0.0;
  for (std::size_t k = 0; k < freq.size(); ++k) {
    const double w = freq[k] / kCmPerHartree;
    const double s = 0.5 * w * d[k] * d[k];
    const double coth = temp > 0.0 ? 1.0 / std::tanh(kKelvinPerHartree / temp * w / 2.0) : 1.0;
    x += s * cplx(coth * (std::cos(w * t) - 1.0), -std::sin(w * t));
  }
  return std::exp(x);
}

TEST(Tripkern, DisplacedModesFollowTheClosedFormInEveryConvention) {
  struct Case {
    const char* label;
    std::vector<std::string> keys;
    double temp;
    bool isc_takes_d2;  // ntype 2 and 3 run ISC on the state-2 block
    // Squared electronic factors: edma scales reverse ISC, edme ISC (hso
    // stands in for a negative one).
    double risc_factor = 1.0, isc_factor = 1.0;
  };
  const std::vector<Case> cases = {
      {"ntype 1", {"ntype = 1", "temp = 300 K"}, 300.0, false},
      {"ntype 2", {"ntype = 2", "temp = 300 K"}, 300.0, true},
      {"ntype 3", {"ntype = 3", "temp = 80"}, 80.0, true},
      {"ntype 4", {"ntype = 4", "temp = 300"}, 300.0, false},
      {"no Duschinsky blocks", {"dushin = .false.", "ntype = 9", "temp = 300"}, 300.0, false},
      {"temp not given (0 K)", {"ntype = 2"}, 0.0, true},
      {"temp 0, ntype 4", {"ntype = 4", "temp = 0"}, 0.0, false},
      {"edma and edme", {"edma = 2", "edme = 0.5", "temp = 300"}, 300.0, false, 4.0, 0.25},
      {"hso for a negative edme", {"edma = 2", "edme = -1", "hso = 3", "temp = 300"}, 300.0, false,
       4.0, 9.0},
  };
  const CouplingModel m = displaced_modes();
  const int nt = 100;
  const double dt = 20.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    std::vector<std::string> keys = c.keys;
    keys.insert(keys.end(), {"tmin = 0", "tmax = 2000", "dt = 20"});
    std::string out;
    ASSERT_EQ(run_tripkern(dir, m, keys, &out), 0) << out;
    EXPECT_EQ(out, "");
    const FtFile f = read_ftfile(dir.file("isc.ft"));
    ASSERT_EQ(f.lines.size(), 2u * nt + 1);
    double worst = 0.0;
    for (int itau = -nt; itau <= nt; ++itau) {
      const double t = itau * dt;
      const auto& d_isc = c.isc_takes_d2 ? m.d2 : m.d1;
      const auto& d_risc = c.isc_takes_d2 ? m.d1 : m.d2;
      const cplx risc = c.risc_factor * displaced_closed_form(m.freq1, d_risc, c.temp, t);
      const cplx isc = c.isc_factor * displaced_closed_form(m.freq1, d_isc, c.temp, t);
      worst = std::max(worst, std::abs(value(f, itau + nt, 0) - risc));
      worst = std::max(worst, std::abs(value(f, itau + nt, 1) - isc));
    }
    EXPECT_LT(worst, 2e-8);
  }
}

// One undisplaced mode whose frequency changes between the states:
// Z^-1 Tr[e^{-beta H_th} e^{itH_th} e^{-itH_rt}] with the thermal (populated)
// state of frequency w_th and the real-time state of frequency w_rt, from
// the trace of two oscillator propagators,
//   Tr[e^{-u H_1} e^{-v H_2}] = [2(ch1 ch2 - 1) + (w1/w2 + w2/w1) sh1 sh2]^{-1/2},
// written through E = exp(-beta w_th) so that 0 K is E = 0; the root is
// continued along the points t_0 = 0, t_1, ... of `times`.
std::vector<cplx> frequency_change(double w_th_cm, double w_rt_cm, double temp,
                                   const std::vector<double>& times) {
  const double wth = w_th_cm / kCmPerHartree, wrt = w_rt_cm / kCmPerHartree;
  const double e = temp > 0.0 ? std::exp(-kKelvinPerHartree / temp * wth) : 0.0;
  const double k = wth / wrt + wrt / wth;
  const cplx i(0.0, 1.0);
  std::vector<cplx> out;
  cplx prev = 1.0;
  for (double t : times) {
    const cplx ch1 = (std::exp(-i * wth * t) + e * e * std::exp(i * wth * t)) / 2.0;
    const cplx sh1 = (std::exp(-i * wth * t) - e * e * std::exp(i * wth * t)) / 2.0;
    const cplx denom = 2.0 * (ch1 * std::cos(wrt * t) - e) + k * sh1 * (i * std::sin(wrt * t));
    cplx f = (1.0 - e) / std::sqrt(denom);
    if (std::abs(f + prev) < std::abs(f - prev)) f = -f;
    out.push_back(f);
    prev = f;
  }
  return out;
}

TEST(Tripkern, StateTwoIsPopulatedForIscAndStateOneForReverseIsc) {
  // State 1 ends at 800 cm-1 and state 2 at 1000 cm-1 in every case, by the
  // file or by a one-sided freqscale; the ISC function has state 2
  // populated, the reverse-ISC function state 1 (the sets are exchanged).
  struct Case {
    const char* label;
    double f1, f2, temp;
    std::vector<std::string> keys;
  };
  const std::vector<Case> cases = {
      {"as read, 0 K", 800.0, 1000.0, 0.0, {}},
      {"as read, 1500 K", 800.0, 1000.0, 1500.0, {"temp = 1500"}},
      {"ntype 2", 800.0, 1000.0, 1500.0, {"ntype = 2", "temp = 1500"}},
      {"state 2 scaled", 800.0, 800.0, 300.0, {"scalemode = 2", "freqscale = 1.25", "temp = 300"}},
      {"state 1 scaled", 640.0, 1000.0, 0.0, {"scalemode = 1", "freqscale = 1.25"}},
      {"samefreq, then state 2 scaled", 800.0, 800.0, 1500.0,
       {"samefreq = .true.", "scalemode = 2", "freqscale = 1.25", "temp = 1500"}},
  };
  const int nt = 100;
  const double dt = 20.0;
  std::vector<double> times;
  for (int itau = 0; itau <= nt; ++itau) times.push_back(itau * dt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CouplingModel m;
    m.freq1 = {c.f1};
    m.freq2 = {c.f2};
    m.d1 = {0.0};
    m.d2 = {0.0};
    TempDir dir;
    // Earlier, longer outputs are replaced, not appended to.
    std::string junk;
    for (int k = 0; k < 2000; ++k) junk += "STALE LINE\n";
    quask::testing::write_text(dir.file("isc.ft"), junk);
    quask::testing::write_text(dir.file("isc.log"), junk);
    std::vector<std::string> keys = c.keys;
    keys.insert(keys.end(), {"tmin = 0", "tmax = 2000", "dt = 20"});
    std::string out;
    ASSERT_EQ(run_tripkern(dir, m, keys, &out), 0) << out;
    EXPECT_EQ(quask::testing::read_text(dir.file("isc.log")).find("STALE"), std::string::npos);
    const FtFile f = read_ftfile(dir.file("isc.ft"));
    ASSERT_EQ(f.lines.size(), 2u * nt + 1);
    const std::vector<cplx> risc = frequency_change(800.0, 1000.0, c.temp, times);
    const std::vector<cplx> isc = frequency_change(1000.0, 800.0, c.temp, times);
    double worst = 0.0;
    for (int itau = 0; itau <= nt; ++itau) {
      worst = std::max(worst, std::abs(value(f, nt + itau, 0) - risc[itau]));
      worst = std::max(worst, std::abs(value(f, nt + itau, 1) - isc[itau]));
    }
    EXPECT_LT(worst, 1e-8);
  }
}

TEST(Tripkern, HerzbergTellerColumnsAtTimeZero) {
  // One mode of 1000 cm-1, d1 = 5, d2 = -3, mu = (1, 0, 0), dmu = (0.5, 0, 0):
  // at t = 0 the orders are mu0 = 1, 2 mu.dmu <y> and |dmu|^2 <y^2> over the
  // populated state. Conventions 1 and 2 populate the displaced state
  // (<y> = -D, <y^2> = coth/(2w) + D^2 with the pass's working D), 3 and 4
  // the undisplaced one (<y> = 0, <y^2> = coth/(2w)). Columns: RISC0, ISC0,
  // RISC1, ISC1, RISC2, ISC2.
  struct Case {
    int ntype;
    double d_risc, d_isc;  // working displacement of each pass (0: undisplaced state populated)
  };
  const Case cases[] = {{1, 3.0, -5.0}, {2, 5.0, -3.0}, {3, 0.0, 0.0}, {4, 0.0, 0.0}};
  CouplingModel m;
  m.freq1 = {1000.0};
  m.freq2 = {1000.0};
  m.d1 = {5.0};
  m.d2 = {-3.0};
  const double w = 1000.0 / kCmPerHartree;
  for (double temp : {0.0, 300.0}) {
    const double coth = temp > 0.0 ? 1.0 / std::tanh(kKelvinPerHartree / temp * w / 2.0) : 1.0;
    for (const Case& c : cases) {
      SCOPED_TRACE("ntype " + std::to_string(c.ntype) + ", temp " + std::to_string(temp));
      TempDir dir;
      const double mu[3] = {1.0, 0.0, 0.0};
      quask::testing::write_dipole_file(dir.file("dipole.dat"), mu, {{0.5, 0.0, 0.0}});
      ASSERT_EQ(run_tripkern(dir, m,
                             {"ntype = " + std::to_string(c.ntype), "temp = " + std::to_string(temp),
                              "herz = .true.", "ddplfile = dipole.dat", "tmin = 0", "tmax = 20",
                              "dt = 20"}),
                0);
      const FtFile f = read_ftfile(dir.file("isc.ft"));
      ASSERT_EQ(f.lines.size(), 3u);
      const double expected[6] = {1.0,
                                  1.0,
                                  -2.0 * 0.5 * c.d_risc,
                                  -2.0 * 0.5 * c.d_isc,
                                  0.25 * (coth / (2.0 * w) + c.d_risc * c.d_risc),
                                  0.25 * (coth / (2.0 * w) + c.d_isc * c.d_isc)};
      for (int pair = 0; pair < 6; ++pair) {
        SCOPED_TRACE(pair);
        EXPECT_NEAR(value(f, 1, pair).real(), expected[pair], 1e-8 * (1.0 + std::abs(expected[pair])));
        EXPECT_EQ(value(f, 1, pair).imag(), 0.0);
      }
    }
  }
}

// Two modes at 0 K by wave-packet propagation, independent of the kernel's
// algebra: the populated state's vibrational ground state (frequencies
// w_th, coordinates y) is a Gaussian in the coordinates x = S y + D of the
// other state (frequencies w_rt), moved exactly in its harmonic potential:
// Q = cos + sin/w P0, P = -w sin + cos P0 (P0 = iA, A = S diag(w_th) S^T),
// Z = P Q^-1, centre q = D cos wt, momentum p = -w D sin wt, action
// -w D^2 sin(2wt)/4 per mode; F(t) = e^{it sum(w_th)/2} <psi_0|psi_t>, the
// root of det(M) det(Q) continued along the points of `times`.
std::vector<cplx> packet_autocorrelation(const std::array<double, 4>& s_rowmajor,
                                         const std::array<double, 2>& d,
                                         const std::array<double, 2>& w_th_cm,
                                         const std::array<double, 2>& w_rt_cm,
                                         const std::vector<double>& times) {
  using M2 = std::array<cplx, 4>;  // row-major 2 x 2
  auto mul = [](const M2& a, const M2& b) {
    return M2{a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2],
              a[2] * b[1] + a[3] * b[3]};
  };
  auto det = [](const M2& a) { return a[0] * a[3] - a[1] * a[2]; };
  auto inv = [&](const M2& a) {
    const cplx dt = det(a);
    return M2{a[3] / dt, -a[1] / dt, -a[2] / dt, a[0] / dt};
  };
  auto apply = [](const M2& a, const std::array<cplx, 2>& v) {
    return std::array<cplx, 2>{a[0] * v[0] + a[1] * v[1], a[2] * v[0] + a[3] * v[1]};
  };
  const cplx i(0.0, 1.0);
  const double wth[2] = {w_th_cm[0] / kCmPerHartree, w_th_cm[1] / kCmPerHartree};
  const double w[2] = {w_rt_cm[0] / kCmPerHartree, w_rt_cm[1] / kCmPerHartree};
  const M2 sm{s_rowmajor[0], s_rowmajor[1], s_rowmajor[2], s_rowmajor[3]};
  const M2 st{s_rowmajor[0], s_rowmajor[2], s_rowmajor[1], s_rowmajor[3]};
  const M2 a = mul(mul(sm, M2{wth[0], 0.0, 0.0, wth[1]}), st);
  std::vector<cplx> out;
  cplx prev_root = 0.0;
  for (double t : times) {
    const double c[2] = {std::cos(w[0] * t), std::cos(w[1] * t)};
    const double sn[2] = {std::sin(w[0] * t), std::sin(w[1] * t)};
    M2 q, p;
    for (int r = 0; r < 2; ++r) {
      for (int k = 0; k < 2; ++k) {
        q[2 * r + k] = (r == k ? c[r] : 0.0) + sn[r] / w[r] * i * a[2 * r + k];
        p[2 * r + k] = (r == k ? -w[r] * sn[r] : 0.0) + c[r] * i * a[2 * r + k];
      }
    }
    const M2 z = mul(p, inv(q));
    M2 m;
    for (int k = 0; k < 4; ++k) m[k] = a[k] - i * z[k];
    std::array<cplx, 2> delta, mom;
    double action = 0.0;
    for (int k = 0; k < 2; ++k) {
      delta[k] = d[k] - d[k] * c[k];
      mom[k] = -w[k] * d[k] * sn[k];
      action -= 0.25 * w[k] * d[k] * d[k] * std::sin(2.0 * w[k] * t);
    }
    const auto zd = apply(z, delta);
    const std::array<cplx, 2> b{i * (zd[0] + mom[0]), i * (zd[1] + mom[1])};
    const auto mib = apply(inv(m), b);
    const cplx exponent = 0.5 * (b[0] * mib[0] + b[1] * mib[1]) +
                          0.5 * i * (delta[0] * zd[0] + delta[1] * zd[1]) +
                          i * (mom[0] * delta[0] + mom[1] * delta[1]) + i * action;
    cplx root = std::sqrt(det(m) * det(q));
    if (!out.empty() && std::abs(root + prev_root) < std::abs(root - prev_root)) root = -root;
    prev_root = root;
    out.push_back(std::exp(i * t * (wth[0] + wth[1]) / 2.0) * 2.0 * std::sqrt(det(a)) / root *
                  std::exp(exponent));
  }
  return out;
}

TEST(Tripkern, RotatedDisplacedModesAtZeroKelvinFollowTheWavePacket) {
  // S2 = S1^T and d2 = -S1^T d1: ISC populates state 2 and moves it on
  // state 1 (x = S1 y + d1), reverse ISC the other way round.
  const double th = 0.35;
  const std::array<double, 4> s1 = {std::cos(th), -std::sin(th), std::sin(th), std::cos(th)};
  const std::array<double, 4> s2 = {s1[0], s1[2], s1[1], s1[3]};
  const std::array<double, 2> d1 = {10.0, -6.0};
  const std::array<double, 2> d2 = {-(s2[0] * d1[0] + s2[1] * d1[1]), -(s2[2] * d1[0] + s2[3] * d1[1])};
  const std::array<double, 2> f1 = {700.0, 1300.0}, f2 = {800.0, 1500.0};
  CouplingModel m;
  m.freq1 = {f1[0], f1[1]};
  m.freq2 = {f2[0], f2[1]};
  m.d1 = {d1[0], d1[1]};
  m.d2 = {d2[0], d2[1]};
  m.s1 = {s1[0], s1[1], s1[2], s1[3]};
  m.s2 = {s2[0], s2[1], s2[2], s2[3]};
  const int nt = 300;
  std::vector<double> times;
  for (int itau = 0; itau <= nt; ++itau) times.push_back(itau * 10.0);
  const std::vector<cplx> isc = packet_autocorrelation(s1, d1, f2, f1, times);
  const std::vector<cplx> risc = packet_autocorrelation(s2, d2, f1, f2, times);
  for (int ntype : {2, 4}) {
    SCOPED_TRACE(ntype);
    TempDir dir;
    ASSERT_EQ(run_tripkern(dir, m,
                           {"ntype = " + std::to_string(ntype), "tmin = 0", "tmax = 3000", "dt = 10"}),
              0);
    const FtFile f = read_ftfile(dir.file("isc.ft"));
    ASSERT_EQ(f.lines.size(), 2u * nt + 1);
    double worst = 0.0;
    for (int itau = 0; itau <= nt; ++itau) {
      worst = std::max(worst, std::abs(value(f, nt + itau, 0) - risc[itau]));
      worst = std::max(worst, std::abs(value(f, nt + itau, 1) - isc[itau]));
    }
    EXPECT_LT(worst, 1e-8);
  }
}

// A rotated molecule whose two Duschinsky blocks describe one geometry
// (S2 = S1^T, d2 = -S1^T d1), with different frequencies in the two states.
CouplingModel rotated_molecule() {
  CouplingModel m = quask::testing::make_model(4, 450.0, 1650.0, 12.0, 0.35);
  for (double& f : m.freq2) f *= 1.07;
  return m;
}

TEST(Tripkern, OrthogonalRotationIsNormalisedSymmetricAndConventionFree) {
  const CouplingModel m = rotated_molecule();
  const int nt = 60;
  std::vector<FtFile> files;
  for (int ntype = 1; ntype <= 4; ++ntype) {
    SCOPED_TRACE(ntype);
    TempDir dir;
    ASSERT_EQ(run_tripkern(dir, m,
                           {"ntype = " + std::to_string(ntype), "temp = 300", "tmin = 0",
                            "tmax = 1200", "dt = 20"}),
              0);
    files.push_back(read_ftfile(dir.file("isc.ft")));
    const FtFile& f = files.back();
    ASSERT_EQ(f.lines.size(), 2u * nt + 1);
    // F(0) = Tr(rho) = 1 for both functions.
    for (int pair = 0; pair < 2; ++pair) {
      EXPECT_NEAR(value(f, nt, pair).real(), 1.0, 1e-8);
      EXPECT_EQ(value(f, nt, pair).imag(), 0.0);
    }
    EXPECT_EQ(f.time[nt], 0.0);
    // F(-t) is the complex conjugate of F(t).
    for (int i = 1; i <= nt; ++i) {
      EXPECT_EQ(f.time[nt - i], -f.time[nt + i]);
      for (int pair = 0; pair < 2; ++pair) {
        EXPECT_EQ(value(f, nt - i, pair), std::conj(value(f, nt + i, pair)));
      }
    }
  }
  // The four conventions describe the same geometry.
  for (int ntype = 2; ntype <= 4; ++ntype) {
    SCOPED_TRACE(ntype);
    double worst = 0.0;
    for (int row = 0; row <= 2 * nt; ++row) {
      for (int pair = 0; pair < 2; ++pair) {
        worst = std::max(worst, std::abs(value(files[ntype - 1], row, pair) -
                                         value(files[0], row, pair)));
      }
    }
    EXPECT_LT(worst, 1e-8);
  }
  // Reverse ISC and ISC are different functions of this molecule.
  EXPECT_GT(std::abs(value(files[3], nt + 20, 0) - value(files[3], nt + 20, 1)), 1e-3);
}

TEST(Tripkern, FileLayoutsWithAndWithoutHerzbergTeller) {
  const CouplingModel m = rotated_molecule();
  const std::vector<std::string> grid = {"temp = 300", "tmin = 0", "tmax = 200", "dt = 20"};
  TempDir fc;
  ASSERT_EQ(run_tripkern(fc, m, grid), 0);
  const FtFile f4 = read_ftfile(fc.file("isc.ft"));
  EXPECT_EQ(f4.head1, "#F(t) file");
  EXPECT_EQ(f4.head2,
            "     #time(fs)          RISC_Re          RISC_Im           ISC_Re           ISC_Im");
  ASSERT_EQ(f4.lines.size(), 21u);
  for (const auto& l : f4.lines) EXPECT_EQ(l.size(), 86u);
  EXPECT_EQ(f4.lines[10].substr(0, 14), "       0.00000");

  // Herzberg-Teller: twelve values, the first four the Franck-Condon
  // functions scaled by the squared transition dipole (mu0 = 4 here).
  TempDir ht;
  const double mu[3] = {0.0, 2.0, 0.0};
  std::vector<std::array<double, 3>> dmu = {
      {0.3, 0.1, 0.0}, {0.0, -0.2, 0.4}, {0.5, 0.0, 0.1}, {0.0, 0.25, -0.3}};
  quask::testing::write_dipole_file(ht.file("dipole.dat"), mu, dmu);
  std::vector<std::string> keys = grid;
  keys.insert(keys.end(), {"herz = .true.", "ddplfile = dipole.dat"});
  ASSERT_EQ(run_tripkern(ht, m, keys), 0);
  const FtFile f12 = read_ftfile(ht.file("isc.ft"));
  EXPECT_EQ(f12.head2.size(), 218u);
  EXPECT_EQ(f12.head2.substr(82, 34), "     RISC_FCHT_Re     RISC_FCHT_Im");
  ASSERT_EQ(f12.lines.size(), 21u);
  for (std::size_t row = 0; row < f12.lines.size(); ++row) {
    EXPECT_EQ(f12.lines[row].size(), 230u);
    ASSERT_EQ(f12.values[row].size(), 12u);
    for (int pair = 0; pair < 2; ++pair) {
      const cplx expected = 4.0 * value(f4, static_cast<int>(row), pair);
      EXPECT_NEAR(std::abs(value(f12, static_cast<int>(row), pair) - expected), 0.0, 1e-8);
    }
  }
  EXPECT_NE(value(f12, 15, 2), cplx(0.0));
  EXPECT_NE(value(f12, 15, 4), cplx(0.0));

  // A grid of one point: the two header lines and the row of time 0.
  TempDir one;
  ASSERT_EQ(run_tripkern(one, m, {"tmin = 0", "tmax = 0", "dt = 20", "temp = 300"}), 0);
  const FtFile f1 = read_ftfile(one.file("isc.ft"));
  ASSERT_EQ(f1.lines.size(), 1u);
  EXPECT_EQ(f1.time[0], 0.0);
}

TEST(Tripkern, BothPassesUseTheDipoleDerivativesAsRead) {
  // With ntype 2 the reverse-ISC pass runs on (S1, d1) alone: a different
  // second Duschinsky block changes the ISC function but must leave every
  // reverse-ISC column alone, the Herzberg-Teller ones included (the
  // derivatives are not turned by S2 for either pass).
  CouplingModel a = rotated_molecule();
  CouplingModel b = a;
  b.s2 = quask::testing::rotation_matrix(4, -0.6);
  const double mu[3] = {0.4, 1.0, -0.3};
  const std::vector<std::array<double, 3>> dmu = {
      {0.3, 0.1, 0.0}, {0.0, -0.2, 0.4}, {0.5, 0.0, 0.1}, {0.0, 0.25, -0.3}};
  const std::vector<std::string> keys = {"ntype = 2", "herz = .true.", "ddplfile = dipole.dat",
                                         "temp = 300", "tmin = 0", "tmax = 400", "dt = 20"};
  TempDir da, db;
  quask::testing::write_dipole_file(da.file("dipole.dat"), mu, dmu);
  quask::testing::write_dipole_file(db.file("dipole.dat"), mu, dmu);
  ASSERT_EQ(run_tripkern(da, a, keys), 0);
  ASSERT_EQ(run_tripkern(db, b, keys), 0);
  const FtFile fa = read_ftfile(da.file("isc.ft"));
  const FtFile fb = read_ftfile(db.file("isc.ft"));
  ASSERT_EQ(fa.lines.size(), fb.lines.size());
  for (std::size_t row = 0; row < fa.lines.size(); ++row) {
    for (int order = 0; order < 3; ++order) {
      EXPECT_EQ(value(fa, static_cast<int>(row), 2 * order),
                value(fb, static_cast<int>(row), 2 * order));
    }
  }
  EXPECT_NE(value(fa, 25, 1), value(fb, 25, 1));
}

TEST(Tripkern, OneSidedFrequencyScaleExchangesTheSetsAlsoWithSamefreq) {
  // Equal frequencies in the file; freqscale on state 1 only makes the
  // sets differ, so the reverse-ISC pass must run on the exchanged sets
  // whether or not samefreq is given.
  CouplingModel m = quask::testing::make_model(3, 600.0, 1500.0, 10.0, 0.2);
  const std::vector<std::string> keys = {"scalemode = 1", "freqscale = 0.9", "temp = 300",
                                         "tmin = 0", "tmax = 600", "dt = 20"};
  TempDir plain, same;
  ASSERT_EQ(run_tripkern(plain, m, keys), 0);
  std::vector<std::string> with_same = keys;
  with_same.push_back("samefreq = .true.");
  ASSERT_EQ(run_tripkern(same, m, with_same), 0);
  EXPECT_EQ(quask::testing::read_text(plain.file("isc.ft")),
            quask::testing::read_text(same.file("isc.ft")));
  // Without the scale the reverse-ISC function changes: the exchange acts.
  TempDir unscaled;
  ASSERT_EQ(run_tripkern(unscaled, m, {"temp = 300", "tmin = 0", "tmax = 600", "dt = 20"}), 0);
  EXPECT_NE(quask::testing::read_text(plain.file("isc.ft")),
            quask::testing::read_text(unscaled.file("isc.ft")));
}

TEST(Tripkern, DebugAddsStampsAndTimingLinesToTheLog) {
  const CouplingModel m = displaced_modes();
  const std::vector<std::string> grid = {"temp = 300", "tmin = 0", "tmax = 100", "dt = 20"};
  TempDir quiet, loud;
  ASSERT_EQ(run_tripkern(quiet, m, grid), 0);
  std::vector<std::string> keys = grid;
  keys.push_back("debug = .true.");
  ASSERT_EQ(run_tripkern(loud, m, keys), 0);
  const std::string q = quask::testing::read_text(quiet.file("isc.log"));
  const std::string l = quask::testing::read_text(loud.file("isc.log"));
  // the conversion report heads the log, byte for byte
  std::vector<std::string> quiet_keys = {"dsfile = coupling.dat", "ftfile = isc.ft",
                                         "logfile = isc.log"};
  quiet_keys.insert(quiet_keys.end(), grid.begin(), grid.end());
  const std::string start = quask::test_support::conversion_report_start(quiet_keys);
  EXPECT_EQ(q.substr(0, start.size()), start);
  EXPECT_NE(q.find(" Calculate D1:"), std::string::npos);
  EXPECT_EQ(q.find("Begin:"), std::string::npos);
  EXPECT_EQ(q.find(" emi time: "), std::string::npos);
  const auto begin = l.find("\nBegin:  ");
  const auto emi = l.find(" emi time: ");
  const auto abs = l.find(" abs time: ");
  const auto end = l.find("\nEnd:    ");
  ASSERT_NE(begin, std::string::npos);
  ASSERT_NE(emi, std::string::npos);
  ASSERT_NE(abs, std::string::npos);
  ASSERT_NE(end, std::string::npos);
  EXPECT_LT(begin, emi);
  EXPECT_LT(emi, abs);
  EXPECT_LT(abs, end);
  EXPECT_NE(l.find(" id:    0 emi time: "), std::string::npos);
  EXPECT_NE(l.find(" Points :          6\n"), std::string::npos);
}

TEST(Tripkern, InputErrorsEndTheRunWithAMessageAndNoFile) {
  struct Case {
    const char* label;
    std::vector<std::string> keys;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"ntype outside 1..4", {"ntype = 5", "temp = 300"}, "ntype"},
      {"ntype 0", {"ntype = 0", "temp = 300"}, "ntype"},
      {"negative temperature", {"temp = -10"}, "temp"},
      {"infinite time step", {"temp = 300", "dt = 1e309"}, "dt"},
      {"missing dipole file", {"temp = 300", "herz = .true.", "ddplfile = none.dat"}, "none.dat"},
      {"F(t) file named like the coupling file", {"temp = 300", "ftfile = coupling.dat"},
       "coupling"},
  };
  const CouplingModel m = displaced_modes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    // The case's lines come last: a key given twice takes the later value.
    std::vector<std::string> keys = {"tmin = 0", "tmax = 100", "dt = 20"};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    std::string out;
    EXPECT_NE(run_tripkern(dir, m, keys, &out), 0);
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_FALSE(std::ifstream(dir.file("isc.ft")).good());
  }
  // Without Duschinsky blocks ntype only selects the kernel's arrangement.
  TempDir dir;
  EXPECT_EQ(run_tripkern(dir, m, {"dushin = .false.", "ntype = 5", "temp = 300", "tmin = 0",
                                  "tmax = 100", "dt = 20"}),
            0);
  // A coupling file that does not exist.
  TempDir none;
  quask::testing::write_text(none.file("control.inp"),
                             isc_section({"dsfile = missing.dat", "ftfile = isc.ft",
                                          "temp = 300", "tmax = 100", "dt = 20"}));
  const RunResult missing = run_in(none.path(), {QUASK_TRIPKERN_EXE, "control.inp"});
  EXPECT_NE(missing.status, 0);
  EXPECT_NE(missing.out.find("missing.dat"), std::string::npos) << missing.out;
  EXPECT_FALSE(std::ifstream(none.file("isc.ft")).good());
}

// A gap finite as read but not once converted to the cm-1 of the log's
// energy lines is refused naming its key; ead3 counts where it stands in
// for an unset ead (isisc).
TEST(Tripkern, EnergyGapBeyondTheRangeOfNumbersInCm1IsRefused) {
  struct Case {
    std::vector<std::string> keys;
    const char* message;  // "": the run passes
  };
  const std::vector<Case> cases = {
      {{"ead = 1e308"}, " The energy gap ead = 1e+308 hartree is beyond the range of numbers"},
      {{"ead = 1e305 ev"}, " The energy gap ead = 3.67493087731558e+303 hartree"},
      {{"ead3 = 1e308"}, " The energy gap ead3 = 1e+308 hartree"},
      {{"ead3 = 1e308", "ead = 0.1"}, " The energy gap ead3 = 1e+308 hartree"},
      {{"ead3 = 1e308", "isisc = .false."}, ""},  // then ead3 is not used
      {{"ead = 8.19e302"}, ""},
  };
  const CouplingModel m = displaced_modes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys[0]);
    TempDir dir;
    std::vector<std::string> keys = {"temp = 300", "tmin = 0", "tmax = 100", "dt = 20"};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    std::string out;
    const int status = run_tripkern(dir, m, keys, &out);
    EXPECT_EQ(quask::testing::read_text(dir.file("isc.log")).find("Infinity"), std::string::npos);
    if (*c.message == '\0') {
      EXPECT_EQ(status, 0) << out;
      continue;
    }
    EXPECT_NE(status, 0);
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
    EXPECT_FALSE(std::ifstream(dir.file("isc.ft")).good());
  }
}

// The warning on a Duschinsky matrix off orthogonal names the key of this
// section that chooses the convention.
TEST(Tripkern, OrthogonalityWarningNamesNtype) {
  CouplingModel m = quask::testing::make_model(3, 500, 1500, 10.0, 0.2);
  for (double& x : m.s1) x *= 1.001;
  TempDir dir;
  std::string out;
  ASSERT_EQ(run_tripkern(dir, m, {"temp = 300", "tmin = 0", "tmax = 100", "dt = 20"}, &out), 0)
      << out;
  for (const std::string& text : {out, quask::testing::read_text(dir.file("isc.log"))}) {
    EXPECT_NE(text.find("is not orthogonal"), std::string::npos) << text;
    EXPECT_NE(text.find("depend on the Duschinsky convention (ntype)"), std::string::npos) << text;
    EXPECT_EQ(text.find("sd_type"), std::string::npos) << text;
  }
}

TEST(Tripkern, TripshapeReadsTheFileAndReportsTheRates) {
  const CouplingModel m = rotated_molecule();
  TempDir dir;
  const std::vector<std::string> keys = {
      "temp = 300",         "tmin = 0",         "tmax = 4000",    "dt = 10",
      "ead = 3000 cm-1",    "hso = 10 cm-1",    "emax = 8000 cm-1", "de = 10 cm-1",
      "fofile = rate.dat",  "isgauss = .true.", "fwhm = 200 cm-1",
      "gfile = damping.dat"};
  std::string out;
  ASSERT_EQ(run_tripkern(dir, m, keys, &out), 0) << out;
  const RunResult shape = run_in(dir.path(), {QUASK_TRIPSHAPE_EXE, "control.inp"});
  ASSERT_EQ(shape.status, 0) << shape.out;
  const std::string log = quask::testing::read_text(dir.file("isc.log"));
  const auto isc = log.find("#         Intersystem crossing Ead is");
  const auto risc = log.find("# Reverse Intersystem crossing Ead is");
  ASSERT_NE(isc, std::string::npos) << log;
  ASSERT_NE(risc, std::string::npos);
  // The ISC rate at the gap is a positive finite number of s-1.
  const std::string line = log.substr(isc, log.find('\n', isc) - isc);
  const auto at = line.find("rate is");
  ASSERT_NE(at, std::string::npos);
  const double rate = std::strtod(line.c_str() + at + 7, nullptr);
  EXPECT_GT(rate, 0.0);
  EXPECT_TRUE(std::isfinite(rate));
}

}  // namespace
