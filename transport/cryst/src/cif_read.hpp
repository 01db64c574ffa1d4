// Reading of a P1 CIF that lists every atom of the unit cell: the atom
// count, the space-group text, the six cell constants and the atom rows.
// Tags are found as texts anywhere on a line, in the file's order; values
// are read free-format. The atom rows are the rows of the loop holding
// "_atom_site_occupancy" (label, type symbol, fractional x, y, z first):
// any further tags of the loop come first, then one row per line up to the
// end of the loop (a line starting with "loop_", "_", "data_", "save_",
// "global_" or "stop_", or the end of the file); blank and comment lines in
// the loop are passed over. A standard uncertainty written after a number,
// as in 10.123(4), is dropped. Every failure (the file is no regular file
// or cannot be read, a tag is missing, the loop has no rows, a value or row
// cannot be read, a number is not finite, a cell constant is not positive)
// throws Fatal naming the line where there is one.
#pragma once

#include <string>
#include <vector>

#include "cell.hpp"

namespace quask::cryst {

struct CifAtoms {
  CellConstants latt{};
  std::vector<std::string> label;
  std::vector<long> line;           // line of each atom row in the file (from 1)
  std::vector<std::string> symbol;  // type symbols, 2 characters kept
  std::vector<double> x;            // fractional, 3 per atom
};

// One atom row and its line number in the file (from 1).
struct AtomRow {
  long line = 0;
  std::string text;
};
std::vector<AtomRow> atom_rows(const std::string& fname);

int qm_cif_natom(const std::string& fname);
std::string qm_cif_symm(const std::string& fname);
CifAtoms qm_cif_info(const std::string& fname, int natom);

// The text with every "(digits)" that follows a digit or a point removed.
std::string drop_uncertainty(const std::string& text);

}  // namespace quask::cryst
