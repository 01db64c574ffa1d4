// Times cryst-split's molecule separation, cell check and check for atoms
// at the same place on P1 cells of benzene molecules from about 750 to
// about 10,000 atoms: the binned searches of the program against full scans
// of every pair, on the same cell in the same run, with a check that both
// give the same result.
// Usage: bench_cryst [largest atom count] (default 10368).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "model_cells.hpp"
#include "separate.hpp"
#include "separate_reference.hpp"
#include "sites.hpp"

using clk = std::chrono::steady_clock;
namespace cr = quask::cryst;

namespace {

double since(clk::time_point t0) { return std::chrono::duration<double>(clk::now() - t0).count(); }

struct Timing {
  double sites = 0.0, separate = 0.0, compare = 0.0;
  std::optional<cr::ClosePair> pair;
  std::vector<cr::molecule> mols;
  std::vector<double> x;
  int check = 0;
};

template <class Sites, class Separate, class Compare>
Timing run(const cr::testing::ModelCell& c, Sites sites, Separate separate, Compare compare) {
  Timing t;
  t.x = c.x;
  auto t0 = clk::now();
  t.pair = sites(c.latt, c.frac, cr::same_site_distance);
  t.sites = since(t0);
  t0 = clk::now();
  t.mols = separate(t.x, c.latt, c.radius);
  t.separate = since(t0);
  auto [sout, xout] = cr::rebuilt_cell(t.mols, c.symbol, t.x);
  cr::coord_cart_to_crys(c.latt, xout);
  t0 = clk::now();
  t.check = compare(static_cast<int>(c.symbol.size()), c.latt, c.symbol, c.frac, sout, xout);
  t.compare = since(t0);
  return t;
}

bool same(const Timing& a, const Timing& b) {
  if (a.mols.size() != b.mols.size() || a.x != b.x || a.check != b.check) return false;
  if (a.pair.has_value() != b.pair.has_value()) return false;
  for (std::size_t i = 0; i < a.mols.size(); ++i) {
    if (a.mols[i].atom != b.mols[i].atom) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int most = argc > 1 ? std::atoi(argv[1]) : 10368;
  const int grids[][3] = {{4, 4, 4}, {4, 4, 8}, {8, 8, 4}, {8, 8, 8}, {8, 12, 9}};
  std::printf("%8s %6s | %11s %11s %11s | %11s %11s %11s | %s\n", "atoms", "mols", "scan site s",
              "scan sep s", "scan cmp s", "binned site", "binned sep", "binned cmp", "same");
  for (const auto& g : grids) {
    const cr::testing::ModelCell c = cr::testing::benzene_cell(g[0], g[1], g[2], 7);
    if (static_cast<int>(c.symbol.size()) > most) break;
    const Timing scan = run(c, cr::testing::first_close_pair_by_scan, cr::testing::separate_cell_by_scan,
                            cr::testing::compare_cell_by_scan);
    const Timing binned = run(c, cr::first_close_pair, cr::separate_cell, cr::compare_cell);
    std::printf("%8zu %6zu | %11.4f %11.4f %11.4f | %11.4f %11.4f %11.4f | %s\n", c.symbol.size(),
                binned.mols.size(), scan.sites, scan.separate, scan.compare, binned.sites,
                binned.separate, binned.compare, same(scan, binned) ? "yes" : "NO");
  }
  return 0;
}
