// Neighbours of the unit-cell molecules in the crystal: the block of
// 7 x 7 x 7 translated copies of the unit cell (images), molecule centres,
// closest atom-atom contacts, the ranking of the images of each molecule by
// closest contact, and the one rule that makes a ranked image a neighbour.
//
// Every transport program that looks for neighbour pairs uses this code, so
// all of them find the same pairs with the same ranks. The ranks decide the
// names of the pair files and folders, and images at exactly equal contact
// keep the order of the exchange sort below; to make those ties come out the
// same on every compiler the arithmetic is done in a fixed order and this
// code is built without floating-point contraction.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace quask::transport {

using Vec3 = std::array<double, 3>;

// The lattice vectors a, b, c (Angstrom, Cartesian, in the frame of the
// molecule files).
struct Lattice {
  std::array<Vec3, 3> vectors{};  // [0] = a, [1] = b, [2] = c
};

// Refuses lattice vectors that do not span a unit cell, naming the key
// (vector_a, vector_b, vector_c) and `file`: a value that is not finite, a
// vector whose length is zero or too large to square, and three vectors
// whose cell volume is below 1e-6 of the product of their lengths (two
// parallel vectors, or all three in one plane). Images of such a lattice
// fall onto each other and one neighbour would be counted many times.
void require_unit_cell(const Lattice& lattice, const std::string& file);

// One molecule of the unit cell as read from its molecule file.
struct Molecule {
  std::vector<std::string> symbols;  // element symbols, two characters each
  std::vector<Vec3> atoms;           // x, y, z in Angstrom, in file order
};

// The image block reaches this many cells in each direction of each lattice
// vector: offsets -3..3, 7 x 7 x 7 = 343 cells.
inline constexpr int kImageReach = 3;
inline constexpr int kImageCells = (2 * kImageReach + 1) * (2 * kImageReach + 1) *
                                   (2 * kImageReach + 1);

// One translated copy of a unit-cell molecule.
struct Image {
  int type = 0;                // the unit-cell molecule it copies (1-based)
  std::array<int, 3> cell{};   // cell offsets along a, b, c (-3..3)
  std::vector<Vec3> atoms;     // translated coordinates
  Vec3 centre{};               // mean of the translated coordinates
};

// Image number (1-based) of unit-cell molecule `molecule` (1-based) in cell
// (i1, i2, i3): ((i1+3)*49 + (i2+3)*7 + (i3+3)) * numol + molecule. The
// untranslated copy is number 171 * numol + molecule.
int image_number(int i1, int i2, int i3, int molecule, int numol);

// Plain mean of the coordinates, summed in order, then divided by the count.
Vec3 centre_of(const std::vector<Vec3>& atoms);

// Euclidean distance, the squared differences summed x, y, z.
double distance(const Vec3& p, const Vec3& q);

// Smallest atom-atom distance between two molecules (every pair evaluated;
// 999.9 when every pair is at least that far apart).
double closest_contact(const std::vector<Vec3>& first, const std::vector<Vec3>& second);

// The images of all unit-cell molecules, in image-number order: cell offsets
// i1 (outermost), i2, i3, then the molecule (innermost). Each coordinate is
// x + i1*a + i2*b + i3*c, added left to right.
std::vector<Image> build_images(const std::vector<Molecule>& molecules, const Lattice& lattice);

// One image in a molecule's ranked list.
struct RankedImage {
  int image = 0;                // index into the image vector (image number - 1)
  double contact = 0.0;         // closest contact with the molecule
  double centre_distance = 0.0; // distance between the two centres
};

// All images ranked for one unit-cell molecule by closest contact, smallest
// first. The ranking is an exchange sort over the images in number order:
// for each position p, every later position q whose contact is strictly
// smaller than the one at p is exchanged with p. Equal contacts are never
// exchanged, but the sort is not stable, and its order of equal contacts is
// part of the result. Position 0 holds the molecule itself (contact 0).
std::vector<RankedImage> rank_images(const Molecule& molecule, const std::vector<Image>& images);

// The neighbour rule: the image at `position` (0-based) of a ranked list is
// a neighbour of the molecule when position >= 1 and its closest contact d
// satisfies 0.1 < |d| and d < cutoff (Angstrom). Its neighbour rank is then
// `position` itself (1 for the first neighbour when only the molecule itself
// lies within 0.1 Angstrom).
bool is_neighbour(std::size_t position, double contact, double cutoff);

// The positions of a ranked list that are neighbours, in list order.
std::vector<std::size_t> neighbour_positions(const std::vector<RankedImage>& ranked,
                                             double cutoff);

}  // namespace quask::transport
