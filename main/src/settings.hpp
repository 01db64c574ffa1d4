// Run settings of the driver, filled once at start-up and then only read by
// the step runner.
#pragma once

#include <string>

namespace quask::driver {

struct pub {
  std::string quask_root;      // QUASK_ROOT, left-adjusted
  std::string quask_mpi_root;  // QUASK_MPI_ROOT, left-adjusted
  std::string bin;             // trimmed quask_root + "/bin/"
  std::string mpirun;          // trimmed quask_mpi_root + "/bin/mpirun"
  std::string finp;            // control file, as typed after -input
  std::string fnod;            // node file, as typed after -nodefile, or "nodefile"
  std::string cmd0;            // name under which the driver was invoked
  int np = -1;                 // process count; -1: none given
};

}  // namespace quask::driver
