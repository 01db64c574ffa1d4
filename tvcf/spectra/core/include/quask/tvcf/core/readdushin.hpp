// Reader of vibcouple's coupling file ("dushin file"): the mode count, the
// per-mode records of both states and the two Duschinsky blocks, then the
// equalising, scaling and threshold settings, the mode tables and energy
// summary on the log.
//
// The reading is split in two so that a family with another file layout
// can supply its own first half:
//   read_coupling_file()      layout -> coupling_modes (values as written)
//   apply_coupling_settings() coupling_modes + settings -> dushindata, log
// readdushinout() is both, on the file named by `dsfile`.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "quask/tvcf/core/dushindata.hpp"
#include "quask/tvcf/core/inputfile.hpp"

namespace quask::tvcf {

// The modes as the file gives them (rigid-body modes already dropped unless
// n3all): frequencies in cm-1 with their sign, displacements unscaled,
// symmetry indices as written, Duschinsky blocks nmode x nmode
// (column-major; identity when dushin is false).
struct coupling_modes {
  int n3 = 0;
  int nmode = 0;
  std::vector<double> omegag, omegae;  // cm-1, as written
  std::vector<double> d1, d2;          // as written
  std::vector<int> sym1, sym2;         // as written
  std::vector<double> s1, s2;
};

// Choices in which the families differ.
struct ReadDushinOptions {
  // Which frequency sets take freqscale: 1 state 1 only, 2 state 2 only,
  // any other value both (the optical programs always use both).
  int scalemode = 3;
  // The key(s) of the family's own section that choose the Duschinsky
  // convention, as the orthogonality warning names them.
  std::string convention_keys = "sd_type";
  // Frequencies become their absolute values (a layout with signed
  // frequencies turns this off).
  bool absolute_frequencies = true;
  // The key dd copies one displacement set over the other.
  bool apply_dd = true;
  // Both symmetry indices are lowered by 6 unless n3all.
  bool shift_symmetry = true;
  // The IC family fixes its working pair in the reader, after the
  // thresholds and before the per-mode lines (whose last column then shows
  // the chosen matrix): d = d1 when d12 is 1, else d2; s = s1 when dush12
  // is 1, else s2. Off: d = d1 after dscale, s = identity.
  bool working_pair = false;
  int d12 = 2;
  int dush12 = 2;
};

// Reads the vibcouple layout from `in_file` (from its first line). Checks,
// in this order, each with its one-line message (exit status non-zero):
// no "num of modes" line, no modes left (3N <= 6, or 3N = 0 with n3all),
// `mode` outside 0..nmode, no "BEGIN_OUTPUT_1", and with dushin no
// "BEGIN_DUSH_DATA_1" / "BEGIN_DUSH_DATA_2". A malformed item or a file
// that ends early throws quask::Fatal naming the file. Sets in.n3.
// The row label of a Duschinsky block is a whole line, or with
// `label_item` one free-format item (blank lines before it are passed
// over; the rest of its line is not used).
coupling_modes read_coupling_file(inputfile& in, std::istream& in_file, bool label_item = false);

// Equalising (dd, samefreq, samed), scaling (dscale, freqscale by
// scalemode), conversion to hartree, Huang-Rhys factors, thresholds (dmin),
// mode tables, per-mode lines and energies on `log`; allocates and fills
// the record (s = identity, d = copy of d1 after dscale, iscal from mode).
// A zero frequency throws quask::Fatal.
// samefreq/samed: makes the two state values of every mode equal: the
// state-1 values (samemode 1), the state-2 values (2) or their mean.
void equalise_states(int samemode, std::vector<double>& x1, std::vector<double>& x2);

void apply_coupling_settings(const inputfile& in, coupling_modes&& modes, dushindata& r,
                             std::ostream& log, const ReadDushinOptions& opt = {});

// The whole reader on the file named by in.dsfile (which must exist: a
// file that cannot be opened throws quask::Fatal).
void readdushinout(inputfile& in, dushindata& r, std::ostream& log,
                   const ReadDushinOptions& opt = {});

}  // namespace quask::tvcf
