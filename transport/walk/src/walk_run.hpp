// ct-walk and ct-walk-tscan: inputs, bonds, seeding, walks, track files.
#pragma once

#include "quask/transport/clock_random.hpp"
#include "walk_inputs.hpp"

namespace quask::walk {

// The whole program in the working folder; the seed source decides the
// random stream (the system clock in the programs).
int run_walk_program(const WalkVariant& v, transport::SeedSource& seeds);

}  // namespace quask::walk
