/*
 * Sanity checks and cost estimates run between building the Franck-Condon tables and enumerating
 * transitions. check_cal_nmode reports a run with no selected modes to both the console and the
 * log and returns 1 so the caller can stop. check_testpoints caps in.testpoints at the emission
 * state count, which keeps the state count later timed within the states that exist.
 * check_cal_time times get_trans on that many emission states and extrapolates the cost.
 * allocate_trans_variable sizes the Transitions arrays against physical memory.
 */
#include "quask/fcprog/run_checks.hpp"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <new>
#include <vector>

#include "quask/fcprog/enumeration.hpp"
#include "quask/fortran_format.hpp"
#include "quask/strings.hpp"

namespace quask::fcprog {

using fortran::Format;

int check_cal_nmode(const InputFile& /*in*/, const CalVibData& cal, std::ostream& log) {
  // Returns 0 to continue and 1 to stop; this function does not end the run itself.
  if (cal.cal_nmode != 0) return 0;
  const char* l1 = "  cal_nmode = 0. Please change parameter to make cal_nmode > 0\n";
  const char* l2 = "  Stop!\n";
  std::cout << l1 << l2 << std::flush;
  log << l1 << l2;
  return 1;
}

void check_testpoints(InputFile& in, const FcData& fc, std::ostream& log) {
  if (in.testpoints <= fc.npoints[kEmi]) return;
  static const Format f_tp(R"((2x, "testpoints               =", i20))");
  static const Format f_np(R"((2x, "npoints                  =", i20))");
  static const Format f_set(R"((2x, "set testpoints = npoints =", i20))");
  write_n_char(log, "=", in.nchar);
  f_tp.write(log, {in.testpoints});
  f_np.write(log, {fc.npoints[kEmi]});
  log << "  testpoints > npoints\n";
  f_set.write(log, {fc.npoints[kEmi]});
  // The cast cannot overflow, because npoints is below testpoints here and testpoints is an int.
  in.testpoints = static_cast<int>(fc.npoints[kEmi]);
}

void check_cal_time(const InputFile& in, const VibData& vib, const FcData& fc, std::ostream& log) {
  const int nm = fc.cal_nmode;
  // A negative testpoints gives zero-sized buffers instead of a huge unsigned size.
  const std::size_t tp = static_cast<std::size_t>(std::max(in.testpoints, 0));
  std::vector<std::int32_t> nod_vj(tp * static_cast<std::size_t>(nm), 0);
  std::vector<double> nod_ene(tp, 0.0), nod_fc2(tp, 0.0), nod_spec(tp, 0.0);
  const TransConstants consts{vib.e00, vib.e00_ic, in.coeff_emi, in.coeff_abs, in.fwhm};

  // The first testpoints emission states, evaluated as the run does.
  const auto t0 = std::chrono::steady_clock::now();
  // Times the real work on a steady clock in milliseconds, so a change of the wall clock does not
  // distort the estimate.
  get_trans(1, in.testpoints, kEmi, fc, consts,
            TransOut{nod_vj.data(), nod_ene.data(), nod_fc2.data(), nod_spec.data()});
  const auto t1 = std::chrono::steady_clock::now();
  const double dtime = std::chrono::duration<double, std::milli>(t1 - t0).count();

  // With a single process, the per-CPU and total estimates come out equal.
  const int numprocs = 1;
  const std::int64_t node_points = fc.npoints[kEmi] / numprocs;
  // For example, 1000 points in 50 ms cost 0.05 ms each; 2e6 points then take 100000 ms, which is
  // printed as 100.000 s.
  const double test_cpu_one = dtime / static_cast<double>(in.testpoints);
  const double test_cpu_node = static_cast<double>(node_points) * test_cpu_one;
  const double test_cpu_total = static_cast<double>(fc.npoints[kEmi]) * test_cpu_one;

  write_n_char(log, "=", in.nchar);
  static const Format f_test(R"(("  Test",x,i9,x,"point cost",x,f12.6,x,"ms"))");
  static const Format f_pts(R"(("  There are         ", i20,x,"pionts"     ))");
  static const Format f_cpus(R"(("  There are         ", i20,x,"CPUs"       ))");
  static const Format f_each(R"(("  Each CPU calculate", i20,x,"pionts"     ))");
  static const Format f_node_s(R"(("  Estimate each  CPU time is", f21.3,x,"s" ))");
  static const Format f_node_ms(R"(("  Estimate each  CPU time is", f21.3,x,"ms"))");
  static const Format f_tot_s(R"(("  Estimate total CPU time is", f21.3,x,"s" ))");
  static const Format f_tot_ms(R"(("  Estimate total CPU time is", f21.3,x,"ms"))");
  f_test.write(log, {in.testpoints, dtime});
  f_pts.write(log, {fc.npoints[kEmi]});
  f_cpus.write(log, {numprocs});
  f_each.write(log, {node_points});
  write_n_char(log, "-", in.nchar);
  if (test_cpu_node > 1000.0)
    f_node_s.write(log, {test_cpu_node / 1000.0});
  else
    f_node_ms.write(log, {test_cpu_node});
  if (test_cpu_total > 1000.0)
    f_tot_s.write(log, {test_cpu_total / 1000.0});
  else
    f_tot_ms.write(log, {test_cpu_total});
}

namespace {

std::uint64_t machine_memory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page = sysconf(_SC_PAGE_SIZE);
  // If the memory size is unknown or the product overflows, UINT64_MAX is returned, so the limit
  // rejects nothing on that ground.
  if (pages <= 0 || page <= 0) return UINT64_MAX;
  std::uint64_t total = 0;
  if (__builtin_mul_overflow(static_cast<std::uint64_t>(pages), static_cast<std::uint64_t>(page),
                             &total))
    return UINT64_MAX;
  return total;
}

}  // namespace

// Returns 0 on success. Otherwise it returns the 1-based position of the failing array, counting
// vj, ene, fc2 and spec for absorption, then emission, then kIc. For example, a failure on the
// emission ene array returns 6.
int allocate_trans_variable(const InputFile& in, const FcData& fc,
                            std::array<Transitions, 3>& pass) {
  const std::uint64_t limit = machine_memory();
  std::uint64_t used = 0;
  // Reserves n elements of size bytes each (times per-state width) unless
  // the running total would overflow or pass the machine's memory.
  auto fits = [&](std::int64_t count, std::uint64_t width) {
    std::uint64_t bytes = 0;
    if (count < 0) return false;
    if (__builtin_mul_overflow(static_cast<std::uint64_t>(count), width, &bytes)) return false;
    if (__builtin_add_overflow(used, bytes, &used)) return false;
    return used <= limit;
  };
  const int nm = fc.cal_nmode;
  const int kinds[3] = {kAbs, kEmi, kIc};
  int number = 0;
  for (int kind : kinds) {
    // kIc is last in the list, so break skips only its arrays.
    if (kind == kIc && !in.if_cal_ic) break;
    Transitions& tr = pass[kind];
    const std::int64_t n = fc.npoints[kind];
    // count and cal_nmode are set before any allocation, even when that allocation then fails.
    tr.cal_nmode = nm;
    tr.count = n;
    try {
      if (!fits(n, sizeof(std::int32_t) * static_cast<std::uint64_t>(nm))) return number + 1;
      tr.vj.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(nm), 0);
      ++number;
      for (std::vector<double>* v : {&tr.ene, &tr.fc2, &tr.spec}) {
        if (!fits(n, sizeof(double))) return number + 1;
        v->assign(static_cast<std::size_t>(n), 0.0);
        ++number;
      }
    } catch (const std::bad_alloc&) {
      return number + 1;
    } catch (const std::length_error&) {
      return number + 1;
    }
  }
  return 0;
}

}  // namespace quask::fcprog
