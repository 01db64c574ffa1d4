// Reading the system and selecting the pairs to keep.
#include <cmath>
#include <fstream>

#include "prune_system.hpp"
#include "quask/checked_io.hpp"
#include "quask/errors.hpp"
#include "quask/list_read.hpp"
#include "quask/section_reader.hpp"
#include "quask/strings.hpp"
#include "quask/transport/run_files.hpp"

namespace quask::prune {

namespace {

using fortran::ListReader;
using fortran::ReadStatus;

// Every read failure comes here, so each message starts with " Error: "; the first bad record ends
// the run.
[[noreturn]] void fail(const std::string& text) { throw Fatal(" Error: " + text, 2, true); }

// Every input must exist and be a regular file (a FIFO or a link to a
// device is refused before it is read).
std::ifstream open_input(const std::string& path) {
  std::ifstream in;
  if (!transport::open_input(in, path)) fail("cannot open " + path);
  return in;
}

// A record that holds a NaN or an infinity is refused where it is read.
void finite(std::initializer_list<double> values, const std::string& path, std::istream& in) {
  for (double v : values)
    if (!std::isfinite(v)) require_finite_record(values, "file", path, line_number_read(in));
}

void check(ReadStatus st, const ListReader& reader, const std::string& path, const char* what) {
  if (st == ReadStatus::End) fail(path + " ends before " + what);
  if (st == ReadStatus::Error) fail("cannot read " + std::string(what) + " in " + path + ": " + reader.message());
}

// Reads SYS.dat into sys.mol and returns the type count: after the MOLECULE line come MAXNEI, then
// per type a blank record, a NEIGHBOR record and its neighbour rows.
int read_types(PruneSystem& sys) {
  const std::string path = "SYS.dat";
  std::ifstream in = open_input(path);
  std::string line;
  if (!search_word_free(in, "MOLECULE", line)) fail(path + " has no MOLECULE line");
  std::string word;
  int numol = 0;
  if (fortran::read_from(line, word, numol) != ReadStatus::Ok || numol < 0)
    fail("cannot read the molecule count of " + path);
  // Each type takes at least a NEIGHBOR record and an empty record.
  transport::check_record_count(numol, path, 4);
  ListReader reader(in);
  int maxnei = 0;
  // The MAXNEI value is only read past; the maximum written is recomputed from the kept pairs.
  check(reader(word, maxnei), reader, path, "the MAXNEI record");
  sys.mol.resize(numol);
  for (MoleculeType& t : sys.mol) {
    // Skips the blank record after MAXNEI or after the previous type's rows.
    check(reader.skip(1), reader, path, "a NEIGHBOR record");
    check(reader(word, t.nnei, t.xumol[0], t.xumol[1], t.xumol[2]), reader, path,
          "a NEIGHBOR record");
    finite({t.xumol[0], t.xumol[1], t.xumol[2]}, path, in);
    if (t.nnei < 0) fail(path + " line " + std::to_string(reader.records()) + ": negative neighbour count");
    transport::check_record_count(t.nnei, path, 10);  // "i x y z d" and a line end
    t.imolnei.resize(t.nnei);
    t.dxnei.resize(t.nnei);
    t.dis.resize(t.nnei);
    for (int j = 0; j < t.nnei; ++j) {
      check(reader(t.imolnei[j], t.dxnei[j][0], t.dxnei[j][1], t.dxnei[j][2], t.dis[j]), reader,
            path, "a neighbour record");
      finite({t.dxnei[j][0], t.dxnei[j][1], t.dxnei[j][2], t.dis[j]}, path, in);
    }
  }
  return numol;
}

// Reads SSYS.dat into sys.smol; it needs read_types first, as each site's type and count are
// checked against sys.mol. Only the first value of the header is used.
void read_sites(PruneSystem& sys) {
  const std::string path = "SSYS.dat";
  std::ifstream in = open_input(path);
  ListReader reader(in);
  int nssys = 0;
  check(reader(nssys), reader, path, "the site count");
  if (nssys < 0) fail(path + ": negative site count");
  transport::check_record_count(nssys, path, 10);  // "n k x y z" and a line end
  check(reader.skip(1), reader, path, "the first site");
  sys.smol.resize(nssys);
  const int numol = static_cast<int>(sys.mol.size());
  for (Site& s : sys.smol) {
    check(reader(s.nnei, s.is, s.xumol[0], s.xumol[1], s.xumol[2]), reader, path, "a site record");
    finite({s.xumol[0], s.xumol[1], s.xumol[2]}, path, in);
    const long at = reader.records();
    // A site's pairs are its type's pairs, row by row.
    if (s.is < 1 || s.is > numol)
      fail(path + " line " + std::to_string(at) + ": molecule type " + std::to_string(s.is) +
           " is not one of the " + std::to_string(numol) + " types of SYS.dat");
    // The j-th neighbour of a site is the j-th pair of its type, so write_ssys keeps it by cal[j];
    // rows past the type's count are read and never written.
    if (s.nnei < sys.mol[s.is - 1].nnei)
      fail(path + " line " + std::to_string(at) + ": the site lists " + std::to_string(s.nnei) +
           " neighbours, fewer than the " + std::to_string(sys.mol[s.is - 1].nnei) +
           " of its type in SYS.dat");
    s.issys.resize(s.nnei);
    s.dxnei.resize(s.nnei);
    std::string row;
    for (int j = 0; j < s.nnei; ++j) {
      // The row column is read as text and dropped; write_ssys numbers the kept rows anew.
      check(reader(s.issys[j], row, s.dxnei[j][0], s.dxnei[j][1], s.dxnei[j][2]), reader, path,
            "a neighbour record");
      finite({s.dxnei[j][0], s.dxnei[j][1], s.dxnei[j][2]}, path, in);
    }
  }
}

// Skips the count record, which is not checked, and reads one value per pair of SYS.dat; with eps
// 1.0, VL01's 12.0, -0.5 and 1.0 give nnei1 = 2, the equal one kept.
void read_couplings(MoleculeType& t, const std::string& path, double eps, int& maxnei1) {
  std::ifstream in = open_input(path);
  ListReader reader(in);
  check(reader.skip(1), reader, path, "the couplings");
  t.v.resize(t.nnei);
  t.cal.assign(t.nnei, false);
  t.nnei1 = 0;
  for (int j = 0; j < t.nnei; ++j) {
    check(reader(t.v[j]), reader, path, "a coupling");
    finite({t.v[j]}, path, in);
    if (std::fabs(t.v[j]) >= eps) {
      ++t.nnei1;
      t.cal[j] = true;
    }
    // maxnei1 is shared by all types and only grows.
    maxnei1 = std::max(maxnei1, t.nnei1);
  }
}

// A rate file is optional: if it cannot be opened, if_fw stays false and the rate columns stay
// empty.
void read_rates(MoleculeType& t, const std::string& path) {
  std::ifstream in;
  t.if_fw = transport::open_input(in, path);
  if (!t.if_fw) return;
  ListReader reader(in);
  t.w.resize(t.nnei);
  t.rate.resize(t.nnei);
  t.ltime.resize(t.nnei);
  for (int j = 0; j < t.nnei; ++j) {
    std::string line;
    if (reader.read_line(line) == ReadStatus::End) fail(path + " ends before its rate records");
    // A '/' would end a list-directed read, so '1/s' becomes '1s' and the time column is still
    // reached.
    del_char(line, '/');
    std::string unit1, unit2, time;
    const ReadStatus st = fortran::read_from(line, t.w[j], unit1, t.rate[j], unit2, time);
    if (st != ReadStatus::Ok)
      fail(path + " line " + std::to_string(reader.records()) + " is not a rate record");
    finite({t.w[j], t.rate[j]}, path, in);
    // 'nan' in any case is refused; another word of letters, such as Infinity, becomes 1.0e300;
    // anything else must parse as a finite real.
    const std::string letters = string::strlowcase(trim_both(time));
    if (letters == "nan") {
      fail(path + " line " + std::to_string(reader.records()) + ": the hopping time is NaN");
    } else if (is_letter(time)) {
      t.ltime[j] = 1.0e300;  // Infinity: a zero rate
    } else if (!fortran::parse_real(trim(time), t.ltime[j])) {
      fail(path + " line " + std::to_string(reader.records()) + ": the hopping time " + trim(time) +
           " is not a number");
    } else {
      finite({t.ltime[j]}, path, in);
    }
  }
}

}  // namespace

// E.g. V, L and type 1 give VL01.dat, or VL01_large.dat when large.
std::string pair_file(char kind, char p, int type, bool large) {
  if (type < 1 || type > 99) fail("molecule type " + std::to_string(type) + " has no two-digit file label");
  std::string name{kind, p, static_cast<char>('0' + type / 10), static_cast<char>('0' + type % 10)};
  return name + (large ? "_large.dat" : ".dat");
}

// Only the first letter counts and case matters: electron gives L, hole gives H, and E is refused.
char read_carrier(const std::string& path) {
  std::ifstream in = open_input(path);
  ListReader reader(in);
  std::string word;
  check(reader(word), reader, path, "the carrier");
  if (!word.empty() && word[0] == 'e') return 'L';
  if (!word.empty() && word[0] == 'h') return 'H';
  throw Fatal(" Error: " + path + " names the carrier \"" + word +
              "\"; it must begin with e (electrons) or h (holes)");
}

PruneSystem read_and_select(char p, double eps) {
  PruneSystem sys;
  sys.p = p;
  const int numol = read_types(sys);
  clear_type_outputs(p, numol);
  read_sites(sys);
  for (int i = 1; i <= numol; ++i) {
    MoleculeType& t = sys.mol[i - 1];
    read_couplings(t, pair_file('V', p, i, false), eps, sys.maxnei1);
    read_rates(t, pair_file('W', p, i, false));
  }
  return sys;
}

}  // namespace quask::prune
