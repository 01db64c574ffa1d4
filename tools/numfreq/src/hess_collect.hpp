// hess-collect: frequencies, normal modes and transition-dipole derivatives
// of a numerical frequency run, started in PES-0.
#pragma once

namespace quask::numfreq {

int run_hess_collect(int argc, char** argv);

}  // namespace quask::numfreq
