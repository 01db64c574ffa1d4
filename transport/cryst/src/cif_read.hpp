// Reading of a P1 CIF that lists every atom of the unit cell: the atom
// count, the space-group text, the six cell constants and the atom rows.
// Tags are found as texts anywhere on a line, in the file's order; values
// are read free-format. The atom rows follow the line holding
// "_atom_site_occupancy" (label, type symbol, fractional x, y, z first) and
// end at a blank line, at a line starting with "loop_", "_", "data_" or
// "#", or at the end of the file. A standard uncertainty written after a
// number, as in 10.123(4), is dropped. Every failure (the file cannot be
// read, a tag is missing, a value or row cannot be read) throws Fatal.
#pragma once

#include <string>
#include <vector>

#include "cell.hpp"

namespace quask::cryst {

struct CifAtoms {
  CellConstants latt{};
  std::vector<std::string> label;
  std::vector<std::string> symbol;  // type symbols, 2 characters kept
  std::vector<double> x;            // fractional, 3 per atom
};

int qm_cif_natom(const std::string& fname);
std::string qm_cif_symm(const std::string& fname);
CifAtoms qm_cif_info(const std::string& fname, int natom);

// The text with every "(digits)" that follows a digit or a point removed.
std::string drop_uncertainty(const std::string& text);

}  // namespace quask::cryst
