// MPI layer of the correlation-function programs.
#include "quask/tvcf/mpi/mpi_layer.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <iostream>
#include <thread>

#include "quask/errors.hpp"

namespace quask::tvcf::mpi {

// run_mpi_program stores these in world.kind, where the broadcasts and the block transfers read
// them.
mpi_kind get_mpi_kind() {
  mpi_kind k;
  k.mpi_kind_real = MPI_DOUBLE;
  k.mpi_kind_complex = MPI_C_DOUBLE_COMPLEX;
  return k;
}

// Each bcast broadcasts from rank 0, so all ranks must make the same calls in the same order with
// the same counts.
void bcast(const world&, int& v) { MPI_Bcast(&v, 1, MPI_INT, 0, MPI_COMM_WORLD); }
void bcast(const world& w, double& v) { MPI_Bcast(&v, 1, w.kind.mpi_kind_real, 0, MPI_COMM_WORLD); }
// A bool travels as an int, 1 or 0.
void bcast(const world&, bool& v) {
  int i = v ? 1 : 0;
  MPI_Bcast(&i, 1, MPI_INT, 0, MPI_COMM_WORLD);
  v = i != 0;
}
void bcast(const world& w, double* v, int count) {
  MPI_Bcast(v, count, w.kind.mpi_kind_real, 0, MPI_COMM_WORLD);
}
// Resizing first gives a receiving rank room for count elements.
void bcast(const world& w, std::vector<double>& v, int count) {
  v.resize(static_cast<std::size_t>(count));
  MPI_Bcast(v.data(), count, w.kind.mpi_kind_real, 0, MPI_COMM_WORLD);
}
void bcast(const world&, std::vector<int>& v, int count) {
  v.resize(static_cast<std::size_t>(count));
  MPI_Bcast(v.data(), count, MPI_INT, 0, MPI_COMM_WORLD);
}

// Tags are myid + tag_offset, the tag receive_blocks expects from rank k.
void send_blocks(const world& w, const std::vector<block_array>& arrays, int n_tau) {
  for (const auto& a : arrays) {
    MPI_Send(const_cast<std::complex<double>*>(a.mine), n_tau, w.kind.mpi_kind_complex, 0,
             w.myid + a.tag_offset, MPI_COMM_WORLD);
  }
}

// Runs on rank 0; the size of sn is taken as the rank count.
void receive_blocks(const world& w, const std::vector<block_array>& arrays, const std::vector<int>& sn,
                    const std::vector<int>& cn) {
  const int np = static_cast<int>(sn.size());
  for (const auto& a : arrays) {
    // Rank 0 sends nothing to itself, so its block is copied in at sn[0].
    for (int i = 0; i < cn[0]; ++i) a.whole[sn[0] + i] = a.mine[i];
  }
  for (int k = 1; k < np; ++k) {
    for (const auto& a : arrays) {
      MPI_Recv(a.whole + sn[k], cn[k], w.kind.mpi_kind_complex, k, k + a.tag_offset, MPI_COMM_WORLD,
               MPI_STATUS_IGNORE);
    }
  }
}

// Only rank 0 gets the sum; other ranks return 0.
int reduce_sum(int v) {
  int sum = 0;
  MPI_Reduce(&v, &sum, 1, MPI_INT, MPI_SUM, 0, MPI_COMM_WORLD);
  return sum;
}

// A negative v means no index and maps to INT32_MAX so it never wins: -1, 7 and 3 give 3, and all
// negative gives -1.
int reduce_min_index(int v) {
  int x = v < 0 ? INT32_MAX : v;
  int out = 0;
  MPI_Reduce(&x, &out, 1, MPI_INT, MPI_MIN, 0, MPI_COMM_WORLD);
  return out == INT32_MAX ? -1 : out;
}

namespace {
// Prints the message, gives the launcher a moment to forward it (an abort
// tears the job down at once), and ends every rank.
[[noreturn]] void print_and_abort(const std::string& message, bool to_stderr, int status) {
  // A status of 0 becomes 1 so the abort never reports success.
  if (status == 0) status = 1;
  std::cout.flush();
  std::ostream& os = to_stderr ? std::cerr : std::cout;
  os << message << std::endl;
  std::fflush(nullptr);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  MPI_Abort(MPI_COMM_WORLD, status);
  std::_Exit(status);
}
}  // namespace

void abort_job(const std::string& message, int status) { print_and_abort(message, false, status); }

// A Fatal ends every rank with its own message, stream and status; any other std::exception ends
// them with status 1 on standard error.
int run_mpi_program(int argc, char** argv, const std::function<void(const world&)>& body) {
  MPI_Init(&argc, &argv);
  world w;
  MPI_Comm_rank(MPI_COMM_WORLD, &w.myid);
  MPI_Comm_size(MPI_COMM_WORLD, &w.numprocs);
  char name[MPI_MAX_PROCESSOR_NAME + 1] = {0};
  int len = 0;
  MPI_Get_processor_name(name, &len);
  w.processor_name = std::string(name);
  w.kind = get_mpi_kind();
  try {
    body(w);
  } catch (const Fatal& f) {
    print_and_abort(f.what(), f.to_stderr, f.status);
  } catch (const std::exception& e) {
    print_and_abort(std::string(" Error: ") + e.what(), true, 1);
  }
  // Reached only when body returns, as both handlers never return.
  MPI_Finalize();
  return 0;
}

}  // namespace quask::tvcf::mpi
