// ct-drift-solve's refusals: every stop prints its message, exits non-zero
// and leaves no exp_data.dat (an old one is removed at the start).
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "drift_fixture.hpp"
#include "quask/test_support.hpp"

namespace dt = quask::drift::testing;
namespace ts = quask::test_support;

namespace {

// change_case edits the DriftCase before write_case puts it on disk. change_files then edits or
// removes files that were already written.
struct Refusal {
  const char* what;
  std::function<void(dt::DriftCase&)> change_case;  // before the files are written
  std::function<void()> change_files;                // after
  const char* message;
};

void remove_file(const char* name) { std::remove(name); }

}  // namespace

TEST(DriftSolveRefusals, EachStopPrintsItsMessageExitsNonZeroAndLeavesNoResult) {
  // These are no-op edits for cases that need only one of the two steps.
  const auto none = [](dt::DriftCase&) {};
  const auto keep = [] {};
  const Refusal refusals[] = {
      {"no SSYS_large.dat", none, [] { remove_file("SSYS_large.dat"); }, "***** SSYS_large.dat NOT FOUND *****"},
      {"no charge.inp", none, [] { remove_file("charge.inp"); }, "***** charge.inp NOT FOUND *****"},
      {"no direction.inp", none, [] { remove_file("direction.inp"); }, "***** direction.inp NOT FOUND *****"},
      {"no config.txt", none, [] { remove_file("config.txt"); }, "***** config.txt NOT FOUND *****"},
      {"no SYS_large.dat", none, [] { remove_file("SYS_large.dat"); }, "***** SYS_large.DAT NOT FOUND *****"},
      {"no coupling file", none, [] { remove_file("VL01_large.dat"); }, "***** V_large.dat NOT FOUND *****"},
      {"no mode file", none, [] { remove_file("NM-e.dat"); }, "***** NM.DAT NOT FOUND *****"},
      {"upper-case carrier letter", none, [] { ts::write_text("charge.inp", "H\n"); },
       "***** Warning: chargetype is not correctly set *****"},
      {"zero field direction", [](dt::DriftCase& c) { c.direction = {0.0, 0.0, 0.0}; }, keep,
       " Field direction is not valid!"},
      {"fewer couplings than neighbours", none,
       [] { ts::write_text("VL01_large.dat", "5\n10.0\n10.0\n10.0\n10.0\n10.0\n"); },
       "holds 5 couplings, fewer than the 6 neighbours of molecule 1"},
      {"more couplings than slots", none,
       [] { ts::write_text("VL01_large.dat", "7\n1\n1\n1\n1\n1\n1\n1\n"); }, "holds 7 couplings"},
      {"more neighbours than slots", [](dt::DriftCase& c) { c.maxnei = 5; }, keep, "has 6 neighbours"},
      {"more molecules than a cell holds",
       [](dt::DriftCase& c) {
         // A second molecule at the body centre makes two per cell while maxnuc says 1. total is
         // fixed at 4*4*4 = 64 so that the count of sites is not the check that fires.
         c.molecules.push_back(c.molecules[0]);
         c.molecules[1].centre = {2.5, 2.5, 2.5};
         c.maxnuc = 1;
         c.total = 64;  // the sites one molecule per cell gives
       },
       keep, "holds 2 molecules, more than the 1 molecules per cell"},
      {"mol_limit above the molecule count", [](dt::DriftCase& c) { c.mol_limit = 2; }, keep,
       "mol_limit 2 of config.txt must lie in 0 to 1"},
      {"more than 99 coupling files",
       [](dt::DriftCase& c) {
         // 100 molecules 0.04 Angstrom apart would need coupling files VL01 to VL100. The first 11
         // characters of SYS_large.dat are then rewritten so that it announces 100 molecules.
         c.molecules.assign(100, dt::Molecule{});
         for (int t = 0; t < 100; ++t) c.molecules[static_cast<std::size_t>(t)].centre = {0.04 * t, 0.0, 0.0};
       },
       [] {
         std::string text = ts::read_text("SYS_large.dat");
         text.replace(0, 11, "MOLECULE 100");  // the count in a field of its own
         ts::write_text("SYS_large.dat", text);
       },
       "at most 99 are possible"},
      {"super-cell entry 0", [](dt::DriftCase& c) { c.supercell = {4, 0, 4}; }, keep,
       "every super-cell entry of config.txt must be at least 1"},
      {"frequency 0", [](dt::DriftCase& c) { c.frequency = 0; }, keep, "frequency of config.txt must not be 0"},
      {"sta 2", [](dt::DriftCase& c) { c.sta = 2; }, keep, "sta of config.txt must be 0 or 1"},
      {"sta not an integer", [](dt::DriftCase& c) { c.extra_config = {"sta 1.5"}; }, keep,
       "cannot read the value of key sta"},
      {"supercell larger than the arrays", [](dt::DriftCase& c) { c.total = 63; }, keep,
       " Warning: nmol>total! Please reset parameter total!          64          63"},
      {"super-cell too large to count in 32 bits",
       [](dt::DriftCase& c) {
         // The product of 2e9 cubed does not fit 32 bits. It must still be taken as more than
         // total, not wrapped to a small count.
         c.supercell = {2000000000, 2000000000, 2000000000};
         c.total = 64;
       },
       keep,
       " Warning: nmol>total! Please reset parameter total!"},
      {"neighbour nowhere",
       [](dt::DriftCase& c) { c.molecules[0].neighbours[2].d = {0.0, 2.5, 0.0}; }, keep,
       "           3 th neighbor is not found for molecule           1"},
      {"empty coupling file", none, [] { ts::write_text("VL01_large.dat", ""); },
       "VL01_large.dat ends before the pair count"},
  };
  for (const Refusal& r : refusals) {
    ts::ScratchDir dir;
    dt::DriftCase c = dt::cubic_case();
    r.change_case(c);
    dt::write_case(c);
    r.change_files();
    // An earlier result is planted, so the check below also proves that a refused run removes it.
    ts::write_text("exp_data.dat", " mu=   1.0 cm^{2}/Vs\n");  // an earlier run's result
    const ts::RunResult run = ts::run_in(dir.path(), {dt::solve_exe()});
    EXPECT_NE(run.status, 0) << r.what;
    EXPECT_NE(run.out.find(r.message), std::string::npos) << r.what << ":\n" << run.out;
    EXPECT_FALSE(ts::exists("exp_data.dat")) << r.what;
  }
}
