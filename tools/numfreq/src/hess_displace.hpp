// hess-displace: the equilibrium and the symmetry-unique displaced inputs
// of a numerical frequency calculation and their point list, in PES-0.
#pragma once

namespace quask::numfreq {

int run_hess_displace(int argc, char** argv);

}  // namespace quask::numfreq
