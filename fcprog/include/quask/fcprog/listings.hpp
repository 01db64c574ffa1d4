// Transition listings of one kind and the spectrum file.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "quask/fcprog/model.hpp"

namespace quask::fcprog {

// Names of the two listings of a kind ("ic " is used trimmed).
std::string dirac_listing_name(int kind);
std::string quanta_listing_name(int kind);
inline const char* spectrum_file_name = "spec.sums.spec.dat";

// Writes "spec.sums.<pre>.dirac.dat" (final states named by their excited
// modes) and "spec.sums.<pre>.dat" (full table of quanta); ord holds the
// 1-based position of each selected mode among all modes.
void write_trans(const Transitions& tr, const std::vector<int>& ord, int kind);

// Writes "spec.sums.spec.dat" from the emission (se) and absorption (sa)
// grids, then the broadening lines into log.
void write_spec(const ClassSpec& se, const ClassSpec& sa, double degauss, double dw,
                std::ostream& log);

}  // namespace quask::fcprog
