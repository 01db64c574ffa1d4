// The second half of hess-collect: the finite-difference Hessian and
// transition-dipole derivatives, mass weighting, rigid-body projection,
// frequencies and normal modes, and the files numfreq-es.out, vib.xyz and
// vibp.xyz.
#pragma once

#include <string>
#include <vector>

#include "collect_input.hpp"
#include "quask/linalg/matrix.hpp"

namespace quask::numfreq {

struct Modes {
  linalg::Matrix hess;            // Cartesian, hartree/bohr^2
  std::vector<double> eval;       // ascending, mass-weighted
  linalg::Matrix c;               // normalised eigenvectors by columns
  std::vector<double> freq;       // hartree, negative for a negative eigenvalue
  std::vector<double> disp;       // 3N per mode, bohr, scaled to disp_a
  int ierr = 0;                   // 0, or the eigenvalue that did not converge
};

struct CollectResult {
  Modes plain, projected;
  std::vector<double> tddip;  // 9 per atom: (component, axis) of atom a at 9a + 3 axis + comp
};

// disp_a in bohr.
CollectResult compute_modes(const CollectData& c, double disp_a);

void write_collect_outputs(const CollectData& c, const CollectResult& r);

}  // namespace quask::numfreq
