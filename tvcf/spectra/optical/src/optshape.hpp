// optshape: absorption and emission spectra, radiative rates and the
// spectral overlap from the F(t) file of the optical correlation programs.
#pragma once

#include <string>
#include <vector>

namespace quask::tvcf {

// The whole program; args[1] is the control file. Returns the exit status
// (errors are thrown as quask::Fatal).
int optshape(const std::vector<std::string>& args);

}  // namespace quask::tvcf
