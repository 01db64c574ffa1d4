// The walk programs' run.
#include "walk_run.hpp"

#include "kmc.hpp"
#include "track_files.hpp"

namespace quask::walk {

int run_walk_program(const WalkVariant& v, transport::SeedSource& seeds) {
  const WalkInputs in = read_walk_inputs(v);
  const BondTable bonds = build_bonds(in.system, in.rates);
  const HopTable table = build_hop_table(in.system, bonds);
  const WalkSettings& s = in.settings;
  transport::ClockRandom rng(seeds);
  rng.init_random_seed();
  const WalkPlan plan{s.tsimu, s.tsnap, s.ntrack, s.nstep, s.nsimu, s.simu0};
  const WalkRecord rec = run_walks(table, plan, rng);
  write_walk_files(rec, s.simu0, s.nsimu);
  return 0;
}

}  // namespace quask::walk
