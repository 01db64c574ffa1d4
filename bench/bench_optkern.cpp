// Benchmark of the optical correlation kernel.
//
//   bench_optkern [points] [runs]   per-point time for 50, 100, 200 modes,
//                                   with and without Herzberg-Teller terms,
//                                   and the share of it inside BLAS/LAPACK;
//                                   each figure is the fastest of `runs`
//                                   kernel calls (default 3), so that a
//                                   busy machine disturbs it less
//   bench_optkern --mpi [nt] [np..] wall time of optkern-mpi on a 100-mode
//                                   model for each process count, beside
//                                   np independent runs of nt/np points
#include <chrono>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "quask/coupling_fixture.hpp"
#include "quask/file.hpp"
#include "quask/test_support.hpp"
#include "quask/tvcf/core/kernel.hpp"
#include "quask/units.hpp"

using cplx = std::complex<double>;
using clock_type = std::chrono::steady_clock;

// ---- timing wrappers of the library calls ----
static double g_lib_seconds = 0.0;
namespace {
// Each wrapper below creates one of these before calling the real routine, and its destructor runs
// after the call returns, so the whole time spent in the library call is added to g_lib_seconds.
struct LibTimer {
  clock_type::time_point t0 = clock_type::now();
  ~LibTimer() { g_lib_seconds += std::chrono::duration<double>(clock_type::now() - t0).count(); }
};
}  // namespace

extern "C" {
// When the program is linked with the linker's --wrap option for each routine, calls to zgetrf_
// and the others reach the __wrap_ functions below, and these __real_ names reach the library's
// own routines.
void __real_zgetrf_(const int*, const int*, cplx*, const int*, int*, int*);
void __real_zgetri_(const int*, cplx*, const int*, const int*, cplx*, const int*, int*);
// The trailing std::size_t arguments carry the lengths of the Fortran character arguments, passed
// by value after all the others.
void __real_zgetrs_(const char*, const int*, const int*, const cplx*, const int*, const int*, cplx*,
                    const int*, int*, std::size_t);
void __real_zgemm_(const char*, const char*, const int*, const int*, const int*, const cplx*,
                   const cplx*, const int*, const cplx*, const int*, const cplx*, cplx*, const int*,
                   std::size_t, std::size_t);
void __real_zgemv_(const char*, const int*, const int*, const cplx*, const cplx*, const int*,
                   const cplx*, const int*, const cplx*, cplx*, const int*, std::size_t);
void __real_dgemm_(const char*, const char*, const int*, const int*, const int*, const double*,
                   const double*, const int*, const double*, const int*, const double*, double*,
                   const int*, std::size_t, std::size_t);

// Forwards every argument unchanged, so results and info codes are exactly those of the library
// call.
void __wrap_zgetrf_(const int* m, const int* n, cplx* a, const int* lda, int* ipiv, int* info) {
  LibTimer t;
  __real_zgetrf_(m, n, a, lda, ipiv, info);
}
void __wrap_zgetri_(const int* n, cplx* a, const int* lda, const int* ipiv, cplx* w, const int* lw,
                    int* info) {
  LibTimer t;
  __real_zgetri_(n, a, lda, ipiv, w, lw, info);
}
void __wrap_zgetrs_(const char* tr, const int* n, const int* nrhs, const cplx* a, const int* lda,
                    const int* ipiv, cplx* b, const int* ldb, int* info, std::size_t l) {
  LibTimer t;
  __real_zgetrs_(tr, n, nrhs, a, lda, ipiv, b, ldb, info, l);
}
void __wrap_zgemm_(const char* ta, const char* tb, const int* m, const int* n, const int* k,
                   const cplx* al, const cplx* a, const int* lda, const cplx* b, const int* ldb,
                   const cplx* be, cplx* c, const int* ldc, std::size_t l1, std::size_t l2) {
  LibTimer t;
  __real_zgemm_(ta, tb, m, n, k, al, a, lda, b, ldb, be, c, ldc, l1, l2);
}
void __wrap_zgemv_(const char* tr, const int* m, const int* n, const cplx* al, const cplx* a,
                   const int* lda, const cplx* x, const int* ix, const cplx* be, cplx* y,
                   const int* iy, std::size_t l) {
  LibTimer t;
  __real_zgemv_(tr, m, n, al, a, lda, x, ix, be, y, iy, l);
}
void __wrap_dgemm_(const char* ta, const char* tb, const int* m, const int* n, const int* k,
                   const double* al, const double* a, const int* lda, const double* b,
                   const int* ldb, const double* be, double* c, const int* ldc, std::size_t l1,
                   std::size_t l2) {
  LibTimer t;
  __real_dgemm_(ta, tb, m, n, k, al, a, lda, b, ldb, be, c, ldc, l1, l2);
}
}

namespace qt = quask::tvcf;

namespace {

// For 50, 100 and 200 modes, with Herzberg-Teller terms off and on, builds a model and times
// getintegratedata over all points. It keeps the fastest of runs calls together with the library
// time measured in that same call.
void kernel_table(int points, int runs) {
  std::printf("%6s %5s %14s %14s %10s\n", "modes", "herz", "ms/point", "lib ms/point", "outside");
  for (int n : {50, 100, 200}) {
    for (bool herz : {false, true}) {
      qt::inputfile in;
      qt::init(in);
      in.temp = 300.0;
      in.dt = 20.0;
      in.herz = herz;
      in.edme = 1.0;
      qt::dushindata r;
      // Allocates room for n modes and points time points before the arrays are filled.
      qt::allocatedushindata(r, n, points);
      const auto rot = quask::testing::rotation_matrix(n, 0.2);
      for (int i = 0; i < n; ++i) {
        // Ground frequencies run from 100 cm-1 in steps of 3000/n cm-1, converted to atomic units.
        // For n = 50 the last mode (i = 49) is at 3040 cm-1, and the excited-state frequencies are
        // 2% higher.
        r.omegag[i] = (100.0 + 3000.0 * i / n) / quask::units::au2cm;
        r.omegae[i] = r.omegag[i] * 1.02;
        r.d[i] = 5.0 / (1.0 + i);
        r.mu1[i] = 0.01 * i;
        for (int j = 0; j < n; ++j) {
          // rot is read row by row and r.s is filled column by column, so element (i, j) of both
          // is the same matrix entry.
          r.s[i + j * n] = rot[i * n + j];
          r.mu2[i + j * n] = 1e-3 * (i + j);
          r.iscal[i + j * n] = 1;
        }
      }
      r.mu0 = 1.0;
      std::vector<cplx> u(points), f0(points), f1(points), f2(points);
      double total = 0.0, lib = 0.0;
      for (int run = 0; run < runs; ++run) {
        // Reset before each call, so the library time belongs to that call alone.
        g_lib_seconds = 0.0;
        const auto t0 = clock_type::now();
        qt::getintegratedata(in, r, points, 1, points, u.data(), f0.data(), f1.data(), f2.data(),
                             "emi");
        const double s = std::chrono::duration<double>(clock_type::now() - t0).count();
        // The library time is taken from the same run as the fastest total, so the outside share
        // compares two figures from one call.
        if (run == 0 || s < total) {
          total = s;
          lib = g_lib_seconds;
        }
      }
      // outside is the percentage of kernel time spent outside the wrapped routines. For example,
      // a total of 10 ms with 7 ms in the library prints 30.0%.
      std::printf("%6d %5s %14.3f %14.3f %9.1f%%\n", n, herz ? "yes" : "no",
                  1e3 * total / points, 1e3 * lib / points, 100.0 * (total - lib) / total);
    }
  }
}

// Control file of a 100-mode run over nt points in the current folder.
void write_run(const std::string& control, int nt) {
  // tmax is nt * 20 with dt = 20, so the run covers nt steps. For nt = 2000, tmax is 40000.
  quask::testing::write_text(
      control, quask::testing::spec_section(
                   {"dsfile = model.dat", "ftfile = ft_" + control, "logfile = log_" + control,
                    "temp = 300", "tmax = " + std::to_string(nt * 20.0), "dt = 20",
                    "edma = 1.0", "edme = 1.0"}));
}

// Starts every job at once, each on its own thread, and waits for all of them. It returns -1 if
// any job ends with a non-zero status, and otherwise the wall time of the whole set.
double wall_of(const std::vector<std::vector<std::string>>& jobs) {
  const auto t0 = clock_type::now();
  std::vector<std::thread> threads;
  // Each thread writes only its own slot, and the slots are read only after every join.
  std::vector<int> status(jobs.size(), 0);
  for (std::size_t k = 0; k < jobs.size(); ++k) {
    threads.emplace_back([&, k] { status[k] = quask::run_process(jobs[k]); });
  }
  for (auto& t : threads) t.join();
  for (int st : status)
    if (st != 0) return -1.0;
  return std::chrono::duration<double>(clock_type::now() - t0).count();
}

// Wall time of optkern-mpi on np processes, and for comparison the wall
// time of np independent single-process runs of nt/np points each (what
// the machine itself allows when np processes compute at once).
void mpi_scaling(int nt, std::vector<int> counts) {
  // model.dat and the control files below are written under relative names, which the runs then
  // read.
  const quask::test_support::ScratchDir scratch("bench_optkern");
  auto model = quask::testing::make_model(100, 80.0, 3200.0, 6.0, 0.15);
  quask::testing::write_coupling_file("model.dat", model);
  write_run("bench.inp", nt);
  if (counts.empty()) counts = {1, 2, 4, static_cast<int>(std::thread::hardware_concurrency())};
  double t1 = 0.0, s1 = 0.0;
  std::printf("optkern-mpi, 100 modes, nt = %d\n%6s %10s %11s %16s %11s\n", nt, "procs",
              "wall s", "efficiency", "independent s", "machine");
  for (int np : counts) {
    const double wall = wall_of({{QUASK_MPIEXEC, "-np", std::to_string(np), QUASK_OPTKERN_MPI_EXE,
                                  "bench.inp"}});
    std::vector<std::vector<std::string>> serial;
    for (int k = 0; k < np; ++k) {
      const std::string control = "part" + std::to_string(k) + ".inp";
      // Each independent run gets (nt + 1) / np - 1 as its nt. For nt = 2000 and np = 4 that is
      // 500 - 1 = 499, so tmax is 9980.
      write_run(control, (nt + 1) / np - 1);
      serial.push_back({QUASK_OPTKERN_MPI_EXE, control});
    }
    const double indep = wall_of(serial);
    if (wall < 0 || indep < 0) {
      std::printf("%6d failed\n", np);
      continue;
    }
    // The first process count sets the reference cost. Efficiency is that cost over wall * np: a
    // first run at np = 1 taking 100 s and a run at np = 4 taking 30 s give 100 / 120 = 83.3%.
    if (np == counts.front()) {
      t1 = wall * np;
      s1 = indep * np;
    }
    std::printf("%6d %10.2f %10.1f%% %16.2f %10.1f%%\n", np, wall, 100.0 * t1 / (wall * np), indep,
                100.0 * s1 / (indep * np));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // In --mpi mode, argv[2] is nt (default 2000) and every later argument is a process count.
  if (argc > 1 && std::string(argv[1]) == "--mpi") {
    const int nt = argc > 2 ? std::atoi(argv[2]) : 2000;
    std::vector<int> counts;
    for (int k = 3; k < argc; ++k) counts.push_back(std::atoi(argv[k]));
    mpi_scaling(nt, counts);
    return 0;
  }
  const int points = argc > 1 ? std::atoi(argv[1]) : 20;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  // atoi gives 0 for text that is not a number, so such arguments are rejected here as well.
  if (points < 1 || runs < 1) {
    std::fprintf(stderr, "usage: bench_optkern [points >= 1] [runs >= 1] | --mpi [nt] [np...]\n");
    return 1;
  }
  kernel_table(points, runs);
  return 0;
}
