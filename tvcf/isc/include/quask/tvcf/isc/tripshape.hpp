// tripshape: ISC and reverse-ISC rate spectra and the rates at the energy
// gap from the F(t) file of the ISC correlation programs.
#pragma once

#include <string>
#include <vector>

namespace quask::tvcf::isc {

// The whole program; args[1] is the control file. Returns the exit status
// (errors are thrown as quask::Fatal).
int tripshape(const std::vector<std::string>& args);

}  // namespace quask::tvcf::isc
