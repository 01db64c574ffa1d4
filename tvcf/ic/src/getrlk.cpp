/*
 * Reads the per-mode non-adiabatic couplings from an open coupling stream into r.rif and builds
 * the pair products r.r and, with if_dcoupl, r.r1 and r.r2 from a derivative-coupling matrix. The
 * layout is chosen by searching for "Derivative Coupling"; the stream is then rewound and read
 * from its first record. source_position maps each working mode to the position of its value among
 * the listed ones; every mode is checked before anything is placed, and the values are reordered
 * through it. r.nmode, r.n3, r.order and the n by n arrays must already be set by the dushin
 * reader.
 */
#include "quask/tvcf/ic/getrlk.hpp"

#include <cmath>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "quask/checked_io.hpp"
#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/list_read.hpp"
#include "quask/strings.hpp"

namespace quask::tvcf::ic {

namespace {

using fortran::ListReader;
using fortran::ReadStatus;

// sqrt(1822.88853): the couplings of the old layout are per mass-weighted
// coordinate in amu units.
constexpr double kMassRoot = 42.69529868732622;

// Position of mode i's coupling among the values the files list: the
// first index field, less the six rigid-body modes unless n3all.
int source_position(const ic_inputfile& in, const ic_dushindata& r, int i) {
  // Without n3all an index field of 7 gives position 1; with nmode 10 the accepted fields are
  // 7..16, and 5 or 17 throw.
  const int p = order_at(r, i, 1) - (in.n3all ? 0 : 6);
  if (p < 1 || p > r.nmode) {
    throw Fatal(" Error: mode " + std::to_string(i) + " of the coupling file has the index " +
                std::to_string(order_at(r, i, 1)) + ", outside " + (in.n3all ? "1" : "7") +
                ".." + std::to_string(r.nmode + (in.n3all ? 0 : 6)) + ", stop!");
  }
  return p;
}

// Reads n3 rows of n3 list-directed values (a row may run over several lines) into a full matrix,
// then copies the vibrational block into r.dr.
void read_dcouplfile(const ic_inputfile& in, ic_dushindata& r) {
  const std::string name = trim(in.dcouplfile);
  refuse_irregular_input(name, "derivative-coupling file");
  std::ifstream f(name);
  if (!f) throw Fatal(" Error: can not open the derivative-coupling file " + name + ", stop!");
  const int n3 = r.n3;
  std::vector<double> row(static_cast<std::size_t>(n3));
  std::vector<fortran::Target> targets;
  targets.reserve(row.size());
  for (double& v : row) targets.emplace_back(v);
  // The whole matrix as the file gives it, rigid-body rows and columns included.
  std::vector<double> dr_n3(static_cast<std::size_t>(n3) * n3);
  ListReader rd(f);
  for (int i = 1; i <= n3; ++i) {
    if (rd.read(targets) != ReadStatus::Ok) {
      throw Fatal(" Error: the derivative-coupling file " + name + " ends or is unreadable in row " +
                  std::to_string(i) + " of " + std::to_string(n3) + ", stop!");
    }
    for (double x : row) {
      // A non-finite value is reported with its row and the line on which that row ends.
      if (!std::isfinite(x)) {
        require_finite_values({x}, "row " + std::to_string(i) + " (ending on line " +
                                       std::to_string(line_number_read(f)) +
                                       ") of the derivative-coupling file " + name);
      }
    }
    for (int j = 1; j <= n3; ++j) at(dr_n3, n3, i, j) = row[static_cast<std::size_t>(j - 1)];
  }
  const int n = r.nmode;
  // Skips the six leading rigid-body rows and columns unless n3all.
  const int off = in.n3all ? 0 : 6;
  for (int i = 1; i <= n; ++i) {
    const int pi = source_position(in, r, i);
    for (int j = 1; j <= n; ++j) {
      const int pj = source_position(in, r, j);
      // File entry (i + off, j + off) lands at the source positions of modes i and j.
      at(r.dr, n, pi, pj) = at(dr_n3, n3, i + off, j + off);
    }
  }
}

}  // namespace

// myid only decides whether the log line is written. A mode-count mismatch under n3all sets
// in.is_exit instead of throwing, and the caller ends the run.
void getrlk(ic_inputfile& in, ic_dushindata& r, std::istream& coupling, std::ostream& log,
            int myid) {
  // Cleared so that an earlier call's mismatch does not remain set.
  in.is_exit = false;
  const int n = r.nmode;
  // Every index field must name a listed mode before anything is placed.
  for (int i = 1; i <= n; ++i) source_position(in, r, i);

  if (in.if_dcoupl) read_dcouplfile(in, r);

  if (myid == 0) {
    log << fortran::Format("(\"ELETYP is \",a12)")(trim(in.electyp)) << '\n';
  }

  std::string line;
  // The search moves the stream, so its state is cleared and it is rewound before the first record
  // is read.
  const bool new_layout = search_word(coupling, 2, 20, "Derivative Coupling", line);
  coupling.clear();
  coupling.seekg(0);
  ListReader rd(coupling);
  // Values are first stored in file order, then reordered below.
  r.rif.assign(static_cast<std::size_t>(n), 0.0);

  if (new_layout) {
    std::string word;
    int n_local = 0;
    if (rd(word, n_local) != ReadStatus::Ok) {
      throw Fatal(" Error: the first line of the coupling file " + trim(in.coulfile) +
                  " must give a word and the number of modes, stop!");
    }
    // Without n3all the file may list all n3 modes or n3 - 6; for n3 = 12 a count of 12 skips six
    // rigid-body records after the heading, 6 reads straight on, and anything else throws.
    bool is_n3_local = false;
    if (in.n3all) {
      if (n_local != r.n3) {
        // The caller ends the run with the second line, " Exit!".
        std::cout << " For n3all = .true. case, number of modes in nacme.out should be equal to n3"
                  << std::endl;
        in.is_exit = true;
      }
    } else {
      if (n_local == r.n3) {
        is_n3_local = true;
      } else if (n_local != r.n3 - 6) {
        throw Fatal(" Error: the coupling file " + trim(in.coulfile) + " lists " +
                    std::to_string(n_local) + " modes; expected " + std::to_string(r.n3) + " or " +
                    std::to_string(r.n3 - 6) + ", stop!");
      }
    }
    // Reads three-word records until the third word is "irrep"; a first word of "irrep" skips the
    // loop.
    while (trim(word) != "irrep") {
      std::string w1, w2;
      if (rd(w1, w2, word) != ReadStatus::Ok) {
        throw Fatal(" Error: no 'irrep' heading in the coupling file " + trim(in.coulfile) +
                    ", stop!");
      }
    }
    // One record after the heading, plus the six rigid-body records when the file lists all n3
    // modes.
    if (rd.skip(1) != ReadStatus::Ok || (is_n3_local && rd.skip(6) != ReadStatus::Ok)) {
      throw Fatal(std::string(in.is_exit ? " Exit!\n" : "") + " Error in reading coupling file, stop!");
    }
    for (int k = 1; k <= n; ++k) {
      std::string w1, w2, w3, w4;
      double v = 0.0;
      // Each mode record has four words and then the value; only the value is kept.
      if (rd(w1, w2, w3, w4, v) != ReadStatus::Ok) {
        throw Fatal(std::string(in.is_exit ? " Exit!\n" : "") + " Error in reading coupling file, stop!");
      }
      if (!std::isfinite(v)) {
        require_finite_record({v}, "coupling file", trim(in.coulfile), line_number_read(coupling));
      }
      r.rif[static_cast<std::size_t>(k - 1)] = v;
    }
  } else {
    if (in.n3all) {
      throw Fatal(" n3all=.true. is not implemented for old elecoupling file!\n Exit!");
    }
    if (in.evert == 0.0) {
      throw Fatal(" Error: the coupling file " + trim(in.coulfile) +
                  " has the old layout, which needs evert (or ead) different from 0, stop!");
    }
    for (int k = 1; k <= n; ++k) {
      std::string w;
      double v = 0.0;
      if (rd(w, v) != ReadStatus::Ok) {
        throw Fatal(" Error: the coupling file " + trim(in.coulfile) + " ends or is unreadable at mode " +
                    std::to_string(k) + " of " + std::to_string(n) + ", stop!");
      }
      if (!std::isfinite(v)) {
        require_finite_record({v}, "coupling file", trim(in.coulfile), line_number_read(coupling));
      }
      // Mass-weighting and evert scaling; for v = 0.01 and evert = 0.1: 0.01 / 42.695 / 0.1 ≈
      // 2.342e-3.
      r.rif[static_cast<std::size_t>(k - 1)] = v / kMassRoot / in.evert;
    }
  }

  // Mode i takes the value at its source position; an index field of 9 without n3all gives value
  // 3.
  std::vector<double> rif_tmp(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    rif_tmp[static_cast<std::size_t>(i - 1)] =
        r.rif[static_cast<std::size_t>(source_position(in, r, i) - 1)];
  }
  r.rif = std::move(rif_tmp);

  // r is symmetric, r(l,k) = rif(k) rif(l); r1 and r2 use only the diagonal of dr.
  for (int k = 1; k <= n; ++k) {
    for (int l = 1; l <= n; ++l) {
      at(r.r, n, l, k) = r.rif[static_cast<std::size_t>(k - 1)] * r.rif[static_cast<std::size_t>(l - 1)];
      if (in.if_dcoupl) {
        at(r.r1, n, l, k) = at(r.dr, n, k, k) * r.rif[static_cast<std::size_t>(l - 1)];
        at(r.r2, n, l, k) = at(r.dr, n, k, k) * at(r.dr, n, l, l);
      }
    }
  }
}

}  // namespace quask::tvcf::ic
