// Field-dependent Fermi-golden-rule rate of one hop: the time integral of
// the hop's vibronic correlation function, with the energy offset that the
// applied field gives a hop along its displacement.
#pragma once

#include <stdexcept>

#include "me_pointer.hpp"
#include "quask/transport/golden_rule.hpp"
#include "unit_cell.hpp"

namespace quask::drift {

// What the hop integral needs of the run: the field, the carrier, the upper
// time limit and the form of the integrand.
struct HopSettings {
  Field f;
  int tag = 0;        // 0 electron, 1 hole
  double maxt = 0.0;  // atomic time units
  int sta = 0;        // 0 full form, 1 short-time form for the strongest mode
  // Refinement levels of the Simpson rule; the program keeps the default,
  // tests lower it to reach an unsettled integral quickly.
  int levels = transport::simpson_max_levels;
};

// The mode of the short-time form for `sta`: 0 for the full form or when
// no factor is positive.
int short_time_mode(const ModeTable& m, int sta);

// Energy offset (hartree) of a hop with displacement (xx, yy, zz), Angstrom.
double hop_offset(double xx, double yy, double zz, const HopSettings& h);

// Real part of the vibronic correlation function of one hop at time t.
// With the short-time form, the mode of the largest positive Huang-Rhys
// factor (the first of equal ones) enters to second order in t in the
// damping and to first order in the phase.
struct HopIntegrand {
  double delta = 0.0;  // energy offset of the hop, hartree
  const ModeTable* modes = nullptr;
  int short_time = 0;  // mode taken in its short-time form (0: none)
  double operator()(double t) const;
};

// A hop integral that did not settle within its levels.
struct UnsettledIntegral : std::runtime_error {
  explicit UnsettledIntegral(const transport::SimpsonResult& res)
      : std::runtime_error("golden-rule integral not settled"), r(res) {}
  transport::SimpsonResult r;
};

// The integral of f from 0 to maxt by the golden-rule Simpson rule in
// double arithmetic, with up to `levels` refinement levels. An integral
// that does not settle throws UnsettledIntegral; one whose trapezoid values
// are not finite gives that value, which the caller refuses.
template <class F>
double time_integral(const F& f, double maxt, int levels = transport::simpson_max_levels) {
  const transport::SimpsonResult r =
      transport::integral_simpson(f, 0.0, maxt, transport::SimpsonArithmetic::Double, levels);
  if (r.end == transport::SimpsonResult::End::Unsettled) throw UnsettledIntegral(r);
  return r.s;
}

// The golden-rule time integral of a hop from 0 to maxt (atomic units).
double fgr_integral(double xx, double yy, double zz, const ModeTable& modes, const HopSettings& h);

// Rates of every pair of the unit cell: the hop along the pair's
// displacement (`hopout`) and the reverse hop (`hopin`), in 1/s; pairs
// whose coupling is 0 keep both rates 0. A hop integral that does not
// settle stops the run with one message naming the molecule, the neighbour,
// the direction of the hop and the mode of the largest Huang-Rhys factor.
void pair_rates(UnitCell& cell, const ModeTable& modes, const HopSettings& h);

}  // namespace quask::drift
