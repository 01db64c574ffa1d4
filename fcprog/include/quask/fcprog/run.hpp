// The runs of the two programs: fcprog (vibronic emission, absorption and
// internal-conversion spectra by explicit summation over the harmonic
// vibrational states of two electronic states, with transition listings and
// a rate and lifetime report) and fcprog-trim (the kept lines of a quanta
// listing).
#pragma once

#include <string>
#include <vector>

namespace quask::fcprog {

// One fcprog run on the control file; returns the exit status (1 when no
// mode is selected, else 0). Input faults throw quask::Fatal.
int run_fcprog(const std::string& control);

// One fcprog-trim run; args are the program's arguments (listing file,
// relative threshold). Returns 0; faults throw quask::Fatal.
int run_trim(const std::vector<std::string>& args);

}  // namespace quask::fcprog
