// Steady state of the master equation with exclusion on the supercell: the
// occupation of every site, kept at the target carrier density, and from it
// the drift velocity along the field, the drift mobility, the carrier
// density and the current density.
#pragma once

#include "me_pointer.hpp"
#include "solver_settings.hpp"

namespace quask::drift {

struct DriftResult {
  double density = -1.0;   // carriers per cubic metre (-1: never evaluated)
  double mu = -1.0;        // drift mobility, m^2/(V s)
  double iter_max = 1.0;   // largest occupation change of the last sweep
  int iter_time = 0;       // iterations done
  double voluc = 0.0;      // unit-cell volume, cubic Angstrom
  double volsc = 0.0;      // supercell volume, cubic Angstrom
  double current = -1.0;   // current density, A/m^2
  bool converged = false;  // the change fell to `converge` within the limit
  bool log_written = true; // myiter.dat could be created
};

// Unit-cell volume: the absolute triple product of the lattice vectors.
double cell_volume(const SolverSettings& s);

// Iterates the occupations to their steady state, logging in myiter.dat and
// on standard output; leaves the occupations in `p` and the drift terms in
// `jhop`.
DriftResult sub_mu(const SolverSettings& s, MePointer& mp);

}  // namespace quask::drift
