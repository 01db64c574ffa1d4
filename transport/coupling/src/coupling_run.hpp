// ct-coupling: the transfer integral of one molecule pair (meV) from the
// Gaussian logs of the dimer (2mol.log) and of the two monomers (mol1.log,
// mol2.log) in the working directory; `orbitals` holds the orbital numbers
// of the two monomers, one a line. The result line goes to `out`.
#pragma once

#include <istream>
#include <ostream>

namespace quask::coupling {

int run_coupling(std::istream& orbitals, std::ostream& out);

}  // namespace quask::coupling
