// The log tables of all modes and of the selected modes.
#include "quask/fcprog/coupling_file.hpp"

#include "quask/fortran_format.hpp"
#include "quask/strings.hpp"
#include "quask/units.hpp"

namespace quask::fcprog {

namespace {

using fortran::Format;
// A short name for the au to cm-1 factor, used for every frequency and energy printed below.
constexpr double cm = units::au2cm;

void text(std::ostream& log, const std::string& s) { log << "  " << s << '\n'; }

// Prints the summed S and reorganization energy of both states, with lamt converted to cm-1. The
// fixed skips place these numbers after the per-mode columns.
void totals(std::ostream& log, double st1, double lamt1, double st2, double lamt2) {
  static const Format f("(2x ,a10, 29x, f9.5, f9.2, 20x, f9.5, f9.2)");
  f.write(log, {"Total:", st1, lamt1 * cm, st2, lamt2 * cm});
}

// Callers pass the excited-state zero-point energy first and the ground-state one second. Every
// line is printed in both cm-1 and eV.
void energy_lines(std::ostream& log, double ze2, double ze1, double zeg, double ead, double e00) {
  static const Format f(R"((2x,a,f9.2,x,"cm-1 =",f9.5,x,"eV"))");
  auto line = [&](const char* label, double v) {
    f.write(log, {label, v * cm, v * units::au2ev});
  };
  line("Excited state zero point energy ZeroE is ", ze2);
  line("Ground  state zero point energy ZeroG is ", ze1);
  line("ZeroE - ZeroG                         is ", zeg);
  log << '\n';
  line("Adiabatic energy Ead                  is ", ead);
  line("Frequency(0-0)                        is ", e00);
}

}  // namespace

// Lists every original mode. Frequencies and reorganization energies are converted from au to
// cm-1; D, S and the three ratio columns are printed as stored.
void output_dush(const InputFile& in, const VibData& vib, std::ostream& log) {
  write_n_char(log, "=", in.nchar);
  text(log, "Vibration parameters");
  write_n_char(log, "-", 30);
  text(log, "Units");
  write_n_char(log, "-", 30);
  text(log, "Frequency: cm-1");
  text(log, "D        : a.u.");
  text(log, "delta    : 1");
  text(log, "S(HRF)   : 1");
  text(log, "lamb     : cm-1");
  write_n_char(log, "=", in.nchar);
  static const Format header("(2x, a10, 2a5 ,2(a9, a11, 2a9, x), 3a11)");
  header.write(log, {"orig. ord.", "g", "e", "freq0", "D0", "S0", "ReoE0", "freq1", "D1", "S1",
                     "ReoE1", "AverD", "Frho", "FEPS"});
  write_n_char(log, "-", in.nchar);
  static const Format row("(2x, i10, 2i5, 2(f9.2, f11.4, f9.4, f9.2, x), 3f11.4)");
  // Index 0 of freq, d, s and lam fills the "0" columns and index 1 the "1" columns. The g and e
  // columns come from idx_g and idx_e.
  for (int i = 0; i < vib.nmode; ++i) {
    row.write(log, {i + 1, vib.idx_g[i], vib.idx_e[i], vib.freq[0][i] * cm, vib.d[0][i],
                    vib.s[0][i], vib.lam[0][i] * cm, vib.freq[1][i] * cm, vib.d[1][i],
                    vib.s[1][i], vib.lam[1][i] * cm, vib.avd[i], vib.frho[i], vib.feps[i]});
  }
  write_n_char(log, "-", in.nchar);
  totals(log, vib.st[0], vib.lamt[0], vib.st[1], vib.lamt[1]);
}

// Logs the energies and thresholds, then a table of only the selected modes, with an extra running
// number and the original index from sorder.
void output_cal_dush(const InputFile& in, const VibData& vib, const CalVibData& cal,
                     std::ostream& log) {
  write_n_char(log, "=", in.nchar);
  // The first energy block uses the zero-point energies of all modes, and the closing block those
  // of the selected modes.
  energy_lines(log, vib.zeroe[1], vib.zeroe[0], vib.zeroeg, in.ead, vib.e00);
  write_n_char(log, "=", in.nchar);
  static const Format real_line("(2x,a,f15.6)");
  static const Format int_line("(2x,a,i8)");
  real_line.write(log, {"eps of S       is:", in.seps});
  real_line.write(log, {"FreqEPS        is:", in.freqeps});
  int_line.write(log, {"Original nmode is:", vib.nmode});
  int_line.write(log, {"Selected nmode is:", cal.cal_nmode});
  write_n_char(log, "=", in.nchar);
  // These lines only print the definitions as text; no value is computed here.
  text(log, "AverD = ( D0 + D1 ) / 2");
  log << '\n';
  text(log, "Frho  = freq0 / freq1, if freq0 <= freq1");
  text(log, "      = freq1 / freq0, if freq0 >  freq1");
  log << '\n';
  text(log, "0 <  Frho <= 1, Frho -> 0: distorstion");
  log << '\n';
  text(log, "FEPS  = ( 1 - Frho ) / ( 1 + Frho )");
  log << '\n';
  text(log, "0 <= FEPS <  1, FEPS -> 1: distorstion");
  log << '\n';
  text(log, "Calculated modes and Huang-Rhys factors are as following");
  write_n_char(log, "=", in.nchar);
  static const Format header("(2x, 2a10, 2a5,2(a9, a11, 2a9, x), 3a11)");
  header.write(log, {"n", "orig.ord.", "g", "e", "freq0", "D0", "S0", "ReoE0", "freq1", "D1",
                     "S1", "ReoE1", "AverD", "Frho", "FEPS"});
  write_n_char(log, "-", in.nchar);
  // Same columns as the full table, with the selected-mode arrays indexed by k.
  static const Format row("(2x, 2i10, 2i5, 2(f9.2, f11.4, f9.4, f9.2, x), 3f11.4)");
  for (int k = 0; k < cal.cal_nmode; ++k) {
    row.write(log, {k + 1, cal.sorder[k], cal.cal_idx_g[k], cal.cal_idx_e[k],
                    cal.cal_freq[0][k] * cm, cal.cal_d[0][k], cal.cal_s[0][k],
                    cal.cal_lam[0][k] * cm, cal.cal_freq[1][k] * cm, cal.cal_d[1][k],
                    cal.cal_s[1][k], cal.cal_lam[1][k] * cm, cal.cal_avd[k], cal.cal_frho[k],
                    cal.cal_feps[k]});
  }
  write_n_char(log, "-", in.nchar);
  totals(log, cal.cal_st[0], cal.cal_lamt[0], cal.cal_st[1], cal.cal_lamt[1]);
  write_n_char(log, "=", in.nchar);
  energy_lines(log, cal.cal_zeroe[1], cal.cal_zeroe[0], cal.cal_zeroeg, in.ead, cal.cal_e00);
  write_n_char(log, "=", in.nchar);
}

}  // namespace quask::fcprog
