// The walk programs' run.
#include "walk_run.hpp"

#include "kmc.hpp"
#include "quask/checked_io.hpp"
#include "quask/run_outputs.hpp"
#include "track_files.hpp"

namespace quask::walk {

int run_walk_program(const WalkVariant& v, transport::SeedSource& seeds) {
  const WalkSettings s = read_walk_settings(v);
  // The walk numbers name the outputs: none of them may be an input, and
  // the files of an earlier run under these names go before the system is
  // read, so a run that fails leaves no old track behind.
  clear_run_outputs(walk_file_names(s.simu0, s.nsimu, s.nstep > 0), walk_input_names(v, s.carrier));
  const double per_walk = static_cast<double>(s.ntrack) * (sizeof(double) + 4 * sizeof(double) + 8) +
                          static_cast<double>(s.nstep > 0 ? s.nstep : 0) * 4 * sizeof(double);
  check_memory(per_walk * s.nsimu, "the tracks of the walks",
               "tsimu / tsnap, nstep or the number of walks in SIMU.inp");
  const WalkInputs in = read_walk_system(v, s);
  const BondTable bonds = build_bonds(in.system, in.rates);
  const HopTable table = build_hop_table(in.system, bonds);
  transport::ClockRandom rng(seeds);
  rng.init_random_seed();
  const WalkPlan plan{s.tsimu, s.tsnap, s.ntrack, s.nstep, s.nsimu, s.simu0};
  const WalkRecord rec = run_walks(table, plan, rng);
  write_walk_files(rec, s.simu0, s.nsimu);
  return 0;
}

}  // namespace quask::walk
