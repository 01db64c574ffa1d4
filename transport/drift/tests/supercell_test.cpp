// Sites, cells and neighbour matching of the periodic supercell.
#include <gtest/gtest.h>

#include <climits>

#include "me_pointer.hpp"
#include "quask/errors.hpp"
#include "supercell.hpp"
#include "unit_cell.hpp"

namespace qd = quask::drift;

namespace {

struct System {
  qd::SolverSettings s;
  qd::UnitCell cell;
  qd::MePointer mp;
};

// An oblique cell of two molecules with neighbours inside the cell, across
// its faces, and (with one cell along b) onto their own images.
System oblique_system(std::array<int, 3> sc) {
  System y;
  y.s.sc = sc;
  const double latt[3][3] = {{6.0, 0.0, 0.0}, {1.5, 5.0, 0.0}, {0.5, 0.7, 7.0}};
  for (int i = 0; i < 3; ++i)
    for (int r = 0; r < 3; ++r) y.s.latt[i][r] = latt[i][r];
  y.s.c0 = 0.01;
  y.cell.numol = 2;
  y.cell.maxnei = 8;
  y.cell.nnei = {8, 3};
  y.cell.xumol = {{0.3, 0.2, 0.1}, {3.3, 2.7, 3.6}};
  y.cell.dxnei.assign(16, {0.0, 0.0, 0.0});
  const std::array<double, 3> a{6.0, 0.0, 0.0}, b{1.5, 5.0, 0.0}, c{0.5, 0.7, 7.0};
  const std::array<double, 3> to2{3.0, 2.5, 3.5};
  auto add = [](std::array<double, 3> u, std::array<double, 3> v, double k) {
    return std::array<double, 3>{u[0] + k * v[0], u[1] + k * v[1], u[2] + k * v[2]};
  };
  // Molecule 1: +-a, +-b, +-c, the other molecule of its cell and the one
  // of the cell below along a (off by 0.05 Angstrom, within the tolerance).
  const std::array<std::array<double, 3>, 8> d1 = {
      a, add({0, 0, 0}, a, -1), b, add({0, 0, 0}, b, -1), c, add({0, 0, 0}, c, -1), to2,
      add(add(to2, a, -1), {0.05, 0.0, 0.0}, 1)};
  for (int j = 0; j < 8; ++j) y.cell.dxnei[y.cell.at(1, j + 1)] = d1[static_cast<std::size_t>(j)];
  // Molecule 2: back to molecule 1, and +-c.
  y.cell.dxnei[y.cell.at(2, 1)] = add({0, 0, 0}, to2, -1);
  y.cell.dxnei[y.cell.at(2, 2)] = c;
  y.cell.dxnei[y.cell.at(2, 3)] = add({0, 0, 0}, c, -1);
  y.s.total = 2 * sc[0] * sc[1] * sc[2];
  y.s.maxnuc = 2;
  y.s.maxnei = 8;
  qd::allocate_pointer(y.s, y.mp);
  qd::init_pointer(y.mp);
  qd::build_supercell(y.s, y.cell, y.mp);
  return y;
}

// The match an exhaustive search finds: the lowest other site of the
// supercell, else the first image in the order site, a, b, c.
std::array<int, 4> exhaustive_match(const System& y, int m, int j) {
  const qd::Particle& q = y.mp.p[static_cast<std::size_t>(m)];
  const auto& d = y.cell.dxnei[y.cell.at(q.kin, j)];
  const double tx = q.x + d[0], ty = q.y + d[1], tz = q.z + d[2];
  for (int n = 1; n <= y.mp.nmol; ++n) {
    if (n == m) continue;
    const qd::Particle& r = y.mp.p[static_cast<std::size_t>(n)];
    const double dx = r.x - tx, dy = r.y - ty, dz = r.z - tz;
    if (dx * dx + dy * dy + dz * dz < 0.01) return {n, 0, 0, 0};
  }
  for (int n = 1; n <= y.mp.nmol; ++n)
    for (int a = -1; a <= 1; ++a)
      for (int b = -1; b <= 1; ++b)
        for (int c = -1; c <= 1; ++c) {
          if (a == 0 && b == 0 && c == 0) continue;
          const qd::Particle& r = y.mp.p[static_cast<std::size_t>(n)];
          const auto& D = y.s.dlatt;
          const double x = r.x + a * D[0][0] + b * D[1][0] + c * D[2][0];
          const double yy = r.y + a * D[0][1] + b * D[1][1] + c * D[2][1];
          const double z = r.z + a * D[0][2] + b * D[1][2] + c * D[2][2];
          const double dx = x - tx, dy = yy - ty, dz = z - tz;
          if (dx * dx + dy * dy + dz * dz < 0.01) return {n, a, b, c};
        }
  return {-1, 0, 0, 0};
}

}  // namespace

TEST(Supercell, SitesAreNumberedCellByCellWithTheThirdIndexFastest) {
  System y = oblique_system({2, 3, 2});
  EXPECT_EQ(y.mp.nmol, 24);
  EXPECT_EQ(qd::site_number(2, 2, 1, 2, 2, y.s.sc), 2 + 2 * (1 + 2 * (0 + 3 * 1)));
  const qd::Particle& q = y.mp.p[16];  // molecule 2 of cell (2, 1, 2)
  EXPECT_EQ(q.kin, 2);
  EXPECT_EQ(q.i, 2);
  EXPECT_EQ(q.j, 1);
  EXPECT_EQ(q.k, 2);
  EXPECT_DOUBLE_EQ(q.x, 3.3 + 6.0 + 0.5);
  EXPECT_DOUBLE_EQ(q.z, 3.6 + 7.0);
  EXPECT_EQ(q.den, 0.01);
  EXPECT_EQ(q.nnei, 3);
  EXPECT_EQ(y.mp.cell(2, 1, 2).ser, (std::vector<int>{15, 16}));
}

TEST(Supercell, MatchesAreThoseOfAnExhaustiveSearchInItsOrder) {
  for (const std::array<int, 3> sc : {std::array<int, 3>{3, 1, 2}, std::array<int, 3>{1, 1, 1},
                                      std::array<int, 3>{4, 3, 3}}) {
    System y = oblique_system(sc);
    qd::match_neighbours(y.s, y.cell, y.mp);
    int images = 0, self = 0;
    for (int m = 1; m <= y.mp.nmol; ++m) {
      for (int j = 1; j <= y.mp.p[static_cast<std::size_t>(m)].nnei; ++j) {
        const std::size_t at = y.mp.slots.at(m, j);
        const std::array<int, 4> got = {y.mp.slots.snei[at], static_cast<int>(y.mp.slots.dnx[at]),
                                        static_cast<int>(y.mp.slots.dny[at]),
                                        static_cast<int>(y.mp.slots.dnz[at])};
        EXPECT_EQ(got, exhaustive_match(y, m, j)) << "site " << m << " slot " << j;
        images += got[1] != 0 || got[2] != 0 || got[3] != 0;
        self += got[0] == m;
      }
    }
    EXPECT_GT(images, 0);
    if (sc[1] == 1) {
      EXPECT_GT(self, 0);
    }  // one cell along b: +-b is the site's own image
  }
}

TEST(Supercell, ATargetWithNoSiteStopsTheRun) {
  System y = oblique_system({2, 2, 2});
  y.cell.dxnei[y.cell.at(2, 2)] = {0.0, 0.0, 3.0};
  try {
    qd::match_neighbours(y.s, y.cell, y.mp);
    ADD_FAILURE();
  } catch (const quask::Fatal& e) {
    EXPECT_STREQ(e.what(), "           2 th neighbor is not found for molecule           2");
  }
}
