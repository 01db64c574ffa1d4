// Coupling-file ("dushin file") reader: vibcouple layout, settings, mode
// tables and energy summary.
#include "quask/tvcf/core/readdushin.hpp"

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "quask/checked_io.hpp"
#include "quask/coupling_modes.hpp"
#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/list_read.hpp"
#include "quask/strings.hpp"
#include "quask/tvcf/core/indexx.hpp"
#include "quask/tvcf/core/orthogonality.hpp"
#include "quask/units.hpp"

namespace quask::tvcf {

namespace {

using fortran::ListReader;
using fortran::ReadStatus;

// reader_message: the free-format reader's text, added in parentheses.
[[noreturn]] void read_error(const inputfile& in, const std::string& what,
                             const std::string& reader_message = {}) {
  // Always throws. Cases in read_coupling_file that call this therefore need no break.
  std::string text = " Error reading the dushin file " + trim(in.dsfile) + ": " + what;
  if (!reader_message.empty()) text += " (" + reader_message + ")";
  throw Fatal(text);
}

// A status of Ok passes. End and Error both throw, but only Error adds the reader's message.
void check(ReadStatus st, const inputfile& in, const std::string& what, const ListReader& rd) {
  if (st == ReadStatus::End) read_error(in, what + ", the file ends early");
  if (st == ReadStatus::Error) read_error(in, what, rd.message());
}

// One Duschinsky block after its marker: a skipped line, then per row a
// label line (or, with label_item, one free-format item that passes over
// blank lines) and n3 values.
void read_dushin_block(const inputfile& in, std::istream& is, const char* marker,
                       std::vector<double>& full, int n3, bool label_item) {
  std::string line;
  // Without the marker the block cannot be placed, so the read stops.
  if (!search_word(is, 3, 19, marker, line)) {
    throw Fatal(std::string(" Can not find '") + marker + "' in dushin file!");
  }
  ListReader rd(is);
  check(rd.skip(1), in, std::string("line after ") + marker, rd);
  // row is never resized after this point, so each Target keeps referring to its own element and
  // rd.read fills row in place.
  std::vector<double> row(static_cast<std::size_t>(n3));
  std::vector<fortran::Target> targets;
  targets.reserve(static_cast<std::size_t>(n3));
  for (auto& x : row) targets.emplace_back(x);
  for (int r = 0; r < n3; ++r) {
    check(label_item ? rd(line) : rd.read_line(line), in,
          std::string(marker) + " row label " + std::to_string(r + 1), rd);
    check(rd.read(targets), in, std::string(marker) + " row " + std::to_string(r + 1), rd);
    for (double x : row) {
      if (!std::isfinite(x)) {
        // A row may run over several lines.
        require_finite_values({x}, "row " + std::to_string(r + 1) + " of " + marker +
                                       " (ending on line " + std::to_string(line_number_read(is)) +
                                       ") of the dushin file " + trim(in.dsfile));
      }
    }
    // Row r is stored row-major in full. Every entry is written, so full can be reused for the
    // second block.
    for (int c = 0; c < n3; ++c) full[static_cast<std::size_t>(r) * n3 + c] = row[c];
  }
}

// The vibrational block of a full 3N x 3N row-major matrix, column-major.
std::vector<double> vibrational_block(const std::vector<double>& full, int n3, int nmode) {
  // off is 6, or 0 with n3all, so the block is the last nmode rows and columns. Example: n3 12,
  // nmode 6 takes rows and columns 6..11, transposed into column-major.
  const int off = n3 - nmode;
  std::vector<double> s(static_cast<std::size_t>(nmode) * nmode);
  for (int r = 0; r < nmode; ++r) {
    for (int c = 0; c < nmode; ++c) {
      s[r + static_cast<std::size_t>(c) * nmode] =
          full[static_cast<std::size_t>(r + off) * n3 + (c + off)];
    }
  }
  return s;
}

}  // namespace

// Reads forward through the stream: the mode count, then the mode records, then the blocks
// BEGIN_DUSH_DATA_1 and BEGIN_DUSH_DATA_2, so the file must hold them in that order.
coupling_modes read_coupling_file(inputfile& in, std::istream& is, bool label_item) {
  coupling_modes m;
  std::string line;
  if (!search_word(is, 9, 20, "num of modes", line)) {
    throw Fatal(" Can not find 'num of modes' in dushin file!");
  }
  int n3 = 0;
  std::string msg;
  if (fortran::list_read_string(line, {fortran::Target(n3)}, &msg) != ReadStatus::Ok) {
    read_error(in, "the number of modes on line '" + trim(line) + "'");
  }
  in.n3 = n3;
  m.n3 = n3;
  // Six modes are dropped unless n3all is set, so n3 = 6 leaves none and stops.
  m.nmode = in.n3all ? n3 : n3 - 6;
  if (m.nmode <= 0) {
    throw Fatal(" No vibrational modes in dushin file (num of modes = " + std::to_string(n3) +
                ")!");
  }
  // mode 0 stands for all modes. A value from 1 to nmode picks one mode, which
  // apply_coupling_settings uses for the mask.
  if (in.mode < 0 || in.mode > m.nmode) throw Fatal(" mode should be 0,1,...,3n-6 ! Stop!");
  const int n = m.nmode;
  ModeRecordOptions opt;
  opt.count = n;
  opt.skip_lines = in.n3all ? 3 : 9;
  opt.read_g = false;
  const ModeRecords read = read_mode_records(is, opt);
  switch (read.fault) {
    case ModeRecordFault::None:
      break;
    case ModeRecordFault::NoMarker:
      throw Fatal(" Can not find 'BEGIN_OUTPUT_1' in dushin file!");
    case ModeRecordFault::End:
      read_error(in, (read.record == 0 ? std::string("lines after BEGIN_OUTPUT_1")
                                       : "mode record " + std::to_string(read.record)) +
                         ", the file ends early");
    case ModeRecordFault::Unreadable:
      read_error(in, "mode record " + std::to_string(read.record), read.message);
    case ModeRecordFault::NotFinite: {
      // The last record read is the one that held the non-finite value.
      const CouplingModeRecord& r = read.records.back();
      require_finite_record({r.freq[0], r.d[0], r.freq[1], r.d[1], r.s[0], r.lam[0], r.s[1], r.lam[1]},
                            "dushin file", trim(in.dsfile), line_number_read(is));
    }
  }
  for (const CouplingModeRecord& r : read.records) {
    m.omegag.push_back(r.freq[0]);
    m.d1.push_back(r.d[0]);
    m.omegae.push_back(r.freq[1]);
    m.d2.push_back(r.d[1]);
    m.sym1.push_back(r.index[0]);
    m.sym2.push_back(r.index[1]);
  }

  // Without dushin the blocks are not read and both matrices stay the identity.
  m.s1 = identity_matrix(n);
  m.s2 = identity_matrix(n);
  if (in.dushin) {
    std::vector<double> full(static_cast<std::size_t>(n3) * n3, 0.0);
    read_dushin_block(in, is, "BEGIN_DUSH_DATA_1", full, n3, label_item);
    m.s1 = vibrational_block(full, n3, n);
    read_dushin_block(in, is, "BEGIN_DUSH_DATA_2", full, n3, label_item);
    m.s2 = vibrational_block(full, n3, n);
  }
  return m;
}

// samemode 1 copies state 1 into state 2 and samemode 2 does the reverse. Any other value averages
// the two, e.g. 1000 and 1100 become 1050 in both. x2 must be at least as long as x1.
void equalise_states(int samemode, std::vector<double>& x1, std::vector<double>& x2) {
  if (samemode == 1) {
    x2 = x1;
  } else if (samemode == 2) {
    x1 = x2;
  } else {
    for (std::size_t i = 0; i < x1.size(); ++i) x1[i] = (x1[i] + x2[i]) * 0.5;
    x2 = x1;
  }
}

// m is consumed, since its matrices are moved into r. The order of steps matters: dd is applied
// before dscale, r.d is copied before samed and the dmin filtering, and lam is recomputed after
// the filtering.
void apply_coupling_settings(const inputfile& in, coupling_modes&& m, dushindata& r,
                             std::ostream& log, const ReadDushinOptions& opt) {
  const int n = m.nmode;
  allocatedushindata(r, n, in.nt);
  const double au2cm = units::au2cm;

  // Mode-pair mask of the Herzberg-Teller sums.
  for (auto& x : r.iscal) x = in.mode == 0 ? 1 : 0;
  if (in.mode >= 1 && in.mode <= n) r.iscal[(in.mode - 1) + static_cast<std::size_t>(in.mode - 1) * n] = 1;

  // The shift applies only when six modes were dropped.
  const int shift = (opt.shift_symmetry && !in.n3all) ? 6 : 0;
  for (int i = 0; i < n; ++i) {
    r.omegag[i] = opt.absolute_frequencies ? std::fabs(m.omegag[i]) : m.omegag[i];
    r.omegae[i] = opt.absolute_frequencies ? std::fabs(m.omegae[i]) : m.omegae[i];
    r.d1[i] = m.d1[i];
    r.d2[i] = m.d2[i];
    r.sym_order[i] = m.sym1[i] - shift;
    r.sym_order[i + static_cast<std::size_t>(n)] = m.sym2[i] - shift;
  }
  if (opt.apply_dd) {
    if (in.dd == 1) r.d2 = r.d1;
    if (in.dd == 2) r.d1 = r.d2;
  }
  for (int i = 0; i < n; ++i) {
    r.d1[i] *= in.dscale;
    r.d2[i] *= in.dscale;
  }
  // This copy is unaffected by samed and by the later dmin zeroing, unless working_pair replaces
  // it.
  r.d = r.d1;

  if (in.samefreq) equalise_states(in.samemode, r.omegag, r.omegae);
  if (in.samed) equalise_states(in.samemode, r.d1, r.d2);

  // cm-1 to hartree, freqscale on the states chosen by scalemode. A scale
  // of 0 or below would give zero or negative frequencies and Huang-Rhys
  // factors, in every family alike.
  if (!(in.freqscale > 0.0)) {
    throw Fatal(" Error: the frequency scale freqscale must be positive, stop!");
  }
  // scalemode 1 scales only omegag, scalemode 2 only omegae, and any other value scales both.
  // Example: freqscale 0.97 with scalemode 0 turns 1000 cm-1 into 970 / au2cm hartree.
  const double f1 = opt.scalemode == 2 ? 1.0 : in.freqscale;
  const double f2 = opt.scalemode == 1 ? 1.0 : in.freqscale;
  for (int i = 0; i < n; ++i) {
    const double wg = opt.absolute_frequencies ? std::fabs(r.omegag[i]) : r.omegag[i];
    const double we = opt.absolute_frequencies ? std::fabs(r.omegae[i]) : r.omegae[i];
    r.omegag[i] = opt.scalemode == 2 ? wg / au2cm : wg * f1 / au2cm;
    r.omegae[i] = opt.scalemode == 1 ? we / au2cm : we * f2 / au2cm;
  }
  // The check runs after conversion, so a frequency that becomes 0 or non-finite in hartree is
  // caught as well.
  for (int i = 0; i < n; ++i) {
    if (r.omegag[i] == 0.0 || r.omegae[i] == 0.0 || !std::isfinite(r.omegag[i]) ||
        !std::isfinite(r.omegae[i])) {
      throw Fatal(" Mode " + std::to_string(i + 1) +
                  " has a zero or undefined frequency in dushin file!");
    }
  }
  for (int i = 0; i < n; ++i) {
    // With frequencies in hartree, lam comes out in hartree too. The second half of hr, from index
    // n, holds state 2.
    r.hr[i] = r.d1[i] * r.d1[i] * r.omegag[i] / 2.0;
    r.hr[i + static_cast<std::size_t>(n)] = r.d2[i] * r.d2[i] * r.omegae[i] / 2.0;
    r.lam1[i] = r.d1[i] * r.d1[i] * r.omegag[i] * r.omegag[i] / 2.0;
    r.lam2[i] = r.d2[i] * r.d2[i] * r.omegae[i] * r.omegae[i] / 2.0;
  }
  // r.s stays the identity unless working_pair picks S1 or S2.
  r.s = identity_matrix(n);
  r.s1 = std::move(m.s1);
  r.s2 = std::move(m.s2);
  if (in.dushin) {
    // A matrix that is not orthogonal only gives a warning; the run goes on.
    warn_if_not_orthogonal("S1", r.s1, n, opt.convention_keys, log, std::cerr);
    warn_if_not_orthogonal("S2", r.s2, n, opt.convention_keys, log, std::cerr);
  }

  // Orders of the tables: decreasing |d|, ties as the index sort leaves them.
  std::vector<int> idx1(n), idx2(n);
  std::vector<double> key(n);
  for (int i = 0; i < n; ++i) key[i] = std::fabs(r.d1[i]);
  // idx values are 1-based, as table subtracts 1. Reversing turns the index sort into decreasing
  // |d|.
  indexx(n, key.data(), idx1.data());
  for (int i = 0; i < n; ++i) key[i] = std::fabs(r.d2[i]);
  indexx(n, key.data(), idx2.data());
  reverse_order(n, idx1.data());
  reverse_order(n, idx2.data());

  const fortran::Format heading("(a10,4a20)");
  const fortran::Format table_row("(i10,4f20.7)");
  const fortran::Format count_line("(\" Total number is :\",i10)");
  const fortran::Format mode_line("(i4,4f15.7)");
  std::string out;
  // Entries with |d| below dmin are zeroed in r.d1 or r.d2 themselves, so the filter carries into
  // every later sum.
  auto table = [&](const std::vector<int>& idx, std::vector<double>& d, double dmin,
                   const std::vector<double>& w, const double* hr, const std::vector<double>& lam) {
    int nj = 0;
    for (int i = 0; i < n; ++i) {
      const int j = idx[i] - 1;
      if (std::fabs(d[j]) >= dmin) {
        table_row.write(out, {j + 1, w[j] * au2cm, d[j], hr[j], lam[j] * au2cm});
        ++nj;
      } else {
        d[j] = 0.0;
      }
    }
    count_line.write(out, {nj});
  };
  out += " Calculate D1:\n";
  heading.write(out, {"imode", "Freq(cm-1)", "D(a.u.)", "Huang_Rhys", "Reog. Energy(cm-1)"});
  table(idx1, r.d1, in.dmin[0], r.omegag, r.hr.data(), r.lam1);
  // Only D1 gets the heading line.
  out += " Calculate D2:\n";
  table(idx2, r.d2, in.dmin[1], r.omegae, r.hr.data() + n, r.lam2);

  if (opt.working_pair) {
    // With working_pair, r.d is taken from the filtered d1 or d2.
    r.d = opt.d12 == 1 ? r.d1 : r.d2;
    r.s = opt.dush12 == 1 ? r.s1 : r.s2;
  }

  double zpe[2] = {0.0, 0.0};
  r.lamt1 = r.lamt2 = r.de00 = 0.0;
  for (int i = 0; i < n; ++i) {
    // lam is recomputed from the filtered d, so lamt1 and lamt2 leave out the modes below dmin.
    r.lam1[i] = r.d1[i] * r.d1[i] * r.omegag[i] * r.omegag[i] / 2.0;
    r.lam2[i] = r.d2[i] * r.d2[i] * r.omegae[i] * r.omegae[i] / 2.0;
    r.lamt1 += r.lam1[i];
    r.lamt2 += r.lam2[i];
    zpe[0] += r.omegag[i] / 2.0;
    zpe[1] += r.omegae[i] / 2.0;
    // de00 is the zero-point energy of state 2 minus that of state 1.
    r.de00 += (r.omegae[i] - r.omegag[i]) / 2.0;
    mode_line.write(out, {i + 1, r.d1[i], r.d2[i], r.d1[i] + r.d2[i], at(r.s, n, i + 1, i + 1)});
  }
  r.e00 = in.ead + r.de00;

  const std::pair<const char*, double> energies[9] = {
      {" Adiabatic Energy             is: ", in.ead},
      {" Zero point energy of state 1 is: ", zpe[0]},
      {" Zero point energy of state 2 is: ", zpe[1]},
      {" E0-0                         is: ", r.e00},
      {" DE0-0                        is: ", r.de00},
      {" Reorganiztion Energy 1       is: ", r.lamt1},
      {" Reorganiztion Energy 2       is: ", r.lamt2},
      {" Vertical Energy      1       is: ", in.ead + r.lamt2},
      {" Vertical Energy      2       is: ", in.ead - r.lamt1}};
  // Each energy is finite in hartree; the gap ead can still carry one past
  // the range of numbers once it is written in cm-1.
  for (const auto& [label, e] : energies) {
    if (units::finite_in_cm(e)) continue;
    // "Vertical Energy      1       is: " names "Vertical Energy 1"
    std::string name;
    std::istringstream words(label);
    // Collects the words before "is:", e.g. " Zero point energy of state 1 is: " gives "Zero point
    // energy of state 1".
    for (std::string w; words >> w && w != "is:";) name += (name.empty() ? "" : " ") + w;
    throw Fatal(" The " + name + " of the log, from the energy gap ead = " + units::energy_text(in.ead) +
                " hartree and the coupling file " + trim(in.dsfile) +
                ", is beyond the range of numbers in cm-1, stop!");
  }
  for (int k = 0; k < 9; ++k) {
    out += energies[k].first;
    out += fortran::edit_f(energies[k].second * au2cm, 17, 5);
    out += " cm-1\n";
    // A blank line separates the entries, with none after the last one.
    if (k < 8) out += "\n";
  }
  log << out;
  log.flush();
}

void readdushinout(inputfile& in, dushindata& r, std::ostream& log, const ReadDushinOptions& opt) {
  const std::string name = trim(in.dsfile);
  // The name is trimmed, then checked, opened and read, and the settings are applied in that
  // order.
  refuse_irregular_input(name, "dushin file");
  std::ifstream is(name);
  if (!is) throw Fatal(" Can not open the dushin file " + name + ", stop!");
  coupling_modes m = read_coupling_file(in, is);
  apply_coupling_settings(in, std::move(m), r, log, opt);
}

}  // namespace quask::tvcf
