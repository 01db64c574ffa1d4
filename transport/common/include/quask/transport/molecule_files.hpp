// The unit-cell molecules of a transport study: MDL mol files mol1.mol,
// mol2.mol, ... in the project folder, numbered without gaps.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "quask/transport/neighbours.hpp"

namespace quask::transport {

inline constexpr int kMaxMolecules = 99;  // two-digit molecule numbers
inline constexpr int kMaxAtoms = 200;     // atoms of one molecule

// "mol" + n + ".mol", n without leading zeros or blanks.
std::string molecule_file_name(int n);

// Looks for mol1.mol, mol2.mol, ... (existence only), prints "mol<n>.mol
// exist" on `out` for each one found, and returns the count up to the first
// missing number (at most 99; files after a gap are not used).
int probe_molecule_files(std::ostream& out);

// The same count without a word on the console, and the names it covers
// (the molecule inputs of a run, for the check of its outputs).
int count_molecule_files();
std::vector<std::string> molecule_file_names();

// Reads one molecule file: three header lines skipped, the atom count from
// columns 1-3 of the fourth line, then one free-format record per atom:
// x, y, z and the element symbol (its first two characters kept, blank
// padded); the rest of each record is ignored. A name that is not a
// regular file (a folder, FIFO or device), a file that cannot be read,
// an unreadable count or coordinate, a coordinate that is not finite, and an
// atom count of 0 or above 200 stop the program with a message naming the
// file.
Molecule read_molecule_file(const std::string& path);

}  // namespace quask::transport
