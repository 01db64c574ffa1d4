// Kinetic Monte Carlo walks of one carrier over the supercell: each walk
// starts on site 1 at the origin; every hop draws the next site with
// probabilities proportional to the hop rates of the current site and
// advances the clock by the site's mean waiting time. Snapshots of time,
// unwrapped position, squared displacement and hop count are taken
// whenever more than `tsnap` has accumulated since the last one (at most
// one per hop).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "quask/transport/clock_random.hpp"
#include "walk_system.hpp"

namespace quask::walk {

struct WalkPlan {
  double tsimu = 0;  // simulated time per walk, ns
  double tsnap = 0;  // time between snapshots, ns
  int ntrack = 0;    // snapshots per walk
  int nstep = 0;     // first hops recorded in detail
  int nsimu = 0;     // walks
  int simu0 = 1;     // number of the first walk (for messages)
};

// Results of all walks, walk by walk.
struct WalkRecord {
  int ntrack = 0;
  int nstep = 0;
  std::vector<double> ttrack;                 // [walk * ntrack + row], ns
  std::vector<std::array<double, 4>> xtrack;  // x, y, z (Angstrom), r^2 (Angstrom^2)
  std::vector<std::int64_t> nsteptrack;       // hops made at the snapshot
  std::vector<double> tstep;                  // [walk * nstep + hop], fs, before the hop
  std::vector<Vec3> xstep;                    // position before the hop, Angstrom
};

// The hop of a site taken for a draw r in [0, 1): the first whose
// cumulative probability exceeds r (a draw equal to a cumulative sum moves
// on), or the fallback hop `last` (the last of positive rate) when rounding
// leaves r at or above every sum.
// The sums never decrease, so the position of the first sum above r is the
// number of sums at or below it, counted without a branch.
inline int choose_hop(const HopSlot* hops, int last, double r) {
  int k = 0;
  for (int i = 0; i < last; ++i) k += hops[i].value <= r;
  return k;
}

// Runs the walks in order, one random number per hop. A walk goes on past
// `tsimu` until all its snapshots and its first `nstep` hops are recorded.
// A walk that reaches a site without a hop of positive rate, or whose clock
// no longer advances, stops the run with a message.
WalkRecord run_walks(const HopTable& table, const WalkPlan& plan, transport::ClockRandom& rng);

}  // namespace quask::walk
