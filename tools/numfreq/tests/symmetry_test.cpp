// Point groups, standard orientation and the computed and generated points.
#include <gtest/gtest.h>

#include "elements.hpp"
#include "symmetry.hpp"

namespace quask::numfreq {
namespace {

struct Molecule {
  std::vector<std::string> symbol;
  std::vector<double> x;
};

// Takes the molecule by non-const reference because point_group receives m.x and may rewrite it;
// the StdOrient tests read the turned coordinates back from it. Symbols become atomic numbers, the
// numbers become masses, and both go to point_group with the shared symmetry_tol.
PointGroupResult analyse(Molecule& m, bool std = true, int disp_sign = -1) {
  std::vector<int> nat(m.symbol.size(), -1);
  std::vector<double> mass(m.symbol.size(), 0.0);
  get_element_name(nat, m.symbol, "sym->nat");
  nat_to_mass(nat, mass);
  return point_group(disp_sign, m.x, nat, mass, symmetry_tol, std);
}

// Collects the set flags of pg.op from index 1 through 8 (index 0 is never looked at), so water
// gives {1, 2, 7, 8}.
std::vector<int> present(const PointGroupResult& pg) {
  std::vector<int> ops;
  for (int k = 1; k <= 8; ++k) {
    if (pg.op[k]) ops.push_back(k);
  }
  return ops;
}

// Water in the yz plane, its twofold axis along z.
Molecule water() { return {{"O", "H", "H"}, {0, 0, 0.1173, 0, 0.7572, -0.4692, 0, -0.7572, -0.4692}}; }

// Each atom has six signed displacement points, numbered from 1, so water has 18 candidates and 9
// are computed under C2V. The shifted water has all 18 computed under C1, and the H/F pair has all
// 12.
TEST(PointGroup, GroupsAndComputedPointCountsOfSmallMolecules) {
  // The computed points are the orbits of the signed atom displacements
  // under the operations found (Burnside's count).
  struct Case {
    const char* name;
    Molecule m;
    const char* group;
    std::vector<int> ops;
    int n_calc;
  };
  // Ethylene's carbon and hydrogen coordinates, all in the yz plane.
  const double c = 0.6695, hy = 0.9289, hz = 1.2321;
  std::vector<Case> cases = {
      {"water", water(), "C2V", {1, 2, 7, 8}, 9},
      {"ethylene", {{"C", "C", "H", "H", "H", "H"},
                    {0, 0, c, 0, 0, -c, 0, hy, hz, 0, -hy, hz, 0, hy, -hz, 0, -hy, -hz}},
       "D2H", {1, 2, 3, 4, 5, 6, 7, 8}, 9},
      {"trans-dichloroethylene",
       {{"C", "C", "Cl", "Cl", "H", "H"},
        {0.65, 0.2, 0, -0.65, -0.2, 0, 1.9, -0.9, 0, -1.9, 0.9, 0, 0.9, 1.25, 0, -0.9, -1.25, 0}},
       "C2H", {1, 2, 5, 6}, 15},
      {"methane", {{"C", "H", "H", "H", "H"},
                   {0, 0, 0, 0.63, 0.63, 0.63, -0.63, -0.63, 0.63, -0.63, 0.63, -0.63, 0.63, -0.63, -0.63}},
       " D2", {1, 2, 3, 4}, 9},
      {"water shifted off the axis", {{"O", "H", "H"},
                                      {0.5, 0.3, 0.1173, 0.5, 1.0572, -0.4692, 0.5, -0.4572, -0.4692}},
       " C1", {1}, 18},
      {"water shifted along its axis", {{"O", "H", "H"},
                                        {0, 0, 1.1173, 0, 0.7572, 0.5308, 0, -0.7572, 0.5308}},
       "C2V", {1, 2, 7, 8}, 9},
      {"H and F at mirror positions (different elements)",
       {{"H", "F"}, {0.5, 0.3, 0.2, -0.5, 0.3, 0.2}}, " C1", {1}, 12},
  };
  for (Case& k : cases) {
    const PointGroupResult pg = analyse(k.m);
    EXPECT_STREQ(pg_name(pg.nptg), k.group) << k.name;
    EXPECT_EQ(present(pg), k.ops) << k.name;
    EXPECT_EQ(pg.n_calc, k.n_calc) << k.name;
    int computed = 0;
    // Index 0 is skipped because points are numbered from 1.
    for (std::size_t i6 = 1; i6 < pg.f_calc.size(); ++i6) {
      if (pg.f_calc[i6]) {
        ++computed;
        // A computed point names itself as source, with operation 1.
        EXPECT_EQ(pg.m_calc[i6], static_cast<int>(i6));
        EXPECT_EQ(pg.m_symm[i6], 1);
      } else {
        // The source is computed, earlier, and its atom is carried onto
        // this point's atom by the recorded operation.
        const int src = pg.m_calc[i6];
        EXPECT_LT(src, static_cast<int>(i6)) << k.name;
        EXPECT_TRUE(pg.f_calc[src]) << k.name;
        // Points are grouped six to an atom, so point 7 belongs to atom 2 and point 6 to atom 1.
        const int jat = static_cast<int>((i6 - 1) / 6) + 1;
        const int iat = (src - 1) / 6 + 1;
        // The row of this point's atom in jrels (0-based row) must map that atom, under the
        // recorded operation, onto the source point's atom.
        EXPECT_EQ(pg.jrels[jat - 1][pg.m_symm[i6]], iat) << k.name << " point " << i6;
      }
    }
    EXPECT_EQ(computed, k.n_calc);
  }
}

// Of the six points 1..6, points 1, 3 and 5 are computed. Point 2 comes from 1 and point 4 from 3,
// each by operation 2, while point 6 comes from 5 by operation 3. Index 0 holds the placeholders 0
// and 1.
TEST(PointGroup, SingleAtomAtTheOrigin) {
  Molecule m{{"Ne"}, {0, 0, 0}};
  const PointGroupResult pg = analyse(m);
  EXPECT_STREQ(pg_name(pg.nptg), "D2H");
  EXPECT_EQ(pg.f_calc, (std::vector<bool>{true, true, false, true, false, true, false}));
  EXPECT_EQ(pg.m_calc, (std::vector<int>{0, 1, 1, 3, 3, 5, 5}));
  EXPECT_EQ(pg.m_symm, (std::vector<int>{1, 1, 2, 1, 2, 1, 3}));
}

// Only disp_sign differs; it must not change which points are computed or how the others are
// generated.
TEST(PointGroup, SignConventionDoesNotChangeThePoints) {
  Molecule a = water(), b = water();
  const PointGroupResult pa = analyse(a, true, -1);
  const PointGroupResult pb = analyse(b, true, 1);
  EXPECT_EQ(pa.f_calc, pb.f_calc);
  EXPECT_EQ(pa.m_calc, pb.m_calc);
  EXPECT_EQ(pa.m_symm, pb.m_symm);
}

// In the first molecule H1 starts at x = 0.7572 and must end at y = -0.7572, so m.x[3] and m.x[4]
// are H1's x and y. In the second molecule O starts at y = 0.1173 and must end at z = -0.1173.
TEST(StdOrient, PlanarC2vEndsInTheYzPlane) {
  // Water in the zx plane, axis z: turned by C4z into the yz plane.
  Molecule m{{"O", "H", "H"}, {0, 0, 0.1173, 0.7572, 0, -0.4692, -0.7572, 0, -0.4692}};
  const PointGroupResult pg = analyse(m);
  EXPECT_STREQ(pg_name(pg.nptg), "C2V");
  EXPECT_EQ(present(pg), (std::vector<int>{1, 2, 7, 8}));
  EXPECT_NEAR(m.x[3], 0.0, 1e-15);
  EXPECT_NEAR(m.x[4], -0.7572, 1e-15);
  // Water in the xy plane with its axis along y: C4x, then C4z.
  Molecule w{{"O", "H", "H"}, {0, 0.1173, 0, 0.7572, -0.4692, 0, -0.7572, -0.4692, 0}};
  analyse(w);
  EXPECT_NEAR(w.x[0], 0.0, 1e-15);
  EXPECT_NEAR(w.x[2], -0.1173, 1e-15);
}

// With std set, the x axis is turned onto z and the operation found is 2. Without it, the same
// axis shows up as operation 4, and the coordinates stay untouched.
TEST(StdOrient, TwofoldAxisAlongXIsTurnedOntoZOnlyWhenAsked) {
  // Hydrogen peroxide-like: C2 along x only.
  Molecule turned{{"O", "O", "H", "H"},
                  {0, 0.7, 0.1, 0, -0.7, -0.1, 0.9, 0.8, 0.6, 0.9, -0.8, -0.6}};
  Molecule kept = turned;
  const PointGroupResult a = analyse(turned, true);
  const PointGroupResult b = analyse(kept, false);
  EXPECT_STREQ(pg_name(a.nptg), " C2");
  EXPECT_EQ(present(a), (std::vector<int>{1, 2}));
  EXPECT_STREQ(pg_name(b.nptg), " C2");
  EXPECT_EQ(present(b), (std::vector<int>{1, 4}));
  EXPECT_EQ(kept.x[0], 0.0);
}

}  // namespace
}  // namespace quask::numfreq
