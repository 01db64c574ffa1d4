/*
 * Tests the supercell code directly, then the ct-tiling program in temporary folders. Unit tests
 * check site numbering and positions, that find_links and search_links agree and every link has a
 * reverse partner, that a neighbour beyond one supercell is refused by both, and that a flat
 * lattice falls back to the search. Program tests check the key echo and the exact SSYS.dat text,
 * that each refusal exits with status 1, keeps the inputs and removes an older SSYS.dat, and that
 * an output linked to SYS.dat is refused.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include <cmath>
#include <map>

#include "quask/errors.hpp"
#include "quask/test_support.hpp"
#include "supercell.hpp"
#include "tiling_run.hpp"
#include "walk_fixture.hpp"

namespace tl = quask::tiling;
using quask::test_support::read_lines;
using quask::test_support::run_in;
using quask::test_support::TempDir;

namespace {

// Two molecules in an orthorhombic 6 x 7 x 8 Angstrom cell: molecule 2 sits
// at the cell's centre and each is linked to its images along a, b and c
// and to the other molecule across the cell's corners.
tl::UnitCell two_molecule_cell(const tl::Lattice& l) {
  // Each molecule gets eight rows: plus and minus a, b and c to its own images, then two links to
  // the other molecule, so every link has a reverse row on its target.
  tl::UnitCell uc;
  uc.maxnei = 10;
  uc.mol.resize(2);
  uc.mol[0].centre = {0.5, 0.25, 0.0};
  for (int k = 0; k < 3; ++k)
    uc.mol[1].centre[k] = uc.mol[0].centre[k] + 0.5 * (l.vec[0][k] + l.vec[1][k] + l.vec[2][k]);
  for (int m = 0; m < 2; ++m) {
    for (int a = 0; a < 3; ++a)
      for (int sign : {1, -1}) {
        tl::Vec3 d{};
        for (int k = 0; k < 3; ++k) d[k] = sign * l.vec[a][k];
        uc.mol[m].dx.push_back(d);
      }
    // With s = 1 for molecule 1, corner 0 gives plus half the diagonal (molecule 2 of the same
    // cell) and corner 7 gives minus half (molecule 2 of cell -1, -1, -1); molecule 2 takes the
    // opposite signs.
    for (int corner : {0, 7}) {  // to the other molecule at two opposite corners
      tl::Vec3 d{};
      const double s = m == 0 ? 1.0 : -1.0;
      for (int k = 0; k < 3; ++k)
        d[k] = s * 0.5 * (l.vec[0][k] + l.vec[1][k] + l.vec[2][k]) -
               (corner ? s * (l.vec[0][k] + l.vec[1][k] + l.vec[2][k]) : 0.0);
      uc.mol[m].dx.push_back(d);
    }
  }
  return uc;
}

tl::Lattice orthorhombic(std::array<int, 3> s) {
  tl::Lattice l;
  l.vec = {{{6, 0, 0}, {0, 7, 0}, {0, 0, 8}}};
  l.scell = s;
  return l;
}

// Non-orthogonal vectors, so the fractional-coordinate windows of find_links are tested off the
// axes.
tl::Lattice skewed(std::array<int, 3> s) {
  tl::Lattice l;
  l.vec = {{{6.1, 0.2, -0.3}, {1.9, 7.3, 0.4}, {-0.8, 2.2, 8.5}}};
  l.scell = s;
  return l;
}

}  // namespace

TEST(Supercell, NumberingAndPositions) {
  const tl::Lattice l = orthorhombic({2, 1, 3});
  const tl::UnitCell uc = two_molecule_cell(l);
  const tl::Supercell sc = tl::build_supercell(uc, l);
  // With s = {2, 1, 3}, site(m, c) = m + 2 (c2 + 3 (c1 + c0)): site(1, {1, 0, 2}) = 1 + 2 * 5 =
  // 11, shifted from its centre by one a (6) and two c (16).
  ASSERT_EQ(sc.nmol, 12);
  // Sites 1, 2 in cell (1,1,1); 3, 4 in cell (1,1,2); molecule 2 of cell (2,1,3) is site 12.
  EXPECT_EQ(sc.site(0, {0, 0, 1}), 2);
  EXPECT_EQ(sc.site(1, {1, 0, 2}), 11);
  EXPECT_DOUBLE_EQ(sc.xmol[11][0], uc.mol[1].centre[0] + 6.0);
  EXPECT_DOUBLE_EQ(sc.xmol[11][2], uc.mol[1].centre[2] + 16.0);
  EXPECT_EQ(sc.type[11], 1);
}

// Every link of every site leads to a site that has the reverse link (same
// pair, opposite displacement) back to it, and the two lookups agree.
TEST(Supercell, EveryLinkHasItsPartnerAndBothLookupsAgree) {
  // In the 1 x 1 x 1 cases every link leads to an image one supercell away.
  for (const auto& l :
       {orthorhombic({2, 1, 3}), orthorhombic({1, 1, 1}), skewed({3, 2, 1}), skewed({2, 2, 2})}) {
    const tl::UnitCell uc = two_molecule_cell(l);
    const tl::Supercell sc = tl::build_supercell(uc, l);
    const tl::LinkTable fast = tl::find_links(uc, sc);
    const tl::LinkTable slow = tl::search_links(uc, sc);
    EXPECT_EQ(fast.links, slow.links);
    for (int i = 0; i < sc.nmol; ++i) {
      const auto& dx = uc.mol[sc.type[i]].dx;
      for (std::size_t k = 0; k < dx.size(); ++k) {
        const int j = fast.links[static_cast<std::size_t>(fast.first[i]) + k];
        ASSERT_GE(j, 0);
        ASSERT_LT(j, sc.nmol);
        const auto& back = uc.mol[sc.type[j]].dx;
        bool partner = false;
        for (std::size_t q = 0; q < back.size(); ++q) {
          const int to = fast.links[static_cast<std::size_t>(fast.first[j]) + q];
          // A partner is a row on site j that leads back to i with the opposite displacement,
          // within 1e-9.
          if (to == i && std::abs(back[q][0] + dx[k][0]) < 1e-9 &&
              std::abs(back[q][1] + dx[k][1]) < 1e-9 && std::abs(back[q][2] + dx[k][2]) < 1e-9)
            partner = true;
        }
        EXPECT_TRUE(partner) << "site " << i + 1 << " row " << k + 1;
      }
    }
  }
}

// A ninth row on molecule 2 points 12 Angstrom along a, two 6 Angstrom cells away; in a 1 x 1 x 1
// supercell that needs an image shift of 2, outside -1..1, so both lookups must throw and name row
// 9 of site 2.
TEST(Supercell, ANeighbourOutOfReachIsRefusedByBothLookups) {
  tl::Lattice l = orthorhombic({1, 1, 1});
  tl::UnitCell uc = two_molecule_cell(l);
  uc.mol[1].dx.push_back({12.0, 0.0, 0.0});  // two cells away along a
  const tl::Supercell sc = tl::build_supercell(uc, l);
  for (auto lookup : {&tl::find_links, &tl::search_links}) {
    try {
      lookup(uc, sc);
      ADD_FAILURE() << "not refused";
    } catch (const quask::Fatal& e) {
      EXPECT_NE(std::string(e.what()).find("neighbour 9 of site 2"), std::string::npos) << e.what();
    }
  }
  // With two cells along a the image one supercell away is reached.
  l.scell = {2, 1, 1};
  const tl::Supercell bigger = tl::build_supercell(uc, l);
  EXPECT_EQ(tl::find_links(uc, bigger).links, tl::search_links(uc, bigger).links);
}

// The zero c vector gives det = 0, so inverse_rows returns nothing and find_links must give the
// search result. With one molecule and s = {3, 3, 1}, site = c1 + 3 c0: +b is cell (0, 1, 0),
// index 1, and -b wraps to (0, 2, 0), index 2.
TEST(Supercell, DegenerateLatticeFallsBackToTheSearch) {
  // A layer: no c vector, so cells cannot be located by inversion.
  tl::Lattice l;
  l.vec = {{{5, 0, 0}, {0, 5, 0}, {0, 0, 0}}};
  l.scell = {3, 3, 1};
  tl::UnitCell uc;
  uc.maxnei = 4;
  uc.mol.resize(1);
  uc.mol[0].dx = {{5, 0, 0}, {-5, 0, 0}, {0, 5, 0}, {0, -5, 0}};
  const tl::Supercell sc = tl::build_supercell(uc, l);
  const tl::LinkTable t = tl::find_links(uc, sc);
  EXPECT_EQ(t.links, tl::search_links(uc, sc).links);
  // Site 1 (cell 1,1,1): +a is cell (2,1,1) = site 4, -a wraps to cell (3,1,1) = site 7.
  EXPECT_EQ(t.links[0], 3);
  EXPECT_EQ(t.links[1], 6);
  EXPECT_EQ(t.links[2], 1);
  EXPECT_EQ(t.links[3], 2);
}

// Each test gets a fresh temporary folder and runs the built executable inside it.
class TilingProgram : public ::testing::Test {
 protected:
  TempDir dir{"ct-tiling"};
  quask::test_support::RunResult run() { return run_in(dir.path(), {QUASK_CT_TILING_EXE}); }
};

TEST_F(TilingProgram, WritesTheSupercellAndEchoesTheKeysAsTyped) {
  // The config mixes case, repeats vector_a, spells super-cells and adds an unknown key temp; the
  // echo keeps each key as typed and shows only the first vector_a, whose 6.0 is the value used.
  dir.write("config.txt",
            "Vector_A 6.0 0 0\n"
            " vector_a 1 1 1\n"
            "VECTOR_B 0 7 0\n"
            "vector_c 0,0,8\n"
            "super-cells 2 1 1\n"
            "temp 300\n");
  dir.write("SYS.dat",
            "MOLECULE  1\nMAXNEI  2\n \n"
            "NEIGHBOR   2    0.5000    0.0000    0.0000\n"
            " 1    6.0000    0.0000    0.0000    6.0000\n"
            " 1   -6.0000    0.0000    0.0000    6.0000\n\n");
  const auto res = run();
  ASSERT_EQ(res.status, 0) << res.out;
  EXPECT_EQ(res.out,
            "Vector_A      6.0000  0.0000  0.0000\n"
            "VECTOR_B      0.0000  7.0000  0.0000\n"
            "vector_c      0.0000  0.0000  8.0000\n"
            "super-cells        2       1       1\n");
  // Two 6 Angstrom cells along a: site 1 at x 0.5 reaches site 2 (x 6.5) by +6, and by -6 the
  // image of site 2 one 12 Angstrom supercell back at -5.5; site 2 reaches site 1 both ways.
  EXPECT_EQ(dir.read("SSYS.dat"),
            "     2     1     2\n"
            "\n"
            "     2     1      0.5000      0.0000      0.0000\n"
            "     2     1      6.0000      0.0000      0.0000\n"
            "     2     2     -6.0000      0.0000      0.0000\n"
            "\n"
            "     2     1      6.5000      0.0000      0.0000\n"
            "     1     1      6.0000      0.0000      0.0000\n"
            "     1     2     -6.0000      0.0000      0.0000\n"
            "\n");
}

// Every refusal leaves the inputs as they were and no SSYS.dat of an
// earlier run behind.
TEST_F(TilingProgram, RefusalsLeaveNoSupercellFile) {
  namespace fs = std::filesystem;
  struct Case {
    std::string config, sys, message;
    std::function<void(const TempDir&)> also = {};
  };
  const std::string cfg = "vector_a 6 0 0\nvector_b 0 7 0\nvector_c 0 0 8\n";
  const std::string sys1 =
      "MOLECULE  1\nMAXNEI  1\n \nNEIGHBOR   1    0.0000    0.0000    0.0000\n"
      " 1   12.0000    0.0000    0.0000   12.0000\n\n";
  // Each case gives the config, SYS.dat and the message expected in the output; an empty text
  // leaves the file unwritten. The 12 Angstrom neighbour in a 6 Angstrom supercell is found by no
  // lookup, and 2000 cubed cells are refused by the memory estimate.
  const Case cases[] = {
      {"", sys1, "***** CONFIG.TXT NOT FOUND *****"},
      {cfg + "super-cell 1 1 1\n", "", "***** SYS.DAT NOT FOUND *****"},
      {cfg, sys1, "key super-cell is not set"},
      {cfg + "super-cell 1 0 1\n", sys1, "at least one unit cell"},
      {cfg + "super-cell 1.5 1 1\n", sys1, "cannot read the value of key super-cell"},
      {cfg + "super-cell 1 1 1\n", sys1, "no site of the supercell lies at neighbour 1 of site 1"},
      {cfg + "super-cell 1 1 1\n", "MOLECULE  1\nMAXNEI  1\n", "SYS.dat ends early"},
      {"vector_a 6 0 0\nvector_b 0 nan 0\nvector_c 0 0 8\nsuper-cell 2 2 2\n", sys1,
       "key vector_b of config.txt (line 2) is not a finite number"},
      {"vector_a 6 0 0\nvector_b 0 1e200 0\nvector_c 0 0 8\nsuper-cell 2 2 2\n", sys1,
       "the lattice vector vector_b of config.txt is too long"},
      {"vector_a 6 0 0\nvector_b 0 7 0\nvector_c 0 0 0\nsuper-cell 2 2 2\n", sys1,
       "the lattice vector vector_c of config.txt has no length"},
      {cfg + "super-cell 1 1 1\n", "MOLECULE  100000000\nMAXNEI  1\n",
       "SYS.dat announces 100000000 records"},
      {cfg + "super-cell 1 1 1\n",
       "MOLECULE  1\nMAXNEI  100000000\nNEIGHBOR 100000000 0 0 0\n 1 12 0 0 12\n",
       "SYS.dat announces 100000000 records"},
      {cfg + "super-cell 2000 2000 2000\n", sys1, "the supercell needs"},
      {cfg + "super-cell 2 2 2\n", sys1, "SYS.dat is not a regular file",
       [](const TempDir& d) {
         // SYS.dat becomes a named pipe, which must be refused as not a regular file.
         fs::remove(d.file("SYS.dat"));
         ASSERT_EQ(::mkfifo(d.file("SYS.dat").c_str(), 0600), 0);
       }},
  };
  for (const Case& c : cases) {
    TempDir d("ct-tiling");
    if (!c.config.empty()) d.write("config.txt", c.config);
    if (!c.sys.empty()) d.write("SYS.dat", c.sys);
    // A stale output of an earlier run, which every refusal must remove.
    d.write("SSYS.dat", "old\n");
    if (c.also) c.also(d);
    const auto before = walk_fixture::folder_texts(d.path());
    const auto res = run_in(d.path(), {QUASK_CT_TILING_EXE}, false, 20);
    EXPECT_EQ(res.status, 1) << c.message;
    EXPECT_NE(res.out.find(c.message), std::string::npos) << res.out;
    EXPECT_FALSE(d.exists("SSYS.dat")) << c.message;
    auto after = walk_fixture::folder_texts(d.path());
    // The stale SSYS.dat is put back into the later snapshot, so the comparison checks only that
    // the other files are unchanged.
    after["SSYS.dat"] = "old\n";
    EXPECT_EQ(after, before) << c.message;
  }
}

TEST_F(TilingProgram, AnOutputThatIsAnInputIsRefused) {
  namespace fs = std::filesystem;
  dir.write("config.txt", "vector_a 6 0 0\nvector_b 0 7 0\nvector_c 0 0 8\nsuper-cell 2 1 1\n");
  const std::string sys =
      "MOLECULE  1\nMAXNEI  1\nNEIGHBOR   1    0.0 0.0 0.0\n 1 6.0 0.0 0.0 6.0\n";
  dir.write("SYS.dat", sys);
  // SSYS.dat is made a symbolic link, then a hard link, to SYS.dat; each run must refuse it, and
  // SYS.dat must keep its text.
  for (bool hard : {false, true}) {
    // Removes the link of the previous pass before the next one is made.
    fs::remove(dir.file("SSYS.dat"));
    if (hard)
      fs::create_hard_link(dir.file("SYS.dat"), dir.file("SSYS.dat"));
    else
      fs::create_symlink("SYS.dat", dir.file("SSYS.dat"));
    const auto res = run();
    EXPECT_EQ(res.status, 1);
    EXPECT_NE(res.out.find("the output SSYS.dat is the input SYS.dat"), std::string::npos)
        << res.out;
    EXPECT_EQ(dir.read("SYS.dat"), sys);
  }
}
