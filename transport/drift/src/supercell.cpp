// Sites, cells and neighbour matching of the periodic supercell.
#include "supercell.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"

namespace quask::drift {

namespace {

// Squared tolerance, so 0.01 Angstrom^2 means a match within 0.1 Angstrom; every comparison in
// this file is made on squared distances, so no square root is ever taken.
constexpr double tolerance2 = 0.01;  // squared match tolerance, Angstrom^2

// A bucket grid over the site positions. It only narrows the candidates of
// a match; every candidate is then tested exactly, so the match found is
// the one an exhaustive search in the same order finds.
class PositionGrid {
 public:
  // Sites are numbered 1 to nmol and slot 0 of mp.p is left out; because n rises, each bucket's
  // list is in ascending site order.
  explicit PositionGrid(const MePointer& mp) {
    for (int n = 1; n <= mp.nmol; ++n) {
      const Particle& q = mp.p[static_cast<std::size_t>(n)];
      buckets_[key(bin(q.x), bin(q.y), bin(q.z))].push_back(n);  // ascending n
    }
  }

  // Calls visit(n) for every site within reach (at least 0.25 Angstrom in
  // each direction) of the point.
  template <class F>
  void near(double x, double y, double z, F visit) const {
    // With a width of 1 and a reach of 0.25, each axis covers one or two bins, so at most 8
    // buckets are looked up. A site within 0.1 Angstrom of the point always falls in one of them.
    const std::int64_t x0 = bin(x - reach), x1 = bin(x + reach);
    const std::int64_t y0 = bin(y - reach), y1 = bin(y + reach);
    const std::int64_t z0 = bin(z - reach), z1 = bin(z + reach);
    for (std::int64_t a = x0; a <= x1; ++a)
      for (std::int64_t b = y0; b <= y1; ++b)
        for (std::int64_t c = z0; c <= z1; ++c) {
          // Bins whose keys collide share one bucket; that only adds candidates, which the
          // caller's exact distance test rejects.
          const auto it = buckets_.find(key(a, b, c));
          if (it == buckets_.end()) continue;
          for (int n : it->second) visit(n);
        }
  }

 private:
  static constexpr double width = 1.0;  // Angstrom
  static constexpr double reach = 0.25;
  // The clamp keeps the floor of a huge coordinate inside the int64 range before the cast. For
  // example, bin(-0.3) is -1 and bin(0.99) is 0.
  static std::int64_t bin(double v) {
    return static_cast<std::int64_t>(std::floor(std::clamp(v, -1e15, 1e15) / width));
  }
  // Folds the three bin indices into one map key; negative bins wrap through the unsigned cast.
  static std::uint64_t key(std::int64_t a, std::int64_t b, std::int64_t c) {
    return (static_cast<std::uint64_t>(a) * 0x9E3779B97F4A7C15ull) ^
           (static_cast<std::uint64_t>(b) * 0xC2B2AE3D27D4EB4Full) ^
           (static_cast<std::uint64_t>(c) * 0x165667B19E3779F9ull);
  }
  std::unordered_map<std::uint64_t, std::vector<int>> buckets_;
};

struct Point {
  double x, y, z;
};

// The image of site n shifted by (a, b, c) supercell edges.
Point image(const MePointer& mp, const SolverSettings& s, int n, double a, double b, double c) {
  const Particle& q = mp.p[static_cast<std::size_t>(n)];
  // The shift factors are doubles, so the stored dnx, dny and dnz can be passed straight back in
  // the final check of match_neighbours.
  return {q.x + a * s.dlatt[0][0] + b * s.dlatt[1][0] + c * s.dlatt[2][0],
          q.y + a * s.dlatt[0][1] + b * s.dlatt[1][1] + c * s.dlatt[2][1],
          q.z + a * s.dlatt[0][2] + b * s.dlatt[1][2] + c * s.dlatt[2][2]};
}

double distance2(const Point& p, const Point& target) {
  const double dx = p.x - target.x, dy = p.y - target.y, dz = p.z - target.z;
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

// All indices are 1-based: l varies fastest, then k, j, i. For example, numol 2 and sc {2,3,4}
// give, for l=1, i=2, j=1, k=1, the site 1 + 2*(0 + 4*(0 + 3*1)) = 25.
int site_number(int l, int i, int j, int k, int numol, const std::array<int, 3>& sc) {
  return l + numol * ((k - 1) + sc[2] * ((j - 1) + sc[1] * (i - 1)));
}

void build_supercell(SolverSettings& s, const UnitCell& cell, MePointer& mp) {
  // Each supercell edge is its lattice vector times its own repetition count; these edges give the
  // periodic images in match_neighbours.
  for (int i = 0; i < 3; ++i)
    for (int r = 0; r < 3; ++r) s.dlatt[i][r] = s.latt[i][r] * s.sc[i];
  // The product is formed in 128 bits, so large repetition counts cannot overflow before the
  // comparison with total.
  const __int128 nmol = static_cast<__int128>(s.sc[0]) * cell.numol * s.sc[1] * s.sc[2];
  if (s.total < nmol) {
    // For the message only, the count is printed as an int when it fits, else as a long long
    // capped at LLONG_MAX.
    const fortran::Item count =
        nmol <= INT_MAX ? fortran::Item(static_cast<int>(nmol))
                        : fortran::Item(static_cast<long long>(std::min<__int128>(nmol, LLONG_MAX)));
    throw Fatal(fortran::list_directed(
        {"Warning: nmol>total! Please reset parameter total!", count, s.total}));
  }
  // After the check nmol is at most total, an int, so the narrowing keeps its value.
  mp.nmol = static_cast<int>(nmol);

  for (int i = 1; i <= s.sc[0]; ++i)
    for (int j = 1; j <= s.sc[1]; ++j)
      for (int k = 1; k <= s.sc[2]; ++k) {
        Index& c = mp.cell(i, j, k);
        c.num = cell.numol;
        for (int l = 1; l <= cell.numol; ++l) {
          const int m = site_number(l, i, j, k, cell.numol, s.sc);
          // The cell's list ser holds the site numbers of its molecules in the order of l.
          c.ser[static_cast<std::size_t>(l - 1)] = m;
          Particle& q = mp.p[static_cast<std::size_t>(m)];
          const auto& centre = cell.xumol[static_cast<std::size_t>(l - 1)];
          q.kin = l;
          q.i = i;
          q.j = j;
          q.k = k;
          const double fi = i - 1, fj = j - 1, fk = k - 1;
          q.x = centre[0] + fi * s.latt[0][0] + fj * s.latt[1][0] + fk * s.latt[2][0];
          q.y = centre[1] + fi * s.latt[0][1] + fj * s.latt[1][1] + fk * s.latt[2][1];
          q.z = centre[2] + fi * s.latt[0][2] + fj * s.latt[1][2] + fk * s.latt[2][2];
          // Every site starts at the same occupation c0.
          q.den = s.c0;
        }
      }
  for (int m = 1; m <= mp.nmol; ++m) {
    Particle& q = mp.p[static_cast<std::size_t>(m)];
    // A site whose kin is still -1 was not set by the loops above, and it stops the run.
    if (q.kin == -1) throw Fatal(fortran::list_write("particle", m, "has no type!"));
    // The neighbour count of a site is that of its molecule type.
    q.nnei = cell.nnei[static_cast<std::size_t>(q.kin - 1)];
  }
}

void match_neighbours(const SolverSettings& s, const UnitCell& cell, MePointer& mp) {
  const PositionGrid grid(mp);
  Slots& sl = mp.slots;
  for (int m = 1; m <= mp.nmol; ++m) {
    const Particle& q = mp.p[static_cast<std::size_t>(m)];
    for (int j = 1; j <= q.nnei; ++j) {
      // Slot j of site m uses the displacement of slot j of its molecule type.
      const auto& d = cell.dxnei[cell.at(q.kin, j)];
      const Point target{q.x + d[0], q.y + d[1], q.z + d[2]};
      const std::size_t at = sl.at(m, j);

      // Inside the supercell: the lowest matching site other than m.
      int found = INT_MAX;
      // Buckets are visited in bin order, not site order, so the test n < found is what keeps the
      // lowest matching site. Excluding m keeps a zero displacement from matching the site itself.
      grid.near(target.x, target.y, target.z, [&](int n) {
        if (n != m && n < found && distance2(image(mp, s, n, 0, 0, 0), target) < tolerance2) found = n;
      });
      if (found != INT_MAX) {
        sl.snei[at] = found;
        // Zero shifts mark a neighbour inside the supercell.
        sl.dnx[at] = sl.dny[at] = sl.dnz[at] = 0.0;
        continue;
      }

      // Through a periodic image: the first in the order site, a, b, c.
      long best = LONG_MAX;  // site * 27 + shift index
      for (int a = -1; a <= 1; ++a)
        for (int b = -1; b <= 1; ++b)
          for (int c = -1; c <= 1; ++c) {
            if (a == 0 && b == 0 && c == 0) continue;
            // The shift runs from 0 to 26, and 13, the unshifted case, is skipped. For example,
            // a=-1, b=0, c=1 gives 0+3+2 = 5.
            const long shift = (a + 1) * 9 + (b + 1) * 3 + (c + 1);
            // Moving the target back by the shift puts it near the unshifted site, so the grid of
            // unshifted positions yields the candidates; the exact test then uses the shifted
            // image.
            const Point back = {
                target.x - (a * s.dlatt[0][0] + b * s.dlatt[1][0] + c * s.dlatt[2][0]),
                target.y - (a * s.dlatt[0][1] + b * s.dlatt[1][1] + c * s.dlatt[2][1]),
                target.z - (a * s.dlatt[0][2] + b * s.dlatt[1][2] + c * s.dlatt[2][2])};
            grid.near(back.x, back.y, back.z, [&](int n) {
              const long order = static_cast<long>(n) * 27 + shift;
              if (order < best && distance2(image(mp, s, n, a, b, c), target) < tolerance2) best = order;
            });
          }
      if (best == LONG_MAX)
        throw Fatal(fortran::list_write(j, "th neighbor is not found for molecule", m));
      // Decoding inverts the packing: shift 5 gives a = 5/9 - 1 = -1, b = 5/3%3 - 1 = 0 and c =
      // 5%3 - 1 = 1.
      const long shift = best % 27;
      sl.snei[at] = static_cast<int>(best / 27);
      sl.dnx[at] = static_cast<double>(shift / 9 - 1);
      sl.dny[at] = static_cast<double>(shift / 3 % 3 - 1);
      sl.dnz[at] = static_cast<double>(shift % 3 - 1);
    }
  }

  // Every match must lead back to its target.
  for (int m = 1; m <= mp.nmol; ++m) {
    // Recomputes each target and stops the run on any slot whose stored site and shift land
    // farther than the tolerance from it.
    const Particle& q = mp.p[static_cast<std::size_t>(m)];
    for (int j = 1; j <= q.nnei; ++j) {
      const auto& d = cell.dxnei[cell.at(q.kin, j)];
      const Point target{q.x + d[0], q.y + d[1], q.z + d[2]};
      const std::size_t at = sl.at(m, j);
      const double r2 =
          distance2(image(mp, s, sl.snei[at], sl.dnx[at], sl.dny[at], sl.dnz[at]), target);
      if (r2 > tolerance2)
        throw Fatal(fortran::list_write(j, "th neighbor of", m, "is not correct!", r2, sl.dnx[at],
                                        sl.dny[at], sl.dnz[at]));
    }
  }
}

void copy_rates(const UnitCell& cell, MePointer& mp) {
  Slots& sl = mp.slots;
  for (int m = 1; m <= mp.nmol; ++m) {
    const Particle& q = mp.p[static_cast<std::size_t>(m)];
    for (int j = 1; j <= q.nnei; ++j) {
      // Slot j of each site takes the rates of slot j of its molecule type; only the first nnei
      // slots of a site are written.
      sl.hopout[sl.at(m, j)] = cell.hopout[cell.at(q.kin, j)];
      sl.hopin[sl.at(m, j)] = cell.hopin[cell.at(q.kin, j)];
    }
  }
}

}  // namespace quask::drift
