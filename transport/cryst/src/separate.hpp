// Molecules of a P1 cell rebuilt across lattice images: each molecule grows
// from its lowest-indexed atom by covalent-radius bonds to the nearest
// image (within three cells in every direction) of each candidate atom, and
// every joined atom is moved to the image where it bonds.
#pragma once

#include <string>
#include <vector>

#include "cell.hpp"

namespace quask::cryst {

// One molecule: the 1-based cell indices of its atoms in joining order.
struct molecule {
  int id = 0;  // not used
  int na = 0;
  std::vector<int> atom;
};

// Bond test of the candidate at x2 (radius r1) to the member at x1 (radius
// r2): true when the nearest of the 343 images of x2 lies within
// 1.1 (r1 + r2) of x1; x2 is then replaced by that image.
bool bond(const double* x1, double* x2, const Mat3& a, double r1, double r2);

// All molecules of the cell, in the order of their seeds (each the
// lowest-indexed atom not yet in a molecule). A molecule grows one atom at a
// time: the lowest-indexed free atom that bonds to any member, the members
// tried in joining order; it is moved to its image next to the first member
// it bonds to. Time grows as the atom count.
std::vector<molecule> separate_cell(std::vector<double>& x, const Mat3& a,
                                    const std::vector<double>& radius);

// The cell listed molecule by molecule, each in joining order: symbols and
// Cartesian positions of the atoms.
struct RebuiltCell {
  std::vector<std::string> sout;
  std::vector<double> xout;
};
RebuiltCell rebuilt_cell(const std::vector<molecule>& mols, const std::vector<std::string>& symbol,
                         const std::vector<double>& x);

// The distance within which compare_cell pairs two atoms: 0.1 Angstrom as
// a fraction of the longest lattice vector.
double match_distance(const Mat3& a);
// Euclidean distance of two 3-vectors.
double distance3(const double* p, const double* q);

// 0 when every atom of the first list (symbols s1, fractional x1) has an
// unmatched partner of the same symbol in the second within 0.1 Angstrom
// (as a fraction of the longest lattice vector) after both are wrapped
// into the cell; -1 otherwise.
int compare_cell(int n, const Mat3& a, const std::vector<std::string>& s1,
                 const std::vector<double>& x1, const std::vector<std::string>& s2,
                 const std::vector<double>& x2);

}  // namespace quask::cryst
