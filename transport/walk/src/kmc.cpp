// The walk loop: one table lookup, one random number and no allocation per
// hop.
#include "kmc.hpp"

#include <cmath>
#include <string>

#include "quask/errors.hpp"

namespace quask::walk {

namespace {

// A waiting time that is not positive: 0 for a site without a hop of
// positive rate, below 0 for one whose rates add up past the largest
// number.
[[noreturn]] void no_way_out(const WalkPlan& plan, int isimu, int site, double dt) {
  const std::string walk = " Error: walk " + std::to_string(plan.simu0 + isimu) + " reached site " +
                           std::to_string(site + 1);
  if (dt < 0.0)
    throw Fatal(walk + ", whose hop rates add up past the largest number (they are too large for "
                       "tsimu)");
  throw Fatal(walk + ", which has no hop with a positive rate");
}

// The clock stops in two ways: it has run past the largest number (waiting
// times too long to count: the rates are too small), or the waiting time of
// this site is lost in the rounding of the time already reached (its rates
// are too large).
[[noreturn]] void stalled(const WalkPlan& plan, int isimu, int site, double time) {
  const std::string clock = " Error: the clock of walk " + std::to_string(plan.simu0 + isimu) +
                            " no longer advances at site " + std::to_string(site + 1);
  if (!std::isfinite(time))
    throw Fatal(clock + ": it has run past the largest number (the hop rates are too small for tsimu)");
  throw Fatal(clock + " (its hop rates are too large for tsimu: its waiting time is lost in the "
                      "rounding of the clock)");
}

}  // namespace

WalkRecord run_walks(const HopTable& table, const WalkPlan& plan, transport::ClockRandom& rng) {
  WalkRecord rec;
  rec.ntrack = plan.ntrack;
  rec.nstep = plan.nstep > 0 ? plan.nstep : 0;
  const auto nsimu = static_cast<std::size_t>(plan.nsimu);
  const auto ntrack = static_cast<std::size_t>(rec.ntrack);
  const auto nstep = static_cast<std::size_t>(rec.nstep);
  rec.ttrack.assign(ntrack * nsimu, 0.0);
  rec.xtrack.assign(ntrack * nsimu, {0.0, 0.0, 0.0, 0.0});
  rec.nsteptrack.assign(ntrack * nsimu, 0);
  rec.tstep.assign(nstep * nsimu, 0.0);
  rec.xstep.assign(nstep * nsimu, {0.0, 0.0, 0.0});

  const HopSlot* records = table.records();
  const Vec3* displacements = table.displacements.data();
  const auto stride = static_cast<std::size_t>(table.stride);
  const double tsimu = plan.tsimu;
  const double tsnap = plan.tsnap;
  const auto detail_steps = static_cast<std::int64_t>(nstep);

  for (std::size_t w = 0; w < nsimu; ++w) {
    double* tt = rec.ttrack.data() + w * ntrack;
    std::array<double, 4>* xt = rec.xtrack.data() + w * ntrack;
    std::int64_t* nt = rec.nsteptrack.data() + w * ntrack;
    double* ts = rec.tstep.data() + w * nstep;
    Vec3* xs = rec.xstep.data() + w * nstep;

    int site = 0;
    double x = 0.0, y = 0.0, z = 0.0;
    double time = 0.0, time0 = 0.0;
    std::int64_t istep = 0;
    std::size_t itrack = 0;
    for (;;) {
      ++istep;
      if (istep <= detail_steps) {
        ts[istep - 1] = time * 1e6;
        xs[istep - 1] = {x, y, z};
      }
      const HopSlot* rec = records + static_cast<std::size_t>(site) * stride;
      const double dt = rec->value;
      if (!(dt > 0.0)) no_way_out(plan, static_cast<int>(w), site, dt);
      rng.more_random();
      const double r = rng.draw();
      const HopSlot& m = rec[1 + choose_hop(rec + 1, rec->site, r)];
      const double next = time + dt;
      if (!(next > time)) stalled(plan, static_cast<int>(w), site, time);
      time = next;
      time0 += dt;
      const Vec3& d = displacements[m.index];
      x += d[0];
      y += d[1];
      z += d[2];
      site = m.site;
      if (time0 > tsnap && itrack < ntrack) {
        time0 -= tsnap;
        tt[itrack] = time;
        xt[itrack] = {x, y, z, (x * x + y * y) + z * z};
        nt[itrack] = istep;
        ++itrack;
      }
      if (time > tsimu && itrack == ntrack && istep >= detail_steps) break;
    }
  }
  return rec;
}

}  // namespace quask::walk
