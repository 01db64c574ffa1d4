// The field-dependent golden-rule hop integral and the pair rates.
#include "hop_rate.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "quask/errors.hpp"

namespace quask::drift {

namespace {

// Hartree per eV as the rates have always used it: 27.2114 held in single
// precision.
constexpr double ev_per_hartree = static_cast<double>(27.2114f);
// Atomic unit of time, s.
constexpr double au_time = 2.4189e-17;
// cm-1 per hartree as the mode tables are converted.
constexpr double cm1_to_hartree = 4.556e-06;

// Always throws Fatal. The message names the molecule, the neighbour, the hop direction and the
// displacement. It also names the mode of the largest positive Huang-Rhys factor, found with sta 1
// whichever form the integral used. That mode's frequency is turned back from hartree to cm-1 by
// dividing by cm1_to_hartree; with no positive factor, mode 0 and zeros are passed.
[[noreturn]] void unsettled(const UnsettledIntegral& e, int type, int neighbour, const char* way,
                            const std::array<double, 3>& d, const ModeTable& m) {
  char buf[160];
  std::snprintf(buf, sizeof buf, " (displacement %.4f %.4f %.4f Angstrom)", d[0], d[1], d[2]);
  const std::string what = std::string("the ") + way + " hop of molecule " + std::to_string(type) +
                           " to its neighbour " + std::to_string(neighbour) + buf;
  const int k = short_time_mode(m, 1);
  const std::string text = k > 0 ? transport::unsettled_message(e.r, what, k, m.freq[k - 1] / cm1_to_hartree,
                                                                m.s[k - 1])
                                 : transport::unsettled_message(e.r, what, 0, 0.0, 0.0);
  throw Fatal(text);
}

}  // namespace

// Strict > keeps the first of equal factors and never picks a factor at or below 0: for s = {0.2,
// 0.5, 0.5} the result is 2, and for all zeros it is 0.
int short_time_mode(const ModeTable& m, int sta) {
  if (sta != 1) return 0;
  double largest = 0.0;
  int chosen = 0;
  for (int k = 1; k <= m.nnm(); ++k) {
    if (m.s[k - 1] > largest) {
      largest = m.s[k - 1];
      chosen = k;
    }
  }
  return chosen;
}

// The displacement's length along the field unit vector (Angstrom) times 1e-10 gives metres, times
// the field in V/m gives eV, and dividing by ev_per_hartree gives hartree. sigma is +1 for an
// electron and -1 for a hole. For 5 Angstrom along a field of 1e7 V/m an electron gets 5e-3 eV,
// about 1.84e-4 hartree.
double hop_offset(double xx, double yy, double zz, const HopSettings& h) {
  const double len = (xx * h.f.x + yy * h.f.y) + zz * h.f.z;
  const double sigma = static_cast<double>(1 - 2 * h.tag);
  return ((sigma * h.f.amp) * (1e-10 * len)) / ev_per_hartree;
}

double HopIntegrand::operator()(double t) const {
  const ModeTable& m = *modes;
  double sum1 = 0.0, sum2 = 0.0;
  for (int k = 1; k <= m.nnm(); ++k) {
    const double w = m.freq[k - 1], s = m.s[k - 1], n = m.nba[k - 1];
    if (k == short_time) {
      sum1 += (t * t) * ((w * w) * (s * (n + 0.5)));
      sum2 += (w * s) * t;
    } else {
      sum1 += s * (2.0 * n + 1.0) * (1.0 - std::cos(w * t));
      sum2 += s * std::sin(w * t);
    }
  }
  sum2 = t * delta + sum2;
  // Past 500 the damping factor exp(-sum1) is below 1e-217, so the point counts as 0.
  if (sum1 > 500.0) return 0.0;
  return std::exp(-sum1) * std::cos(sum2);
}

double fgr_integral(double xx, double yy, double zz, const ModeTable& modes, const HopSettings& h) {
  const HopIntegrand integrand{hop_offset(xx, yy, zz, h), &modes, short_time_mode(modes, h.sta)};
  return time_integral(integrand, h.maxt, h.levels);
}

void pair_rates(UnitCell& cell, const ModeTable& modes, const HopSettings& h) {
  for (int t = 1; t <= cell.numol; ++t) {
    for (int j = 1; j <= cell.nnei[static_cast<std::size_t>(t - 1)]; ++j) {
      const std::size_t at = cell.at(t, j);
      const double v = cell.v[at];
      if (v == 0.0) continue;
      const auto& d = cell.dxnei[at];
      double forward = 0.0, reverse = 0.0;
      try {
        forward = fgr_integral(d[0], d[1], d[2], modes, h);
      } catch (const UnsettledIntegral& e) {
        unsettled(e, t, j, "forward", d, modes);
      }
      // 2 V^2 times the integral is a rate in atomic units; dividing by the atomic unit of time
      // gives 1/s.
      cell.hopout[at] = 2.0 * (v * v) * forward / au_time;
      try {
        // The negated displacement flips the sign of the field offset, giving the reverse hop its
        // own energy offset.
        reverse = fgr_integral(-d[0], -d[1], -d[2], modes, h);
      } catch (const UnsettledIntegral& e) {
        unsettled(e, t, j, "reverse", {-d[0], -d[1], -d[2]}, modes);
      }
      cell.hopin[at] = 2.0 * (v * v) * reverse / au_time;
    }
  }
}

}  // namespace quask::drift
