// The run of a correlation program, shared by every family.
#include "quask/tvcf/core/run_flow.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "quask/checked_io.hpp"
#include "quask/errors.hpp"
#include "quask/file.hpp"
#include "quask/fortran_format.hpp"
#include "quask/section_reader.hpp"
#include "quask/strings.hpp"
#include "quask/time_stamp.hpp"
#include "quask/tvcf/core/numeric.hpp"
#include "quask/units.hpp"

namespace quask::tvcf {

namespace {
// The name of the conversion report that the log file name is compared against.
constexpr const char* kConvert = ".input.convert";
}  // namespace

// The caller's check runs first inside the section-reading callback, then the energy-gap checks,
// then the refusal of a log file that names the conversion report.
void read_section_to_run_log(const std::string& control, const std::string& group,
                             const fortran::KeyTable& table, const inputfile& in,
                             const std::function<void()>& check) {
  read_section_to_log(control, group, table, in.logfile, [&] {
    check();
    require_gap_in_cm(in.ead, "ead");
    // With isisc, ead3 stands in for an unset ead.
    if (in.isisc) require_gap_in_cm(in.ead3, "ead3");
    // The log starts as a copy of the report, which is then removed: a log
    // of that name would lose the report.
    if (same_file(trim(in.logfile), kConvert)) {
      throw Fatal(" The log file " + trim(in.logfile) +
                  " would be the conversion report that is removed after reading, stop!");
    }
  });
}

// Append mode keeps what the file already holds, and binary mode writes the lines without newline
// translation.
void open_run_log(const inputfile& in, std::ofstream& log) {
  const std::string logfile = trim(in.logfile);
  log.open(logfile, std::ios::out | std::ios::app | std::ios::binary);
  if (!log) throw Fatal(" Can not open the log file " + logfile + ", stop!");
}

// Each factor is (2 sinh(x))² with x = kelvin_per_hartree·omegae/(2·temp), taken from omegae after
// set_pass has chosen the state; rdetm then fills invz2det from the n factors. With temp 0 and a
// positive frequency, x and the factor are infinite.
void set_thermal_factors(const inputfile& in, dushindata& r) {
  const int n = r.nmode;
  r.invz2.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double x = units::kelvin_per_hartree * r.omegae[i] / in.temp / 2.0;
    const double sh = std::sinh(x);
    r.invz2[i] = 4.0 * sh * sh;
  }
  rdetm(r.invz2.data(), n, r.invz2det);
}

// Prepares r for one pass. With dushin, sd_type 1 and 3 build s and d by inverting one state's
// relation, and 2 and 4 copy them directly; emi and abs take opposite states in each case. Any
// other sd_type leaves s and d as they are. Without dushin only d is chosen.
void set_pass(const inputfile& in, dushindata& r, Pass pass) {
  const int n = r.nmode;
  const bool emi = pass == Pass::emi;
  // s := m^T and d := -m^T v (the inverse of the relation Q = m Q' + v).
  auto inverse_of = [&](const std::vector<double>& m, const std::vector<double>& v) {
    for (int i = 1; i <= n; ++i) {
      double sum = 0.0;
      for (int j = 1; j <= n; ++j) {
        at(r.s, n, i, j) = at(m, n, j, i);
        sum += at(m, n, j, i) * v[j - 1];
      }
      r.d[i - 1] = -sum;
    }
  };
  if (in.dushin) {
    switch (in.sd_type) {
      case 1:
        if (emi) inverse_of(r.s1, r.d1); else inverse_of(r.s2, r.d2);
        break;
      case 2:
        r.s = emi ? r.s2 : r.s1;
        r.d = emi ? r.d2 : r.d1;
        break;
      case 3:
        if (emi) inverse_of(r.s2, r.d2); else inverse_of(r.s1, r.d1);
        break;
      case 4:
        r.s = emi ? r.s1 : r.s2;
        r.d = emi ? r.d1 : r.d2;
        break;
      default:
        break;
    }
  } else {
    r.d = emi ? r.d1 : r.d2;
  }
  if (in.herz) {
    r.mu0 = emi ? r.mua0 : r.mub0;
    r.mu1 = emi ? r.mua1 : r.mub1;
    r.mu2 = emi ? r.mua2 : r.mub2;
  }
  // The exchange is made on r itself. run_block runs emi before abs, so the emi pass sees the
  // frequencies as read and the abs pass sees them exchanged.
  if (!emi && !in.samefreq) std::swap(r.omegag, r.omegae);
  // The thermal factors are computed after the exchange, so they use this pass's omegae.
  set_thermal_factors(in, r);
}

// An end before start gives an empty block. Example: start 5 and end 4 give n_tau 0, and every
// array is emptied.
void block_data::allocate(int start, int end) {
  start_tau = start;
  end_tau = end;
  n_tau = end >= start ? end - start + 1 : 0;
  const std::size_t len = static_cast<std::size_t>(n_tau);
  usqrt_emi.assign(len, cplx{});
  usqrt_abs.assign(len, cplx{});
  for (int k = 0; k < 3; ++k) {
    ft_emi[k].assign(len, cplx{});
    ft_abs[k].assign(len, cplx{});
  }
}

// Runs the emi pass and then the abs pass on the same r. Each pass writes its own usqrt, three
// function orders and stats, and records its time in seconds[0] or seconds[1].
void run_block(const inputfile& in, dushindata& r, block_data& b, const std::string& node,
               int myid, std::ostream* timing_log) {
  using clock = std::chrono::steady_clock;
  const Pass passes[2] = {Pass::emi, Pass::abs};
  for (int p = 0; p < 2; ++p) {
    const bool emi = passes[p] == Pass::emi;
    set_pass(in, r, passes[p]);
    // The timer starts after set_pass, so only the kernel call is timed.
    const auto t0 = clock::now();
    getintegratedata(in, r, b.n_tau, b.start_tau, b.end_tau,
                     (emi ? b.usqrt_emi : b.usqrt_abs).data(), (emi ? b.ft_emi : b.ft_abs)[0].data(),
                     (emi ? b.ft_emi : b.ft_abs)[1].data(), (emi ? b.ft_emi : b.ft_abs)[2].data(),
                     emi ? "emi" : "abs", emi ? &b.stats_emi : &b.stats_abs);
    b.seconds[p] = std::chrono::duration<double>(clock::now() - t0).count();
    if (timing_log) write_timing_line(*timing_log, node, myid, passes[p], b.seconds[p], b.n_tau);
  }
}

// Copies a block into the full arrays at its global time index. usqrt is offset by f.nt: with nt
// 100, itau 0 lands at element 100. Only order 0, or orders 0..2 with herz, are copied.
void place_block(const block_data& b, ft_data& f) {
  const int orders = f.herz ? 3 : 1;
  for (int k = 0; k < b.n_tau; ++k) {
    const int itau = b.start_tau + k;
    f.usqrt_abs[static_cast<std::size_t>(itau + f.nt)] = b.usqrt_abs[k];
    f.usqrt_emi[static_cast<std::size_t>(itau + f.nt)] = b.usqrt_emi[k];
    for (int o = 0; o < orders; ++o) {
      f.abs(o, itau) = b.ft_abs[o][k];
      f.emi(o, itau) = b.ft_emi[o][k];
    }
  }
}

void write_begin_stamp(std::ostream& log) {
  log << "\nBegin:  " << time_stamp() << "\n\n";
  log.flush();
}

void write_end_stamp(std::ostream& log) {
  log << "\nEnd:    " << time_stamp() << "\n\n";
  log.flush();
}

void write_timing_line(std::ostream& log, const std::string& node, int myid, Pass pass,
                       double seconds, int n_tau) {
  // The a4 field needs exactly four characters, so the node name is cut or blank-padded. Example:
  // "ab" becomes "ab  ".
  std::string node4 = node.substr(0, 4);
  node4.resize(4, ' ');
  const fortran::Format line(pass == Pass::emi
                                 ? "(\" Node: \",a4,\" id: \",i4,\" emi time: \",f12.4,\" Points : \",i10)"
                                 : "(\" Node: \",a4,\" id: \",i4,\" abs time: \",f12.4,\" Points : \",i10)");
  std::string out;
  line.write(out, {node4, myid, seconds, n_tau});
  log << out;
  log.flush();
}

void write_singular_report(std::ostream& log, const std::vector<pass_stats>& passes) {
  for (const pass_stats& p : passes) {
    // Only passes with at least one singular point produce a line; the stream is flushed even when
    // nothing was written.
    if (p.stats.singular == 0) continue;
    log << " Warning: singular b+a or b-a matrix at " << p.stats.singular
        << " time point(s) of the " << p.pass << " pass (first at point "
        << p.stats.first_singular << "); their values are NaN\n";
  }
  log.flush();
}

std::string host_name() {
  // The zeroed buffer and the byte held back keep the name terminated even if gethostname
  // truncates it; a failing call returns an empty name.
  char buf[256] = {0};
  if (gethostname(buf, sizeof(buf) - 1) != 0) return std::string();
  return std::string(buf);
}

// Entries whose whole pointer is null are skipped; the others receive n_tau values starting at
// start_tau.
void Distribution::gather_values(const std::vector<block_values>& arrays, int start_tau, int n_tau) {
  for (const block_values& a : arrays) {
    if (a.whole) std::copy(a.mine, a.mine + n_tau, a.whole + start_tau);
  }
}

// Puts only this process's block into f, and only when f is given; the stats are copied from the
// block as they are.
void Distribution::gather(const block_data& mine, ft_data* f, KernelStats& emi, KernelStats& abs) {
  if (f) place_block(mine, *f);
  emi = mine.stats_emi;
  abs = mine.stats_abs;
}

// Counts the time points 0..nt at which any of the arrays holds a non-finite value, each point at
// most once thanks to the break. It throws when that count exceeds the singular points already
// reported. Example: nt 4, singular 1 and two bad points give "2 of the 5".
void require_finite_outside_singular(const std::vector<const cplx*>& values, int nt, int singular,
                                     const std::string& functions) {
  auto finite = [](const cplx& v) { return std::isfinite(v.real()) && std::isfinite(v.imag()); };
  int bad = 0;
  for (int itau = 0; itau <= nt; ++itau) {
    for (const cplx* v : values) {
      if (!finite(v[itau])) {
        ++bad;
        break;
      }
    }
  }
  if (bad <= singular) return;
  throw Fatal(" Error: " + functions + " not finite at " + std::to_string(bad) + " of the " +
              std::to_string(nt + 1) + " time points, beyond the " + std::to_string(singular) +
              " singular one(s) the log reports; check temp, freqscale, dscale and the data files, stop!");
}

// The root reads the input and opens the log, and the model is then shared with every rank. Each
// rank computes its own block and takes part in the gather. Only the root finishes, stamps and
// closes the log.
void run_distributed(Distribution& dist, inputfile& in, dushindata& r, const RunSteps& steps) {
  std::ofstream log;
  const bool root = dist.rank() == 0;
  if (root) steps.read_input(log);
  dist.share_model(in, r);
  if (root && in.debug) write_begin_stamp(log);

  // 0..-1 is an empty block if my_block leaves the bounds unchanged.
  int start_tau = 0, end_tau = -1;
  dist.my_block(in.nt, start_tau, end_tau);
  // Timing lines go to the log only on the root in debug mode.
  steps.compute_block(start_tau, end_tau, root && in.debug ? &log : nullptr);
  steps.gather(root);

  if (!root) return;
  steps.finish(log);
  if (in.debug) write_end_stamp(log);
  close_output(log, trim(in.logfile));
}

// The steps capture the local state by reference, and that state lives until run_distributed
// returns.
void run_correlation(const std::string& control, Distribution& dist,
                     const CorrelationFamily& family) {
  inputfile in;
  dushindata r;
  block_data b;
  ft_data f;
  KernelStats stats_emi, stats_abs;
  RunSteps steps;
  steps.read_input = [&](std::ofstream& log) { family.read_input(control, in, r, log); };
  steps.compute_block = [&](int start_tau, int end_tau, std::ostream* timing_log) {
    b.allocate(start_tau, end_tau);
    // pass_settings may return an adjusted copy of in for the kernel; otherwise in itself is
    // copied.
    const inputfile passes = family.pass_settings ? family.pass_settings(in, r) : in;
    run_block(passes, r, b, dist.node(), dist.rank(), timing_log);
  };
  steps.gather = [&](bool root) {
    if (root) f.allocate(in.nt, in.herz);
    dist.gather(b, root ? &f : nullptr, stats_emi, stats_abs);
    // Resetting b releases the block arrays once their values have been gathered.
    b = block_data{};
  };
  steps.finish = [&](std::ofstream& log) {
    write_singular_report(log, {{"emi", stats_emi}, {"abs", stats_abs}});
    complete_functions(f, r);
    std::vector<const cplx*> values;
    for (int k = 0; k < (f.herz ? 3 : 1); ++k) {
      // The pointers start at offset f.nt, so index itau in the finiteness check reads time point
      // itau.
      values.push_back(f.ft_abs[k].data() + f.nt);
      values.push_back(f.ft_emi[k].data() + f.nt);
    }
    require_finite_outside_singular(values, f.nt, stats_emi.singular + stats_abs.singular,
                                    "the correlation functions are");
    write_ftfile(in.ftfile, f, in.dt, family.titles);
  };
  run_distributed(dist, in, r, steps);
}

}  // namespace quask::tvcf
