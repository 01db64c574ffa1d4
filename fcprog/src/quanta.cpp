/*
 * Builds the per-mode Franck-Condon tables for absorption, emission and the kIc kind, chooses
 * which quantum levels of each mode to keep, and prints them. get_fc sizes every array to (maxvib
 * + 1) slots per mode and fills it from francon_ladder. It squares each overlap and divides it by
 * the mode's largest value, then keeps the levels above the kind's threshold that fall inside the
 * energy window. The running product of kept counts gives the number of multimode states.
 * output_fc reads only the kept entries of absorption and emission, so it depends on get_fc having
 * run; get_fc also sets vib.e00_ic.
 */
#include "quask/fcprog/quanta.hpp"

#include <string>

#include "quask/fcprog/overlaps.hpp"
#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/strings.hpp"
#include "quask/units.hpp"

namespace quask::fcprog {

void get_fc(const InputFile& in, const CalVibData& cal, VibData& vib, FcData& fc) {
  const int nm = cal.cal_nmode;
  const int maxvib = in.maxvib;
  fc.maxvib = maxvib;
  fc.cal_nmode = nm;
  // For example, maxvib = 5 and 10 modes give 60 slots in each array.
  const std::size_t slots = static_cast<std::size_t>(maxvib + 1) * static_cast<std::size_t>(nm);
  for (int j = 0; j < 3; ++j) {
    assign_zero(slots, fc.fc[j], fc.fc2[j], fc.fc2r[j], fc.cal_fc2[j], fc.cal_fc2r[j],
                fc.cal_ene[j], fc.vj[j]);
    assign_zero(static_cast<std::size_t>(nm), fc.nj[j], fc.fc2m[j]);
    assign_zero(static_cast<std::size_t>(nm) + 1, fc.jpoints[j]);
    // fcsmax starts at 1 because it is built as a product of per-mode maxima.
    fc.fcsmax[j] = 1.0;
  }

  // Overlaps and their maxima.
  std::vector<double> emi, abs;
  for (int i = 0; i < nm; ++i) {
    // Emission and absorption swap which frequency carries the quanta and which displacement is
    // used. The kIc kind reuses the emission overlaps.
    francon_ladder(maxvib, cal.cal_freq[1][i], cal.cal_freq[0][i], cal.cal_d[0][i], emi);
    francon_ladder(maxvib, cal.cal_freq[0][i], cal.cal_freq[1][i], cal.cal_d[1][i], abs);
    for (int n = 0; n <= maxvib; ++n) {
      const std::size_t p = fc.at(n, i);
      fc.fc[kEmi][p] = emi[n];
      fc.fc[kAbs][p] = abs[n];
      fc.fc[kIc][p] = emi[n];
      for (int j = 0; j < 3; ++j) {
        fc.fc2[j][p] = fc.fc[j][p] * fc.fc[j][p];
        if (fc.fc2[j][p] > fc.fc2m[j][i]) fc.fc2m[j][i] = fc.fc2[j][p];
      }
    }
    // fcsmax ends as the product over all modes of each mode's largest squared overlap.
    for (int j = 0; j < 3; ++j) fc.fcsmax[j] *= fc.fc2m[j][i];
  }

  // Selection.
  for (int j = 0; j < 3; ++j) {
    // A starting count of 1 is the empty product that the per-mode counts multiply into.
    fc.jpoints[j][0] = 1;
    fc.npoints[j] = 1;
    fc.fcs0[j] = 1.0;
  }
  const double fc_eps_s[3] = {in.fc_eps_emi, in.fc_eps_abs, in.fc_eps_ic};
  // The kIc window is the 0-0 energy lowered by cal.freqp.
  vib.e00_ic = vib.e00 - cal.freqp;
  for (int j = 0; j < 3; ++j) {
    if (j == kIc && !in.if_cal_ic) continue;
    for (int i = 0; i < nm; ++i) {
      int kj = 0;
      bool first = true;
      for (int n = 0; n <= maxvib; ++n) {
        const std::size_t p = fc.at(n, i);
        // Ratio to the mode's largest squared overlap, so the best level of each mode gets 1.
        fc.fc2r[j][p] = fc.fc2[j][p] / fc.fc2m[j][i];
        const double energy = n * cal.cal_freq[j][i];
        bool window = true;
        // Emission and kIc keep a level only while n times the mode frequency lies below their 0-0
        // energy; absorption has no energy window.
        if (j == kEmi) window = vib.e00 > energy;
        if (j == kIc) window = vib.e00_ic > energy;
        // Kept levels are packed into the first kj slots of the mode in increasing n.
        if (fc.fc2r[j][p] > fc_eps_s[j] && window) {
          const std::size_t q = fc.at(kj, i);
          fc.vj[j][q] = n;
          fc.cal_fc2[j][q] = fc.fc2[j][p];
          fc.cal_fc2r[j][q] = fc.fc2r[j][p];
          fc.cal_ene[j][q] = energy;
          ++kj;
          // fcs0 multiplies in the squared overlap of the lowest kept level of each mode.
          if (first) {
            fc.fcs0[j] *= fc.fc2[j][p];
            first = false;
          }
        }
      }
      fc.nj[j][i] = kj;
      std::int64_t product = 0;
      // The cumulative count must fit in 64 bits. For example, counts 3, 4 and 2 give 1, 3, 12,
      // 24. A mode with no kept level makes every later product 0.
      if (__builtin_mul_overflow(fc.npoints[j], static_cast<std::int64_t>(kj), &product))
        throw Fatal(" Error! The number of " + trim(prefix[j]) +
                    " states exceeds a 64-bit integer.\n Please increase FC_eps_* or decrease "
                    "maxvib.\n Stop!");
      fc.npoints[j] = product;
      fc.jpoints[j][i + 1] = product;
    }
  }
}

namespace {

using fortran::Format;

// Prints one row per mode: its number, its kept count and the cumulative state count. Then come
// its kept entries, either the level numbers themselves or entries of values multiplied by scale.
// only_kept skips modes with nothing kept.
void table(const InputFile& in, const FcData& fc, int j, bool only_kept, const char* title,
           const Format& value, const std::vector<double>* values, double scale,
           std::ostream& log) {
  static const Format header(R"((2x, a4, a4, a15, x, "|", a60))");
  static const Format row_start(R"((2x, i4, i4, i15, x, "|"))");
  write_n_char(log, "=", in.nchar);
  header.write(log, {"mode", "nj", "points", title});
  write_n_char(log, "-", in.nchar);
  std::string line;
  for (int i = 0; i < fc.cal_nmode; ++i) {
    const int nj = fc.nj[j][i];
    if (only_kept && nj <= 0) continue;
    line = row_start.format({i + 1, nj, fc.jpoints[j][i + 1]});
    for (int k = 0; k < nj; ++k) {
      const std::size_t q = fc.at(k, i);
      if (values == nullptr)
        line += value.format({fc.vj[j][q]});
      else
        line += value.format({(*values)[q] * scale});
    }
    log << line << '\n';
  }
}

}  // namespace

void output_fc(const InputFile& in, const FcData& fc, std::ostream& log) {
  static const Format f_int("(i9)");
  static const Format f_fc("(f9.5)");
  static const Format f_ene("(f9.2)");
  static const Format f_eps_abs(R"((2x,"FC_eps_abs =",x,f15.6))");
  static const Format f_eps_emi(R"((2x,"FC_eps_emi =",x,f15.6))");
  static const Format f_fcs(R"((2x, 8x, 15x, x, "|", 2x, "FCs0 =", f9.5, 20x, "FCsmax = ", f9.5))");
  static const Format f_total(R"((2x, a8, i15, x, "|"))");
  // The absorption tables list every mode, while the emission tables list only modes that kept a
  // level.
  for (int j : {kAbs, kEmi}) {
    const bool only_kept = (j == kEmi);
    write_n_char(log, "=", in.nchar);
    log << (j == kAbs ? "  Data for absorption" : "  Data for emission") << '\n';
    write_n_char(log, "=", in.nchar);
    if (j == kAbs)
      f_eps_abs.write(log, {in.fc_eps_abs});
    else
      f_eps_emi.write(log, {in.fc_eps_emi});
    table(in, fc, j, only_kept, "vj", f_int, nullptr, 1.0, log);
    table(in, fc, j, only_kept, "Franck-Condon-factors ( |FC(i,j)|^2 ) ", f_fc, &fc.cal_fc2[j], 1.0,
          log);
    write_n_char(log, "-", in.nchar);
    f_fcs.write(log, {fc.fcs0[j], fc.fcsmax[j]});
    table(in, fc, j, only_kept, "Franck-Condon-percent ( |FC(i,j)|^2 / |FC(imax,j)|^2)", f_fc,
          &fc.cal_fc2r[j], 1.0, log);
    // Energies are stored in au and printed in cm-1.
    table(in, fc, j, only_kept, "Transition-energy(cm-1)", f_ene, &fc.cal_ene[j], units::au2cm,
          log);
    write_n_char(log, "-", in.nchar);
    f_total.write(log, {"Total:", fc.npoints[j]});
  }
}

}  // namespace quask::fcprog
