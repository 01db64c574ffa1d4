// MPI layer of the correlation-function programs: datatype handles, the
// contiguous split of the time points, broadcasts of the model from rank 0,
// the point-to-point gather of the blocks on rank 0, and the job abort on
// a fatal error. Shared unchanged by the optical, ISC and IC MPI programs.
// Everything runs on MPI_COMM_WORLD; rank 0 is the root.
#pragma once

#include <mpi.h>

#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "quask/point_split.hpp"

namespace quask::tvcf::mpi {

// Datatypes of one 8-byte real and one complex of two 8-byte reals: the
// one place that names them. Valid once MPI_Init has run; every process
// calls get_mpi_kind once, right after it (run_mpi_program), and the
// broadcasts and block messages below take their datatypes from the
// result it keeps in the `world` record.
struct mpi_kind {
  MPI_Datatype mpi_kind_real = MPI_DATATYPE_NULL;
  MPI_Datatype mpi_kind_complex = MPI_DATATYPE_NULL;
};
mpi_kind get_mpi_kind();

// Rank, size and processor name of this process, and the datatypes.
struct world {
  int myid = 0;
  int numprocs = 1;
  std::string processor_name;
  mpi_kind kind;
};

// The split of the time points over the ranks (one routine for every
// caller of the suite).
using quask::getmpinodepoints;

// Broadcasts from rank 0 (one MPI_Bcast per call). The vector forms resize
// the receiver's vector to `count` first. Logical values travel as MPI_INT,
// reals as w.kind.mpi_kind_real.
void bcast(const world& w, int& v);
void bcast(const world& w, double& v);
void bcast(const world& w, bool& v);
void bcast(const world& w, double* v, int count);
void bcast(const world& w, std::vector<double>& v, int count);
void bcast(const world& w, std::vector<int>& v, int count);

// Gather of block arrays on rank 0, as w.kind.mpi_kind_complex. Each entry
// names this rank's block (`mine`, n_tau values), rank 0's whole-grid array
// (`whole`, may be null elsewhere) and a tag offset. A rank k > 0 sends its
// arrays in list order with tags k + tag_offset; rank 0 copies its own block
// to whole + sn[0] and then receives, for k = 1, 2, ... in order and within
// k in list order, cn[k] values into whole + sn[k]. Empty blocks send empty
// messages.
struct block_array {
  const std::complex<double>* mine;
  std::complex<double>* whole;
  int tag_offset;
};
void send_blocks(const world& w, const std::vector<block_array>& arrays, int n_tau);
void receive_blocks(const world& w, const std::vector<block_array>& arrays, const std::vector<int>& sn,
                    const std::vector<int>& cn);

// Sum of an integer over all ranks on rank 0 (order-independent), and the
// minimum of a non-negative index where -1 means none.
int reduce_sum(int v);
int reduce_min_index(int v);

// MPI_Init, the world record (get_mpi_kind included), runs body, MPI_Finalize; returns the exit status (0 after a
// normal run on every rank). A quask::Fatal (or any exception) on any rank
// prints its message (from the rank that met it) and ends the whole job
// with MPI_Abort and the Fatal's status, so no rank waits forever.
int run_mpi_program(int argc, char** argv, const std::function<void(const world&)>& body);

// Ends the whole job with `status` after printing `message` (not empty).
[[noreturn]] void abort_job(const std::string& message, int status);

}  // namespace quask::tvcf::mpi
