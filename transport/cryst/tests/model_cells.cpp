// Model cells for the separation tests and benchmark.
#include "model_cells.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

#include "elements.hpp"
#include "quask/linalg/math.hpp"
#include "quask/linalg/matrix3.hpp"

namespace quask::cryst::testing {

namespace {

// Maps the symbol to an atomic number, then to a covalent radius written through the reference
// argument.
double radius_of(const std::string& s) {
  double r = 0.0;
  nat_to_radius(symbol_to_nat(s), r);
  return r;
}

// Must come after symbol, frac and latt are set: it rebuilds radius from the symbols and gives x
// the Cartesian form of frac, with frac kept.
void finish(ModelCell& c) {
  c.radius.clear();
  for (const std::string& s : c.symbol) c.radius.push_back(radius_of(s));
  c.x = c.frac;
  coord_crys_to_cart(c.latt, c.x);
}

}  // namespace

// Builds nx*ny*nz benzene-like rings of 12 atoms each, one per 6.5 Angstrom block of a cell with
// beta = 100, with atoms listed in an order shuffled by seed.
ModelCell benzene_cell(int nx, int ny, int nz, std::uint64_t seed) {
  constexpr double pi = 3.141592653589793;
  constexpr double spacing = 6.5;
  ModelCell c;
  c.latt = lattice_constants_to_a({nx * spacing, ny * spacing, nz * spacing, 90.0, 100.0, 90.0});
  const Mat3 inv = linalg::inverse3(c.latt);
  std::vector<std::string> symbol;
  std::vector<double> frac;
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j < ny; ++j) {
      for (int k = 0; k < nz; ++k) {
        // Ring centre on a lattice point, so every face cuts molecules.
        std::vector<double> at;
        for (int a = 0; a < 6; ++a) {
          const double t = a * pi / 3.0 + 0.3;
          // Since 0.8² + 0.6² = 1, each point keeps its distance from the centre: C at 1.39
          // Angstrom, H at 2.48, so C-H is 1.09.
          at.insert(at.end(), {1.39 * std::cos(t), 1.39 * std::sin(t) * 0.8, 1.39 * std::sin(t) * 0.6});
          at.insert(at.end(), {2.48 * std::cos(t), 2.48 * std::sin(t) * 0.8, 2.48 * std::sin(t) * 0.6});
          symbol.insert(symbol.end(), {"C ", "H "});
        }
        // Ring offsets are Cartesian; the inverse lattice makes them fractional so they can be
        // added to the fractional centre i/nx, j/ny, k/nz.
        linalg::rotn(inv, at);
        for (std::size_t p = 0; p < at.size(); p += 3) {
          frac.insert(frac.end(), {at[p] + double(i) / nx, at[p + 1] + double(j) / ny,
                                   at[p + 2] + double(k) / nz});
        }
      }
    }
  }
  // Wrapping into [0, 1) sends atoms with negative offsets near 1, which cuts the rings at the
  // faces.
  for (double& v : frac) v -= std::floor(v);
  std::vector<std::size_t> order(symbol.size());
  std::iota(order.begin(), order.end(), 0);
  std::mt19937_64 rng(seed);
  // The same seed gives the same order; symbol and its three coordinates move together.
  std::shuffle(order.begin(), order.end(), rng);
  for (std::size_t o : order) {
    c.symbol.push_back(symbol[o]);
    c.frac.insert(c.frac.end(), frac.begin() + 3 * o, frac.begin() + 3 * o + 3);
  }
  finish(c);
  return c;
}

// Random edges and angles; fractions in [-0.5, 1.5), so many atoms lie outside the cell, and atoms
// may fall close together.
ModelCell random_cell(int natom, double edge_min, double edge_max, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> edge(edge_min, edge_max), angle(60.0, 120.0),
      where(-0.5, 1.5);
  ModelCell c;
  for (;;) {  // angles that admit a cell of a fair volume
    const CellConstants k = {edge(rng), edge(rng), edge(rng), angle(rng), angle(rng), angle(rng)};
    c.latt = lattice_constants_to_a(k);
    const double v = std::fabs(linalg::determinant3(c.latt));
    // Some angle triples give no real cell, so the loop redraws until the volume is finite and
    // above 0.3 abc.
    if (std::isfinite(v) && v > 0.3 * k[0] * k[1] * k[2]) break;
  }
  // Symbols are two characters, padded as in the parsed CIFs.
  const char* kinds[6] = {"H ", "C ", "N ", "O ", "S ", "Na"};
  std::uniform_int_distribution<int> kind(0, 5);
  for (int i = 0; i < natom; ++i) {
    c.symbol.push_back(kinds[kind(rng)]);
    c.frac.insert(c.frac.end(), {where(rng), where(rng), where(rng)});
  }
  finish(c);
  return c;
}

}  // namespace quask::cryst::testing
