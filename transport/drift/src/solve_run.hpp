// ct-drift-solve: drift mobility of one carrier along one field direction
// from the steady state of the master equation on a periodic supercell.
#pragma once

namespace quask::drift {

// The whole run in the working folder; returns the exit status.
int run_solve();

}  // namespace quask::drift
