/*
 * Tests of periodic images and the ranking of neighbours. build_images places a copy of every
 * molecule in each cell of the 7 x 7 x 7 block with indices -3 to 3, and image_number numbers
 * these copies from 1. rank_images orders all images by their closest atom contact with one
 * molecule. neighbour_positions then keeps the ranked places that is_neighbour accepts. The ties
 * between equal contacts are checked in the exact order the ranking leaves them.
 */
#include "quask/transport/neighbours.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace qt = quask::transport;

namespace {

// Lattice vectors are rows: a along x, b along y, c along z, all of length a.
qt::Lattice cubic(double a) {
  qt::Lattice l;
  l.vectors = {qt::Vec3{a, 0, 0}, qt::Vec3{0, a, 0}, qt::Vec3{0, 0, a}};
  return l;
}

qt::Molecule atom_at(double x, double y, double z) {
  qt::Molecule m;
  m.symbols = {"C "};
  m.atoms = {qt::Vec3{x, y, z}};
  return m;
}

struct Expected {
  int type;
  std::array<int, 3> cell;
  double contact;
};

// The neighbours must be the unbroken run of places 1..n right after place 0, where the molecule
// itself stands; ranked[].image is a 0-based index into images.
void expect_neighbours(const std::vector<qt::Image>& images,
                       const std::vector<qt::RankedImage>& ranked, double cutoff,
                       const std::vector<Expected>& expected) {
  const std::vector<std::size_t> pos = qt::neighbour_positions(ranked, cutoff);
  ASSERT_EQ(pos.size(), expected.size());
  for (std::size_t k = 0; k < pos.size(); ++k) {
    EXPECT_EQ(pos[k], k + 1);
    const qt::Image& im = images[static_cast<std::size_t>(ranked[pos[k]].image)];
    EXPECT_EQ(im.type, expected[k].type) << "rank " << k + 1;
    EXPECT_EQ(im.cell, expected[k].cell) << "rank " << k + 1;
    EXPECT_NEAR(ranked[pos[k]].contact, expected[k].contact, 1e-12) << "rank " << k + 1;
  }
}

}  // namespace

TEST(Images, NumberingTranslationAndCentres) {
  qt::Molecule m;
  m.symbols = {"C ", "H "};
  m.atoms = {qt::Vec3{0.5, 0, 0}, qt::Vec3{1.5, 1, 0}};
  qt::Lattice l;
  l.vectors = {qt::Vec3{5, 0, 0}, qt::Vec3{1, 6, 0}, qt::Vec3{0, 0, 7}};
  const std::vector<qt::Image> images = qt::build_images({m, m}, l);
  // One image per molecule per cell: 343 cells times 2 molecules.
  ASSERT_EQ(images.size(), 2u * qt::kImageCells);
  // image_number takes the cell, then the molecule, then the molecule count: cell (0,0,0) has 171
  // cells before it, so the second of two molecules is 171*2+2 = 344; (-3,-3,-3) with molecule 1
  // gives 1, and (3,3,3) gives the last, 686.
  EXPECT_EQ(qt::image_number(0, 0, 0, 2, 2), 171 * 2 + 2);
  EXPECT_EQ(qt::image_number(-3, -3, -3, 1, 2), 1);
  EXPECT_EQ(qt::image_number(3, 3, 3, 2, 2), 686);
  const qt::Image& im = images[static_cast<std::size_t>(qt::image_number(1, -2, 3, 2, 2) - 1)];
  EXPECT_EQ(im.type, 2);
  EXPECT_EQ(im.cell, (std::array<int, 3>{1, -2, 3}));
  // The atom moves by 1*a - 2*b + 3*c: x = 1.5 + 5 - 2 = 4.5, y = 1 - 12 = -11, z = 21; the centre
  // is the mean of the two atoms, (1.0, 0.5, 0), moved the same way.
  EXPECT_DOUBLE_EQ(im.atoms[1][0], 1.5 + 5 - 2);
  EXPECT_DOUBLE_EQ(im.atoms[1][1], 1 - 12);
  EXPECT_DOUBLE_EQ(im.atoms[1][2], 21);
  EXPECT_DOUBLE_EQ(im.centre[0], 1.0 + 3);
  EXPECT_DOUBLE_EQ(im.centre[1], 0.5 - 12);
}

TEST(Images, ClosestContactIsTheSmallestPairAndStartsAt999_9) {
  const std::vector<qt::Vec3> a = {{0, 0, 0}, {1, 0, 0}};
  const std::vector<qt::Vec3> b = {{4, 0, 0}, {1, 2, 2}};
  // The smallest pair is (1,0,0)-(1,2,2), sqrt(8); the next pairs are 3 apart. A pair 1000 apart
  // cannot lower the starting 999.9.
  EXPECT_DOUBLE_EQ(qt::closest_contact(a, b), 2.8284271247461903);
  EXPECT_DOUBLE_EQ(qt::closest_contact(a, {{1001, 0, 0}}), 999.9);
}

// A neighbour needs a place after 0 and a contact strictly between 0.1 and the cut-off.
TEST(NeighbourRule, PositionContactAndCutoff) {
  struct Case {
    std::size_t position;
    double contact;
    bool neighbour;
  };
  const Case cases[] = {
      {0, 3.0, false},   // the first place is the molecule itself
      {1, 0.0, false},   // a coinciding copy
      {1, 0.1, false},   // the lower bound is strict
      {1, 0.1000001, true},
      {1, 4.9999, true},
      {1, 5.0, false},   // the cut-off is strict
      {1, 999.9, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qt::is_neighbour(c.position, c.contact, 5.0), c.neighbour)
        << c.position << " " << c.contact;
  }
}

// One atom per cubic cell: the six face neighbours at equal contact come in
// the order the exchange sort leaves them (a stable sort would give -a, -b,
// -c, +c, +b, +a).
TEST(NeighbourRanking, SimpleCubicTiesInExchangeOrder) {
  const std::vector<qt::Molecule> mols = {atom_at(0, 0, 0)};
  const std::vector<qt::Image> images = qt::build_images(mols, cubic(5.0));
  const std::vector<qt::RankedImage> ranked = qt::rank_images(mols[0], images);
  // image is 0-based; with one molecule, cell (0,0,0) is 171*1+1 = 172, and it ranks first with
  // contact 0.
  EXPECT_EQ(ranked[0].image + 1, 172);
  EXPECT_EQ(ranked[0].contact, 0.0);
  expect_neighbours(images, ranked, 5.1,
                    {{1, {0, -1, 0}, 5}, {1, {0, 0, -1}, 5}, {1, {-1, 0, 0}, 5},
                     {1, {0, 0, 1}, 5}, {1, {0, 1, 0}, 5}, {1, {1, 0, 0}, 5}});
  // No face neighbour has a contact below 0.1, and the lower bound excludes everything at or below
  // it.
  EXPECT_TRUE(qt::neighbour_positions(ranked, 0.1).empty());
}

// Body-centred cell of two molecules: 8 neighbours of the other kind at
// sqrt(12), then 6 of the same kind at 4, in exchange-sort order.
TEST(NeighbourRanking, BodyCentredTwoMolecules) {
  const std::vector<qt::Molecule> mols = {atom_at(0, 0, 0), atom_at(2, 2, 2)};
  const std::vector<qt::Image> images = qt::build_images(mols, cubic(4.0));
  const double r = 3.4641016151377544;
  const std::vector<qt::RankedImage> first = qt::rank_images(mols[0], images);
  // The molecule's own copy in cell (0,0,0) is 171*2+1 = 343, and the second molecule's is 344.
  EXPECT_EQ(first[0].image + 1, 343);
  // A cut-off of 4.5 keeps the shells at sqrt(12) and 4 but not the next same-kind shell at
  // 4*sqrt(2).
  expect_neighbours(images, first, 4.5,
                    {{2, {-1, -1, 0}, r}, {2, {-1, 0, -1}, r}, {2, {-1, 0, 0}, r},
                     {2, {0, -1, -1}, r}, {2, {0, -1, 0}, r}, {2, {0, 0, -1}, r},
                     {2, {-1, -1, -1}, r}, {2, {0, 0, 0}, r}, {1, {0, -1, 0}, 4},
                     {1, {-1, 0, 0}, 4}, {1, {0, 0, -1}, 4}, {1, {0, 0, 1}, 4},
                     {1, {0, 1, 0}, 4}, {1, {1, 0, 0}, 4}});
  const std::vector<qt::RankedImage> second = qt::rank_images(mols[1], images);
  EXPECT_EQ(second[0].image + 1, 344);
  expect_neighbours(images, second, 4.5,
                    {{1, {0, 0, 0}, r}, {1, {0, 0, 1}, r}, {1, {0, 1, 0}, r},
                     {1, {0, 1, 1}, r}, {1, {1, 0, 0}, r}, {1, {1, 0, 1}, r},
                     {1, {1, 1, 0}, r}, {1, {1, 1, 1}, r}, {2, {0, -1, 0}, 4},
                     {2, {0, 0, -1}, 4}, {2, {1, 0, 0}, 4}, {2, {0, 0, 1}, 4},
                     {2, {-1, 0, 0}, 4}, {2, {0, 1, 0}, 4}});
  // The centre distance travels with its image through the sort.
  for (const qt::RankedImage& e : second) {
    // Recomputed from the molecule's centre and the image's centre, so it would catch a centre
    // distance left behind while contacts were reordered.
    EXPECT_DOUBLE_EQ(e.centre_distance,
                     qt::distance(qt::centre_of(mols[1].atoms),
                                  images[static_cast<std::size_t>(e.image)].centre));
  }
}
