// Sum-over-states throughput: about 8 million emission states of 20 active
// modes (5 modes keeping 3 quanta, 15 keeping 2) are enumerated in blocks,
// written as the two listings and broadened onto the spectrum grid.
// Prints the states per second of each stage and of the whole.
//
//   bench_fcprog [modes-with-three-quanta]   (default 5; 20 modes in all)
//
// The listings (about 3.5 GB at the default size) go to a scratch folder in
// $TMPDIR (else /tmp), removed afterwards; TMPDIR=/dev/shm measures the
// program without the disk.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "quask/fcprog/enumeration.hpp"
#include "quask/fcprog/listings.hpp"
#include "quask/fcprog/model.hpp"
#include "quask/fcprog/quanta.hpp"
#include "quask/fcprog/settings.hpp"
#include "quask/fcprog/spectrum.hpp"
#include "quask/units.hpp"

using namespace quask::fcprog;
using Clock = std::chrono::steady_clock;

int main(int argc, char** argv) {
  const int three = argc > 1 ? std::atoi(argv[1]) : 5;
  const int nmode = 20;
  const double cm = 1.0 / quask::units::au2cm;

  InputFile in;
  init(in);
  in.maxvib = 4;
  in.fc_eps_emi = 0.003;
  in.if_cal_ic = false;
  derive_settings(in);

  VibData vib;
  vib.e00 = 25000 * cm;
  CalVibData cal;
  cal.cal_nmode = nmode;
  for (int i = 0; i < nmode; ++i) {
    const double f = (200.0 + 70.0 * i) * cm;
    const double s = i < three ? 0.1 : 0.05;  // keeps quanta 0..2 or 0..1
    for (int j = 0; j < 3; ++j) cal.cal_freq[j].push_back(f);
    cal.cal_d[0].push_back(std::sqrt(2.0 * s / f));
    cal.cal_d[1].push_back(std::sqrt(2.0 * s / f));
    cal.sorder.push_back(i + 7);
  }
  FcData fc;
  get_fc(in, cal, vib, fc);
  const std::int64_t n = fc.npoints[kEmi];

  Transitions tr;
  tr.cal_nmode = nmode;
  tr.count = n;
  tr.vj.assign(static_cast<std::size_t>(n) * nmode, 0);
  tr.ene.assign(n, 0.0);
  tr.fc2.assign(n, 0.0);
  tr.spec.assign(n, 0.0);

  const TransConstants c{vib.e00, vib.e00, in.coeff_emi, in.coeff_abs, in.fwhm};
  const auto t0 = Clock::now();
  double rate = 0.0;
  for (std::int64_t first = 1; first <= n; first += in.blocksize) {
    const std::int64_t last = std::min(first + in.blocksize - 1, n);
    const std::size_t at = static_cast<std::size_t>(first - 1);
    rate += get_trans(first, last, kEmi, fc, c,
                      {&tr.vj[at * nmode], &tr.ene[at], &tr.fc2[at], &tr.spec[at]});
  }
  const auto t1 = Clock::now();

  std::string dir = (std::filesystem::temp_directory_path() / "bench-fcprog-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) return 1;
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  write_trans(tr, cal.sorder, kEmi);
  const auto t2 = Clock::now();
  const auto bytes = std::filesystem::file_size("spec.sums.emi.dat") +
                     std::filesystem::file_size("spec.sums.emi.dirac.dat");
  std::filesystem::current_path(old);
  std::filesystem::remove_all(dir);

  ClassSpec sp;
  double lo = tr.ene[0], hi = tr.ene[0];
  for (double e : tr.ene) lo = std::min(lo, e), hi = std::max(hi, e);
  sp.wmin = lo - 1000 * cm;
  sp.wmax = hi + 1000 * cm;
  sp.dw = in.dw;
  get_spec(n, sp, tr.ene.data(), tr.spec.data(), in.degauss);
  const auto t3 = Clock::now();

  auto secs = [](auto a, auto b) { return std::chrono::duration<double>(b - a).count(); };
  const double total = secs(t0, t3);
  std::printf("states: %lld, active modes: %d, rate %.6e au\n", static_cast<long long>(n), nmode,
              rate);
  std::printf("enumeration : %8.3f s  %12.0f states/s\n", secs(t0, t1), n / secs(t0, t1));
  std::printf("listings    : %8.3f s  %12.0f states/s  (%.0f MB, %.0f MB/s)\n", secs(t1, t2),
              n / secs(t1, t2), bytes / 1e6, bytes / 1e6 / secs(t1, t2));
  std::printf("broadening  : %8.3f s  %12.0f states/s  (%d grid points)\n", secs(t2, t3),
              n / secs(t2, t3), sp.n);
  std::printf("total       : %8.3f s  %12.0f states/s\n", total, n / total);
  return 0;
}
