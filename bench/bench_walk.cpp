// Times ct-tiling's neighbour lookup and the walk loop on a face-centred
// cubic crystal of four molecules per cell (twelve neighbours each).
// Usage: bench_walk [cells per edge] (default 20).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "kmc.hpp"
#include "quask/transport/clock_random.hpp"
#include "supercell.hpp"
#include "walk_system.hpp"

using clk = std::chrono::steady_clock;

static double since(clk::time_point t0) {
  return std::chrono::duration<double>(clk::now() - t0).count();
}

namespace tl = quask::tiling;
namespace wk = quask::walk;

// Four molecules at the fcc positions of a cubic cell of edge 8 Angstrom,
// each linked to its twelve nearest neighbours.
static tl::UnitCell fcc_cell(const tl::Lattice& l) {
  const double e = l.vec[0][0];
  const double frac[4][3] = {{0, 0, 0}, {0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}};
  tl::UnitCell uc;
  uc.maxnei = 12;
  uc.mol.resize(4);
  for (int m = 0; m < 4; ++m) {
    for (int k = 0; k < 3; ++k) uc.mol[m].centre[k] = frac[m][k] * e + 0.1 * (k + 1);
    for (int o = 0; o < 4; ++o)
      for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
          for (int k = -1; k <= 1; ++k) {
            tl::Vec3 d{(frac[o][0] + i - frac[m][0]) * e, (frac[o][1] + j - frac[m][1]) * e,
                       (frac[o][2] + k - frac[m][2]) * e};
            const double r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            if (std::abs(r - e / std::sqrt(2.0)) < 1e-6) uc.mol[m].dx.push_back(d);
          }
  }
  return uc;
}

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 20;
  tl::Lattice l;
  l.vec = {{{8, 0, 0}, {0, 8, 0}, {0, 0, 8}}};
  l.scell = {n, n, n};
  const tl::UnitCell uc = fcc_cell(l);

  auto t0 = clk::now();
  const tl::Supercell sc = tl::build_supercell(uc, l);
  const tl::LinkTable links = tl::find_links(uc, sc);
  const double t_find = since(t0);
  t0 = clk::now();
  const std::string text = tl::ssys_text(uc, sc, links);
  const double t_text = since(t0);
  std::printf(
      "ct-tiling %d^3 x 4 molecules: %d sites, %zu links: lookup %.3f s, SSYS.dat text %.3f s (%zu "
      "bytes)\n",
      n, sc.nmol, links.links.size(), t_find, t_text, text.size());
  {
    tl::Lattice small = l;
    small.scell = {5, 5, 5};
    const tl::Supercell s5 = tl::build_supercell(uc, small);
    t0 = clk::now();
    const auto slow = tl::search_links(uc, s5);
    const double t_slow = since(t0);
    t0 = clk::now();
    const auto fast = tl::find_links(uc, s5);
    const double t_fast = since(t0);
    std::printf(
        "5^3 x 4 molecules: exhaustive search %.3f s, indexed lookup %.5f s, same result: %s\n",
        t_slow, t_fast, slow.links == fast.links ? "yes" : "NO");
  }

  // The walk on the same supercell: rates differ by row so the hop choice
  // scans the list.
  wk::SiteSystem sys;
  sys.nmol = sc.nmol;
  sys.nmoltyp = 4;
  sys.maxnei = 12;
  for (int i = 0; i < sc.nmol; ++i) {
    sys.type.push_back(sc.type[i]);
    sys.first.push_back(links.first[i]);
    const auto& dx = uc.mol[sc.type[i]].dx;
    for (std::size_t k = 0; k < dx.size(); ++k) {
      sys.target.push_back(links.links[links.first[i] + k]);
      sys.dx.push_back(dx[k]);
    }
  }
  sys.first.push_back(static_cast<int>(sys.target.size()));
  wk::TypeRates rates(4, std::vector<double>(12, 1e12));
  const wk::BondTable bonds = wk::build_bonds(sys, rates);
  const wk::HopTable table = wk::build_hop_table(sys, bonds);
  quask::transport::SystemSeedSource seeds;
  quask::transport::ClockRandom rng(seeds);
  rng.init_random_seed();
  const double tsimu = 1.0;  // ns: 12e12 1/s -> 12 000 hops per walk
  const int nsimu = 2000;
  t0 = clk::now();
  const wk::WalkRecord rec = wk::run_walks(table, {tsimu, 0.1, 10, 0, nsimu, 1}, rng);
  const double t_walk = since(t0);
  double hops = 0;
  for (int w = 0; w < nsimu; ++w)
    hops += static_cast<double>(rec.nsteptrack[static_cast<std::size_t>(w) * 10 + 9]);
  std::printf("walk: %.0f hops in %.3f s: %.3g hops/s (one core, clock read before every hop)\n",
              hops, t_walk, hops / t_walk);
  // The same walks with the clock held still at millisecond 0 (no clock
  // reading, no discarded draws): the cost of the walk loop itself.
  quask::transport::FixedSeedSource still(1);
  quask::transport::ClockRandom rng0(still);
  rng0.init_random_seed();
  t0 = clk::now();
  const wk::WalkRecord rec0 = wk::run_walks(table, {tsimu, 0.1, 10, 0, nsimu, 1}, rng0);
  const double t_loop = since(t0);
  std::printf("walk loop alone: %.3g hops/s\n", hops / t_loop);
  return rec0.ntrack == 10 ? 0 : 1;
}
