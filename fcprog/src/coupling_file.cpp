/*
 * Reads the coupling file and turns it into the mode tables of the run. read_atom finds
 * BEGIN_BASIC_INFO and reads the atom count. read_dush reopens the file and reads the records of
 * both states for every mode. It converts frequencies and reorganization energies to hartree,
 * applies the averaging options, derives the ratios and totals, and marks the selected modes in
 * vib.iscal. get_cal_dush has to run after read_dush, because it packs the marked modes into cal
 * in mode order. Every fault throws Fatal naming the file.
 */
#include "quask/fcprog/coupling_file.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

#include "quask/checked_io.hpp"
#include "quask/coupling_modes.hpp"
#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/list_read.hpp"
#include "quask/strings.hpp"
#include "quask/units.hpp"

namespace quask::fcprog {

namespace {

// The name is trimmed and irregular input is refused before the stream is opened; a stream that
// fails to open throws Fatal.
std::ifstream open_old(const std::string& fn) {
  // A device or FIFO would be read without end.
  refuse_irregular_input(trim(fn), "coupling file (dsfile)");
  std::ifstream in(trim(fn));
  if (!in)
    throw Fatal(" Error! Can not open the coupling file (dsfile) " + trim(fn) + "\n Stop!");
  return in;
}

// The 0-0 energy (ead plus a zero-point difference of the coupling file)
// is written in cm-1 and eV: it must stay finite there.
void require_finite_e00(double e00, double ead, const std::string& fn) {
  if (units::finite_in_cm(e00)) return;
  throw Fatal(" Error! The 0-0 energy from ead = " + units::energy_text(ead) +
              " hartree and the coupling file " + trim(fn) +
              " is beyond the range of numbers in cm-1.\n Stop!");
}

// Marked noreturn, so the cases of the switch in read_dush that call it never fall through to the
// next case.
[[noreturn]] void bad_record(const std::string& fn, const std::string& what) {
  throw Fatal(" Error in reading the coupling file " + trim(fn) + ": " + what + "\n Stop!");
}

}  // namespace

void read_atom(const std::string& fn, int& natom) {
  std::ifstream in = open_old(fn);
  std::string line;
  if (!search_word(in, 1, 16, "BEGIN_BASIC_INFO", line))
    bad_record(fn, "no BEGIN_BASIC_INFO record");
  fortran::ListReader reader(in);
  // Read as 64 bits so that a count too large for int is caught here instead of wrapping. The
  // upper bound is 715827880, and 3 * 715827880 - 6 = 2147483634 still fits.
  std::int64_t n = 0;
  if (reader(n) != fortran::ReadStatus::Ok)
    bad_record(fn, "the atom count after BEGIN_BASIC_INFO cannot be read");
  // The mode count 3N - 6 must be a 4-byte integer.
  if (n > (std::numeric_limits<int>::max() - 6) / 3 || n < -(1 << 20))
    bad_record(fn, "atom count out of range");
  natom = static_cast<int>(n);
}

void read_dush(InputFile& in, VibData& vib, CalVibData& cal, std::ostream& log) {
  // A negative atom count that passed read_atom gives a negative nmode, which is clamped here so
  // every table is empty.
  const int nmode = std::max(vib.nmode, 0);
  const std::size_t nm = static_cast<std::size_t>(nmode);
  assign_zero(nm, vib.idx_g, vib.idx_e, vib.frho, vib.feps, vib.avd, vib.iscal);
  for (int s = 0; s < 2; ++s)
    assign_zero(nm, vib.freq[s], vib.g[s], vib.d[s], vib.s[s], vib.lam[s]);

  {
    std::ifstream file = open_old(in.dsfile);
    ModeRecordOptions opt;
    opt.count = nmode;
    opt.skip_lines = nmode > 0 ? 9 : 0;
    const ModeRecords read = read_mode_records(file, opt);
    const std::string record = "mode record " + std::to_string(read.record);
    // Every case except None ends in bad_record.
    switch (read.fault) {
      case ModeRecordFault::None:
        break;
      case ModeRecordFault::NoMarker:
        bad_record(in.dsfile, "no BEGIN_OUTPUT_1 record");
      case ModeRecordFault::End:
      case ModeRecordFault::Unreadable:
        // A record number of 0 gets the end-of-table message instead of a numbered record.
        if (read.record == 0) bad_record(in.dsfile, "the file ends inside the mode table");
        bad_record(in.dsfile, record + " cannot be read" +
                                  (read.message.empty() ? "" : " (" + read.message + ")"));
      case ModeRecordFault::NotFinite:
        bad_record(in.dsfile, record + " holds a value that is not finite");
    }
    for (int i = 0; i < nmode; ++i) {
      const CouplingModeRecord& r = read.records[static_cast<std::size_t>(i)];
      for (int s = 0; s < 2; ++s) {
        vib.freq[s][i] = r.freq[s];
        vib.d[s][i] = r.d[s];
        vib.g[s][i] = r.g[s];
        vib.s[s][i] = r.s[s];
        vib.lam[s][i] = r.lam[s];
      }
      vib.idx_g[i] = r.index[0];
      vib.idx_e[i] = r.index[1];
    }
  }

  for (int i = 0; i < nmode; ++i) {
    for (int s = 0; s < 2; ++s) {
      // The absolute value turns a negative frequency positive, so the later checks for a
      // frequency at or below 0 catch only zeros or a freqscale at or below 0. Reorganization
      // energies are converted without freqscale, and d, g and s stay as read.
      vib.freq[s][i] = std::fabs(vib.freq[s][i]) / units::au2cm * in.freqscale;
      vib.lam[s][i] = vib.lam[s][i] / units::au2cm;
    }
  }
  for (int i = 0; i < nmode; ++i) {
    // The averaging uses the already scaled frequencies.
    if (in.freqsame) {
      const double f = (vib.freq[0][i] + vib.freq[1][i]) / 2.0;
      vib.freq[0][i] = f;
      vib.freq[1][i] = f;
    }
    // After d is averaged, g, s and lam are recomputed from it so the four stay consistent. For
    // example, d = 10 and w = 0.0049 give g = 0.7, s = 0.245 and lam ≈ 0.0012.
    if (in.dsame) {
      const double dd = (vib.d[0][i] + vib.d[1][i]) / 2.0;
      vib.d[0][i] = dd;
      vib.d[1][i] = dd;
      for (int s = 0; s < 2; ++s) {
        vib.g[s][i] = vib.d[s][i] * std::sqrt(vib.freq[s][i]);
        vib.s[s][i] = vib.g[s][i] * vib.g[s][i] / 2.0;
        vib.lam[s][i] = vib.freq[s][i] * vib.s[s][i];
      }
    }
  }

  vib.st = {0.0, 0.0};
  vib.lamt = {0.0, 0.0};
  vib.zeroe = {0.0, 0.0};
  for (int i = 0; i < nmode; ++i) {
    const double f1 = vib.freq[0][i];
    const double f2 = vib.freq[1][i];
    // frho is the smaller over the larger frequency, in (0,1], and feps lies in [0,1). For
    // example, 0.004 and 0.005 give frho = 0.8 and feps = 0.2/1.8 ≈ 0.111.
    vib.frho[i] = (f1 <= f2) ? f1 / f2 : f2 / f1;
    vib.feps[i] = (1.0 - vib.frho[i]) / (1.0 + vib.frho[i]);
    vib.avd[i] = (vib.d[0][i] + vib.d[1][i]) / 2.0;
    for (int s = 0; s < 2; ++s) {
      vib.st[s] += vib.s[s][i];
      vib.lamt[s] += vib.lam[s][i];
      vib.zeroe[s] += vib.freq[s][i] / 2.0;
    }
  }
  // Excited minus ground zero-point energy over all modes; the 0-0 energy adds ead to it.
  vib.zeroeg = vib.zeroe[1] - vib.zeroe[0];
  vib.e00 = vib.zeroeg + in.ead;
  require_finite_e00(vib.e00, in.ead, in.dsfile);

  static const fortran::Format error_line(
      R"((2x,"ERROR : The frequency of mode ",i6,x,"is",f9.2,x,"cm-1"))");
  cal.cal_nmode = 0;
  cal.freqp = 0.0;
  for (int i = 0; i < nmode; ++i) {
    // promode counts from 1. That mode's excited-state frequency becomes freqp, and when internal
    // conversion is computed the mode is kept out of the selection.
    if (i + 1 == in.promode) {
      cal.freqp = vib.freq[1][i];
      if (in.if_cal_ic) continue;
    }
    // A mode is a candidate when either Huang-Rhys factor reaches seps or its frequency mismatch
    // reaches freqeps.
    const bool candidate =
        vib.s[0][i] >= in.seps || vib.s[1][i] >= in.seps || vib.feps[i] >= in.freqeps;
    if (!candidate) continue;
    // The ground frequency is tested first, so a mode is counted as an error at most once; an
    // error mode is logged in cm-1 and not selected.
    if (vib.freq[0][i] <= 0.0) {
      in.nerr += 1;
      error_line.write(log, {i + 1, vib.freq[0][i] * units::au2cm});
    } else if (vib.freq[1][i] <= 0.0) {
      in.nerr += 1;
      error_line.write(log, {i + 1, vib.freq[1][i] * units::au2cm});
    } else {
      cal.cal_nmode += 1;
      vib.iscal[i] = 1;
    }
  }
}

// cal.cal_nmode must equal the number of modes marked in vib.iscal, or the sized vectors are
// indexed past their end.
void get_cal_dush(const InputFile& in, const VibData& vib, CalVibData& cal) {
  const std::size_t n = static_cast<std::size_t>(cal.cal_nmode);
  assign_zero(n, cal.sorder, cal.cal_idx_g, cal.cal_idx_e, cal.cal_frho, cal.cal_feps, cal.cal_avd);
  for (auto& v : cal.cal_freq) assign_zero(n, v);
  for (int s = 0; s < 2; ++s)
    assign_zero(n, cal.cal_g[s], cal.cal_d[s], cal.cal_s[s], cal.cal_lam[s]);
  cal.cal_st = {0.0, 0.0};
  cal.cal_lamt = {0.0, 0.0};
  cal.cal_zeroe = {0.0, 0.0};
  std::size_t k = 0;
  for (int i = 0; i < vib.nmode; ++i) {
    if (!vib.iscal[i]) continue;
    cal.sorder[k] = i + 1;
    cal.cal_freq[0][k] = vib.freq[0][i];
    cal.cal_freq[1][k] = vib.freq[1][i];
    // The internal-conversion kind takes the ground-state frequency.
    cal.cal_freq[2][k] = vib.freq[0][i];
    for (int s = 0; s < 2; ++s) {
      cal.cal_d[s][k] = vib.d[s][i];
      cal.cal_g[s][k] = vib.g[s][i];
      cal.cal_s[s][k] = vib.s[s][i];
      cal.cal_lam[s][k] = vib.lam[s][i];
    }
    cal.cal_idx_g[k] = vib.idx_g[i];
    cal.cal_idx_e[k] = vib.idx_e[i];
    cal.cal_frho[k] = vib.frho[i];
    cal.cal_feps[k] = vib.feps[i];
    cal.cal_avd[k] = vib.avd[i];
    // The totals cover the selected modes only, so cal_e00 can differ from vib.e00.
    for (int s = 0; s < 2; ++s) {
      cal.cal_st[s] += cal.cal_s[s][k];
      cal.cal_lamt[s] += cal.cal_lam[s][k];
      cal.cal_zeroe[s] += cal.cal_freq[s][k] / 2.0;
    }
    ++k;
  }
  cal.cal_zeroeg = cal.cal_zeroe[1] - cal.cal_zeroe[0];
  cal.cal_e00 = in.ead + cal.cal_zeroeg;
  require_finite_e00(cal.cal_e00, in.ead, in.dsfile);
}

}  // namespace quask::fcprog
