// Reading the point list and the Gaussian logs of a numerical frequency run.
#include "collect_input.hpp"

#include <cmath>
#include <sstream>

#include "quask/checked_io.hpp"
#include "quask/errors.hpp"
#include "quask/file.hpp"
#include "quask/list_read.hpp"
#include "quask/strings.hpp"
#include "search_last.hpp"

namespace quask::numfreq {

namespace {

using fortran::ListReader;
using fortran::ReadStatus;

const char* const coord_header = "Center     Atomic      Atomic             Coordinates (Angstroms)";
const char* const dipole_header = "Ground to excited state transition electric dipole moments (Au)";
const char* const force_header = "Center     Atomic                   Forces (Hartrees/Bohr)";

// A text file with carriage returns before line ends removed.
std::istringstream load(const std::string& fname, const char* what) {
  // The lines are joined with '\n' into one stream, so later searches and list reads go through
  // the file line by line. A file that cannot be opened is fatal.
  refuse_irregular_input(fname, what);
  std::vector<std::string> lines;
  if (!read_text_lines(fname, lines))
    throw Fatal("Error: the " + std::string(what) + " " + fname + " cannot be opened, stop!");
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return std::istringstream(text);
}

[[noreturn]] void bad(const std::string& fname, const std::string& what) {
  throw Fatal("Error: " + fname + ": " + what + ", stop!");
}

// Double targets bind to this non-template overload, so only reals are tested; ints, strings and
// logicals go to the template and always pass.
bool finite_if_real(double v) { return std::isfinite(v); }
template <class T>
bool finite_if_real(const T&) {
  return true;
}

// One record; a real in it that is NaN or infinite is refused.
template <class... T>
void read_record(ListReader& r, const std::string& fname, const std::string& what, T&... t) {
  // The fold applies the finiteness test to every target of the record, and only after the read
  // itself has succeeded.
  if (r(t...) != ReadStatus::Ok) bad(fname, "cannot read " + what);
  if (!(finite_if_real(t) && ...)) bad(fname, what + " holds a number that is not finite");
}

void skip(ListReader& r, const std::string& fname, int k, const std::string& what) {
  if (r.skip(k) != ReadStatus::Ok) bad(fname, "ends before " + what);
}

// The transition dipole of the first excited state after the last header.
bool read_dipole(std::istringstream& in, std::array<double, 3>& d) {
  // Only the last header is used. The record after it is skipped, and the next one gives the state
  // label and three components. Failure is returned rather than thrown, so each caller decides
  // whether a missing dipole is fatal.
  std::string line;
  if (!search_word_last_del_space(in, dipole_header, line)) return false;
  ListReader r(in);
  std::string state;
  return r.skip(1) == ReadStatus::Ok && r(state, d[0], d[1], d[2]) == ReadStatus::Ok;
}

void require_finite_dipole(const std::array<double, 3>& d, const std::string& fname) {
  for (double v : d) {
    if (!std::isfinite(v)) bad(fname, "the transition dipole moment holds a number that is not finite");
  }
}

// The coordinate table comes from its last occurrence. The stream is then rewound for the masses,
// and the dipole search runs on the same stream after the AtmWgt lines.
void read_equilibrium_log(const std::string& fname, CollectData& c) {
  std::istringstream in = load(fname, "equilibrium log");
  std::string line;
  if (!search_word_last(in, 2, 66, coord_header, line)) bad(fname, "no coordinate table");
  ListReader r(in);
  skip(r, fname, 2, "the coordinates");
  c.xa.assign(3 * c.natom, 0.0);
  for (int a = 0; a < c.natom; ++a) {
    std::string s1, s2;
    read_record(r, fname, "the coordinates of atom " + std::to_string(a + 1), s1, c.nat[a], s2,
                c.xa[3 * a], c.xa[3 * a + 1], c.xa[3 * a + 2]);
  }
  // The search above can leave the stream at its end with the fail state set; clearing it and
  // seeking to 0 lets the mass search start again from the top.
  in.clear();
  in.seekg(0);
  if (!search_word(in, 21, 51, "Isotopes and Nuclear Properties", line))
    bad(fname, "no block \"Isotopes and Nuclear Properties\" with the masses");
  c.mass.assign(c.natom, 0.0);
  // Masses come in lines of up to ten atoms, each line led by one label field. For example, 23
  // atoms need three AtmWgt lines, and the last holds atoms 21 to 23.
  for (int ib = 0; ib < c.natom; ib += 10) {
    const int ie = std::min(ib + 10, c.natom);
    if (!search_word(in, 2, 7, "AtmWgt", line)) bad(fname, "too few AtmWgt lines for the masses");
    std::vector<fortran::Target> t;
    std::string label;
    t.emplace_back(label);
    for (int a = ib; a < ie; ++a) t.emplace_back(c.mass[a]);
    if (fortran::list_read_string(line, t) != ReadStatus::Ok)
      bad(fname, "cannot read the masses of the line " + trim(line));
  }
  c.sqtmass.assign(c.n3, 0.0);
  for (int a = 0; a < c.natom; ++a) {
    // Masses go from amu to electron masses. The negated test also refuses NaN, and each atom's
    // square root is stored once for each of its three coordinates.
    c.mass[a] *= amu_me;
    if (!(c.mass[a] > 0.0) || !std::isfinite(c.mass[a])) bad(fname, "atom " + std::to_string(a + 1) + " has no positive finite mass");
    for (int k = 0; k < 3; ++k) c.sqtmass[3 * a + k] = std::sqrt(c.mass[a]);
  }
  c.dipole0 = {0.0, 0.0, 0.0};
  // With symm the dipole may be missing. It is reset because a failed read can leave some
  // components filled.
  if (!read_dipole(in, c.dipole0)) {
    c.dipole0 = {0.0, 0.0, 0.0};
    if (!c.symm) bad(fname, "no transition dipole moments (needed with symm = .false.)");
  }
  require_finite_dipole(c.dipole0, fname);
}

// The first line that starts with a digit or '-' is taken as the charge and multiplicity line.
// Each of the natom records after it holds a symbol and three coordinates, which are converted
// from Angstrom to bohr (1.0 becomes about 1.8897).
void read_equilibrium_input(const std::string& fname, CollectData& c) {
  std::istringstream in = load(fname, "equilibrium input");
  std::string line;
  for (;;) {
    if (!std::getline(in, line)) bad(fname, "no charge and multiplicity line");
    const std::string l = adjustl(line);
    if (!l.empty() && (l[0] == '-' || (l[0] >= '0' && l[0] <= '9'))) break;
  }
  ListReader r(in);
  c.x.assign(3 * c.natom, 0.0);
  for (int a = 0; a < c.natom; ++a) {
    std::string s;
    read_record(r, fname, "atom " + std::to_string(a + 1), s, c.x[3 * a], c.x[3 * a + 1],
                c.x[3 * a + 2]);
    for (int k = 0; k < 3; ++k) c.x[3 * a + k] /= bohr_angstrom;
  }
}

// The dipole is read first, and only when symm is false; the stream is then rewound before the
// force table. The forces of point i6 fill its slice of n3 values, which starts at n3 * i6; each
// record holds two integers and three components.
void read_point_log(const std::string& fname, int i6, CollectData& c) {
  std::istringstream in = load(fname, "log");
  if (!c.symm) {
    std::array<double, 3> d{};
    if (!read_dipole(in, d)) bad(fname, "no transition dipole moments (needed with symm = .false.)");
    require_finite_dipole(d, fname);
    for (int k = 0; k < 3; ++k) c.tdip[3 * i6 + k] = d[k];
  }
  in.clear();
  in.seekg(0);
  std::string line;
  if (!search_word(in, 2, 59, force_header, line)) bad(fname, "no force table");
  ListReader r(in);
  skip(r, fname, 2, "the forces");
  double* f = &c.force[static_cast<std::size_t>(c.n3) * i6];
  for (int a = 0; a < c.natom; ++a) {
    int i1 = 0, i2 = 0;
    read_record(r, fname, "the force on atom " + std::to_string(a + 1), i1, i2, f[3 * a],
                f[3 * a + 1], f[3 * a + 2]);
  }
}

}  // namespace

// The reads follow files.out in order: three header records, the Begin_numf_info line, the
// operations, the atom table and the point table, with the skip counts below between them. Any
// mismatch is fatal.
PointList read_point_list(const std::string& fname) {
  std::istringstream in = load(fname, "point list");
  ListReader r(in);
  PointList pl;
  std::string w1, w2, w3;
  int nfiles = 0;
  read_record(r, fname, "the atom count", w1, w2, w3, pl.natom);
  read_record(r, fname, "the file count", w1, w2, w3, nfiles);
  read_record(r, fname, "the step", w1, pl.step);
  if (pl.natom < 1) bad(fname, "the atom count is below 1");
  if (!(pl.step > 0.0) || !std::isfinite(pl.step)) bad(fname, "the step dx is not positive");
  std::string line;
  if (!search_word(in, 1, 15, "Begin_numf_info", line)) bad(fname, "no line Begin_numf_info");
  const int n = pl.natom, n6 = 6 * n;
  skip(r, fname, 1, "the point group");
  read_record(r, fname, "the number of operations", w1, w2, w3, pl.nop);
  if (pl.nop < 1 || pl.nop > 8) bad(fname, "the number of operations is not 1 to 8");
  skip(r, fname, 1, "the operations");
  // op is sized nop + 1 so the operations keep their 1-based numbers; record j of operation k
  // fills elements j, j + 3 and j + 6 of its array.
  pl.op.assign(pl.nop + 1, linalg::Mat3{});
  for (int k = 1; k <= pl.nop; ++k) {
    skip(r, fname, 1, "operation " + std::to_string(k));
    for (int j = 0; j < 3; ++j) {
      read_record(r, fname, "the matrix of operation " + std::to_string(k), pl.op[k][j],
                  pl.op[k][j + 3], pl.op[k][j + 6]);
    }
  }
  skip(r, fname, 2, "the atom table");
  pl.atom_m.assign(n, std::vector<int>(pl.nop + 1, 0));
  pl.symbol.assign(n, "");
  pl.nat.assign(n, 0);
  for (int a = 0; a < n; ++a) {
    std::vector<fortran::Target> t;
    int idx = 0;
    t.emplace_back(idx);
    t.emplace_back(pl.symbol[a]);
    t.emplace_back(pl.nat[a]);
    for (int k = 1; k <= pl.nop; ++k) t.emplace_back(pl.atom_m[a][k]);
    if (r.read(t) != ReadStatus::Ok) bad(fname, "cannot read atom " + std::to_string(a + 1) + " of the atom table");
    // Symbols are padded or cut to two characters, and every map entry must name an atom from 1 to
    // n.
    pl.symbol[a].resize(2, ' ');
    for (int k = 1; k <= pl.nop; ++k) {
      if (pl.atom_m[a][k] < 1 || pl.atom_m[a][k] > n)
        bad(fname, "the atom map of atom " + std::to_string(a + 1) + " is outside 1 to " + std::to_string(n));
    }
  }
  skip(r, fname, 3, "the point table");
  // Points 0 to 6N give 6N + 1 records. With 2 atoms that makes 13 records, point 0 being the
  // equilibrium.
  pl.names.assign(n6 + 1, "");
  pl.is_calc.assign(n6 + 1, false);
  pl.calc_m.assign(n6 + 1, 0);
  pl.iops.assign(n6 + 1, 0);
  for (int i6 = 0; i6 <= n6; ++i6) {
    int idx = 0, m = 0, k = 0;
    bool calc = false;
    read_record(r, fname, "point " + std::to_string(i6) + " of the point table", idx, pl.names[i6],
                calc, m, k);
    pl.is_calc[i6] = calc;
    pl.calc_m[i6] = m;
    pl.iops[i6] = k;
  }
  // Every point's operation must lie in 1 to nop. A generated point must name a computed source in
  // 1 to 6N, and point 0 itself must be computed.
  for (int i6 = 0; i6 <= n6; ++i6) {
    const std::string p = "point " + std::to_string(i6);
    if (pl.iops[i6] < 1 || pl.iops[i6] > pl.nop) bad(fname, p + " names an operation outside 1 to " + std::to_string(pl.nop));
    if (pl.is_calc[i6]) continue;
    if (i6 == 0) bad(fname, "the equilibrium point is not computed");
    const int m = pl.calc_m[i6];
    if (m < 1 || m > n6 || !pl.is_calc[m]) bad(fname, p + " is generated from a point that is not computed");
  }
  return pl;
}

CollectData read_collect_inputs(const PointList& pl, bool symm) {
  CollectData c;
  c.natom = pl.natom;
  c.n3 = 3 * pl.natom;
  c.dx = pl.step / bohr_angstrom;
  c.symm = symm;
  c.symbol = pl.symbol;
  c.nat = pl.nat;
  const int n6 = 6 * c.natom;
  if (!symm) {
    for (int i6 = 1; i6 <= n6; ++i6) {
      if (!pl.is_calc[i6])
        throw Fatal("Error: symm = .false. needs the transition dipole of every displaced point, but "
                    "files.out lists points generated by symmetry; run hess-displace with "
                    "symm = .false., stop!");
    }
  }
  // File names are "coord-" plus the point's name after adjustl and trim.
  auto base = [&](int i6) { return "coord-" + trim(adjustl(pl.names[i6])); };
  read_equilibrium_log(base(0) + ".log", c);
  read_equilibrium_input(base(0) + ".com", c);
  // tdip and force are sized for points 0 to 6N before any point log is read, since read_point_log
  // writes into them by point index.
  c.tdip.assign(3 * static_cast<std::size_t>(n6 + 1), 0.0);
  c.force.assign(static_cast<std::size_t>(c.n3) * (n6 + 1), 0.0);
  for (int i6 = 1; i6 <= n6; ++i6) {
    if (pl.is_calc[i6]) read_point_log(base(i6) + ".log", i6, c);
  }
  // Generated forces are built only after every computed log has been read, because their sources
  // must already be filled. Atom a takes the force on atom atom_m[a][k] of the source, rotated by
  // operation k.
  for (int i6 = 1; i6 <= n6; ++i6) {
    if (pl.is_calc[i6]) continue;
    const int m = pl.calc_m[i6], k = pl.iops[i6];
    const double* src = &c.force[static_cast<std::size_t>(c.n3) * m];
    double* dst = &c.force[static_cast<std::size_t>(c.n3) * i6];
    for (int a = 0; a < c.natom; ++a) {
      const int b = pl.atom_m[a][k] - 1;
      double v[3] = {src[3 * b], src[3 * b + 1], src[3 * b + 2]};
      linalg::rotn(1, pl.op[k], v);
      for (int j = 0; j < 3; ++j) dst[3 * a + j] = v[j];
    }
  }
  return c;
}

}  // namespace quask::numfreq
