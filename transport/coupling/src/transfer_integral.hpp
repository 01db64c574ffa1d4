// The site-energy-corrected transfer integral of two fragment orbitals in
// the dimer basis.
#pragma once

#include <vector>

namespace quask::coupling {

// The dimer's Fock matrix F = S C diag(e) C^-1 (column-major nb x nb). A
// coefficient matrix that cannot be inverted is a Fatal.
std::vector<double> fock_matrix(const std::vector<double>& s, const std::vector<double>& c,
                                const std::vector<double>& e, int nb);

// Site energies, coupling and overlap of the fragment orbitals c1 and c2.
struct Projection {
  double e1 = 0.0, e2 = 0.0, j12 = 0.0, s12 = 0.0;
};

Projection project(const std::vector<double>& f, const std::vector<double>& s,
                   const std::vector<double>& c1, const std::vector<double>& c2, int nb);

// The coupling corrected for the overlap, in meV.
double transfer_integral_mev(const Projection& p);

}  // namespace quask::coupling
