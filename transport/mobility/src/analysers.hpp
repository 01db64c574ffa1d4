// The track analysers: mobility along the lattice vectors (ct-axismob),
// averaged over directions (ct-msdmob), over a grid of directions
// (ct-anglemob). The temperature-scan twins take the temperature from
// `temp.inp` instead of `config.txt`.
#pragma once

#include "quask/transport/clock_random.hpp"

namespace quask::mobility {

enum class Twin { Plain, Scan };

int run_axismob(Twin twin, transport::SeedSource& seeds);
int run_msdmob(Twin twin, transport::SeedSource& seeds);
int run_anglemob(transport::SeedSource& seeds);

// Mobility (cm^2/(V s)) of a slope in Angstrom^2/ns of a one-dimensional
// measure at temperature T, and of the squared distance in `dimen`
// dimensions.
double axis_mobility(double slope, double temp);
double msd_mobility(double slope, double temp, int dimen);

}  // namespace quask::mobility
