// The fcprog run: settings, coupling file, selected modes and overlaps,
// the emission, absorption and internal-conversion passes in blocks, the
// listings, the spectrum and the rate report on the log.
#include "quask/fcprog/run.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "quask/fcprog/coupling_file.hpp"
#include "quask/fcprog/enumeration.hpp"
#include "quask/fcprog/listings.hpp"
#include "quask/fcprog/model.hpp"
#include "quask/fcprog/quanta.hpp"
#include "quask/errors.hpp"
#include "quask/file.hpp"
#include "quask/fortran_format.hpp"
#include "quask/section_reader.hpp"
#include "quask/strings.hpp"
#include "quask/time_stamp.hpp"
#include "quask/units.hpp"
#include "quask/fcprog/run_checks.hpp"
#include "quask/fcprog/settings.hpp"
#include "quask/fcprog/spectrum.hpp"

namespace quask::fcprog {
namespace {

using fortran::Format;
using Clock = std::chrono::steady_clock;

constexpr double cm1000 = 0.0045563352666800954;  // 1000 cm-1 in hartree

// No output of the run may replace one of its inputs or the log. Only the
// files this run writes count: none but the log in a test run, and the
// internal-conversion listings only when that pass runs.
void check_outputs(const InputFile& in, const std::string& finp) {
  // outputs[0] is always the log; the loop below that guards the log starts at 1 because of this.
  std::vector<std::string> outputs = {trim(in.flog)};
  if (!in.test) {
    outputs.push_back(spectrum_file_name);
    for (int k = 0; k < 3; ++k) {
      if (k == kIc && !in.if_cal_ic) continue;
      outputs.push_back(dirac_listing_name(k));
      outputs.push_back(quanta_listing_name(k));
    }
  }
  // The log is written first and must not be overwritten by a result file.
  for (std::size_t k = 1; k < outputs.size(); ++k) {
    if (same_file(outputs[0], outputs[k]))
      throw Fatal(" Error! The log file " + outputs[0] + " would be replaced by a result file.\n Stop!");
  }
  for (const std::string& out : outputs) {
    // The control file and the coupling file are the inputs, and an empty name is skipped.
    for (const std::string& input : {finp, trim(in.dsfile)}) {
      if (!input.empty() && same_file(out, input))
        throw Fatal(" Error! The output file " + out + " would replace the input file " + input +
                    ".\n Stop!");
    }
  }
}

void write_begin_stamp(const InputFile& in, std::ostream& log) {
  write_n_char(log, "-", in.nchar);
  // The node number is always 0, since the run has one process.
  static const Format f(R"((2x,"node : ",i2,"   Begin:",2X,A))");
  f.write(log, {0, time_stamp()});
}

}  // namespace

int run_fcprog(const std::string& control) {
  const auto start = Clock::now();
  InputFile in;
  init(in);
  // With one process the split of each block gives that process the whole block.
  const int numprocs = 1;
  const int myid = 0;

  if (trim(control).empty())
    throw Fatal(" Error! No control file given.\n Usage: fcprog.exe control-file\n Stop!");
  const std::string finp = trim(control);
  const std::string fconvert = ".input.convert";
  fortran::KeyTable table = key_table(in);
  // Only a value of letters only is taken as text here: t1 or f0 is a
  // logical, T or true is not.
  KeyReaderOptions options;
  options.quoting = BareValueQuoting::letters_only;
  // The lambda captures in by reference, so the output checks see the values the section set for
  // flog, dsfile and test.
  read_section_to_log(
      finp, "&spec_sums", table, in.flog,
      [&] {
        check_outputs(in, finp);
        // The log starts as a copy of the report, which is then removed.
        if (same_file(trim(in.flog), fconvert))
          throw Fatal(" Error! The log file " + trim(in.flog) +
                      " would be the conversion report that is removed after reading.\n Stop!");
      },
      options);

  // Derived values come first, so check_settings sees degauss and gamma as derived.
  derive_settings(in);
  check_settings(in);

  VibData vib;
  CalVibData cal;
  FcData fc;
  read_atom(in.dsfile, vib.natom);
  // The bounds checked in read_atom keep 3N - 6 within int.
  vib.nmode = 3 * vib.natom - 6;

  // Opened for appending, so what the log already holds is kept.
  std::ofstream log(trim(in.flog), std::ios::app);
  if (!log) throw Fatal(" Error! Can not open the log file " + trim(in.flog) + "\n Stop!");
  write_n_char(log, "=", in.nchar);
  log << "  Begin Time\n";
  if (in.print_time) write_begin_stamp(in, log);

  read_dush(in, vib, cal, log);
  get_cal_dush(in, vib, cal);
  // With no selected mode the run ends here, before any overlap is computed.
  if (check_cal_nmode(in, cal, log) == 1) {
    log.close();
    return 1;
  }
  output_dush(in, vib, log);
  output_cal_dush(in, vib, cal, log);

  // get_fc also sets vib.e00_ic, which the constants and the rate report use.
  get_fc(in, cal, vib, fc);
  output_fc(in, fc, log);

  // testpoints is lowered first because the timing evaluates that many emission states.
  check_testpoints(in, fc, log);
  if (in.print_time) check_cal_time(in, vib, fc, log);

  // The block is capped by the larger of the emission and absorption counts; the
  // internal-conversion count plays no part. For example, blocksize 10000 with 2500 emission and
  // 4000 absorption states gives blocks = 4000.
  std::int64_t blocks = numprocs * in.blocksize;
  const std::int64_t larger = std::max(fc.npoints[kEmi], fc.npoints[kAbs]);
  if (blocks > larger) blocks = larger;
  double emirate = 0.0;

  // A test run stops after the estimates, before any pass array is created or listing written.
  if (in.test) {
    log << "  End testing, stop!\n";
    return 0;
  }

  std::array<Transitions, 3> pass;
  const int ierr = allocate_trans_variable(in, fc, pass);
  if (ierr != 0) {
    static const Format f(
        R"((2x,"insufficient virtual memory, myid = ", i4, ", ierr = ", i2, " . STOP!"))");
    throw Fatal(f.format({myid, ierr}));
  }

  // Each kind that runs needs at least one state per process, so a kind with zero states is
  // refused.
  std::int64_t npoint_min = std::min(fc.npoints[kEmi], fc.npoints[kAbs]);
  if (in.if_cal_ic) npoint_min = std::min(npoint_min, fc.npoints[kIc]);
  if (numprocs > npoint_min)
    throw Fatal(" Error! Two few states to calculate.\n Please decrease FC_eps_* (*: abs, emi, "
                "ic).\n Stop!");

  const TransConstants consts{vib.e00, vib.e00_ic, in.coeff_emi, in.coeff_abs, in.fwhm};
  std::array<ClassSpec, 4> spec;
  std::vector<std::int64_t> str_num, end_num, cal_num;
  for (int k = 0; k < 3; ++k) {
    if (k == kIc && !in.if_cal_ic) continue;
    Transitions& tr = pass[k];
    const std::int64_t npoints = fc.npoints[k];
    std::int64_t startblock = 1;
    std::int64_t endblock = 1;
    // With 25000 states and blocks = 10000 the blocks are 1-10000, 10001-20000 and 20001-25000;
    // startblock then becomes 25001 and the loop ends. With 0 states it never runs.
    while (npoints >= startblock && npoints >= endblock) {
      endblock = std::min(startblock + blocks - 1, npoints);
      getmpinodepoints(numprocs, str_num, end_num, cal_num, startblock, endblock);
      // One process: its share is the whole block, which lands at the
      // block's place in the pass arrays.
      const std::size_t at = static_cast<std::size_t>(str_num[myid] - 1);
      // Each share is written at its own offset: at states into ene, fc2 and spec, and at *
      // cal_nmode into vj.
      const TransOut out{&tr.vj[at * static_cast<std::size_t>(tr.cal_nmode)], &tr.ene[at],
                         &tr.fc2[at], &tr.spec[at]};
      const double nod_rate = get_trans(str_num[myid], end_num[myid], k, fc, consts, out);
      // The emission rate is the sum over blocks of the positive intensities that get_trans
      // returns.
      if (k == kEmi) emirate += nod_rate;
      startblock = endblock + 1;
    }
    write_trans(tr, cal.sorder, k);
    if (k == kEmi || k == kAbs) {
      // Only emission and absorption get a grid. It spans the lowest to the highest transition
      // energy, widened on each side by cm1000.
      const auto [lo, hi] = std::minmax_element(tr.ene.begin(), tr.ene.end());
      spec[k].wmax = *hi + cm1000;
      spec[k].wmin = *lo - cm1000;
      spec[k].dw = in.dw;
      get_spec(tr.count, spec[k], tr.ene.data(), tr.spec.data(), in.degauss);
    }
  }

  write_spec(spec[kEmi], spec[kAbs], in.degauss, in.dw, log);
  const double dtime = std::chrono::duration<double, std::milli>(Clock::now() - start).count();

  static const Format f_au(R"((2x,"Emission rate is           ",e20.7 ,x,"au"  ))");
  static const Format f_s(R"((2x,"Emission rate is           ",e20.7 ,x,"s-1" ))");
  static const Format f_ns(R"((2x,"Emission rate is           ",f20.11,x,"ns-1"))");
  static const Format f_life(R"((2x,"Lifetime      is           ",f20.11,x,"ns"  ))");
  static const Format f_gap_au(R"((2x,"Internal conversion gap is ",e20.7 ,x,"au"  ))");
  static const Format f_gap_cm(R"((2x,"Internal conversion gap is ",e20.7 ,x,"cm-1"))");
  write_n_char(log, "=", in.nchar);
  f_au.write(log, {emirate});
  // Dividing the rate in atomic units by au2s gives s-1, and a further 1e9 gives ns-1; the
  // lifetime is its reciprocal in ns.
  f_s.write(log, {emirate / units::au2s});
  f_ns.write(log, {emirate / units::au2s / 1e9});
  f_life.write(log, {1.0 / (emirate / units::au2s / 1e9)});
  write_n_char(log, "=", in.nchar);
  f_gap_au.write(log, {vib.e00_ic});
  f_gap_cm.write(log, {vib.e00_ic * units::au2cm});
  if (in.print_time) {
    write_n_char(log, "=", in.nchar);
    static const Format f_sec(R"(("  Total time is", f12.3,x,"s" ))");
    static const Format f_ms(R"(("  Total time is", f12.3,x,"ms"))");
    // Above 1000 ms the total is written in seconds, otherwise in milliseconds.
    if (dtime > 1000.0)
      f_sec.write(log, {dtime / 1000.0});
    else
      f_ms.write(log, {dtime});
  }
  write_n_char(log, "=", in.nchar);
  // The error summary appears only when read_dush counted at least one error, singular for exactly
  // one.
  if (in.nerr >= 1) {
    static const Format f_one(R"((2x, "There is ", i8, x, "ERROR"))");
    static const Format f_many(R"((2x, "There are", i8, x, "ERRORs"))");
    (in.nerr == 1 ? f_one : f_many).write(log, {in.nerr});
    log << "  Please find the key word ERROR in the log file!\n";
    write_n_char(log, "=", in.nchar);
  }
  log.close();
  // The stream state is checked after closing, so a failed write or flush becomes Fatal and not a
  // silent status of 0.
  if (!log) throw Fatal(" Error! Writing the log file " + trim(in.flog) + " failed.\n Stop!");
  return 0;
}

}  // namespace quask::fcprog
