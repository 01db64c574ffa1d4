// Reading the mode, molecule, coupling and energy-difference files.
#include "rate_inputs.hpp"

#include <cmath>
#include <fstream>

#include "quask/errors.hpp"
#include "quask/list_read.hpp"
#include "quask/transport/run_files.hpp"

namespace quask::transport::rates {

namespace {

using fortran::ListReader;
using fortran::ReadStatus;

// A read that must succeed: end of file or a bad value is a run-time error.
template <class... T>
void must_read(ListReader& reader, const std::string& path, const char* what, T&... t) {
  // Reads all of t from the next records. End of file names the record it expected (records() +
  // 1), and a bad value passes on the reader's message; both stop with status 2.
  const ReadStatus st = reader(t...);
  if (st == ReadStatus::End)
    throw Fatal(" Error: " + path + " ends before " + what + " (line " +
                    std::to_string(reader.records() + 1) + ")",
                2, true);
  if (st == ReadStatus::Error)
    throw Fatal(" Error: cannot read " + std::string(what) + " in " + path + ": " +
                    reader.message(),
                2, true);
}

// Called right after a read, so line is the record just consumed.
void must_be_finite(double v, const std::string& path, long line) {
  if (!std::isfinite(v))
    throw Fatal(" Error: " + path + " line " + std::to_string(line) + " holds a value that is not finite",
                2, true);
}

// Unit conversion with one rounding: the product is formed in 128-bit and rounded to double once.
double widen_times(double v, double factor) {
  return static_cast<double>(static_cast<__float128>(v) * static_cast<__float128>(factor));
}

// The count of a table file, checked against what the file can hold
// before a table is sized by it (records of at least `min_record_bytes`).
int read_count(ListReader& reader, const std::string& path, long long min_record_bytes) {
  int n = 0;
  must_read(reader, path, "its count", n);
  // A negative count is refused before the record-count check and before any table is sized by it.
  if (n < 0) throw Fatal(" Error: " + path + " announces a negative count", 2, true);
  transport::check_record_count(n, path, min_record_bytes);
  return n;
}

}  // namespace

ModeTable read_mode_table(const std::string& path, bool integral) {
  std::ifstream in;
  if (!transport::open_input(in, path)) throw Fatal("***** NM.DAT NOT FOUND *****");
  ListReader reader(in);
  const int n = read_count(reader, path, 6);  // "f l s" and a line end
  ModeTable t;
  t.freq.resize(n);
  t.lam.resize(n);
  t.s.resize(n);
  for (int i = 0; i < n; ++i) {
    must_read(reader, path, "a mode record", t.freq[i], t.lam[i], t.s[i]);
    for (double v : {t.freq[i], t.lam[i], t.s[i]}) must_be_finite(v, path, reader.records());
    // The negated test also refuses zero; NaN has already been refused as not finite.
    if (integral && !(t.freq[i] > 0.0))
      throw Fatal(" Error: " + path + " line " + std::to_string(reader.records()) +
                      ": a mode frequency must be positive",
                  2, true);
    // Frequencies and reorganization energies go from cm-1 to hartree, while the Huang-Rhys factor
    // stays as read.
    t.freq[i] = widen_times(t.freq[i], hartree_per_cm1);
    t.lam[i] = widen_times(t.lam[i], hartree_per_cm1);
  }
  return t;
}

int read_molecule_count(const std::string& path) {
  std::ifstream in;
  if (!transport::open_input(in, path)) throw Fatal("***** SYS.DAT NOT FOUND *****");
  ListReader reader(in);
  std::string label;
  int numol = 0;
  // The first record holds a label word, read and dropped, and then the count.
  must_read(reader, path, "the molecule count", label, numol);
  // A count of 0 gives the same message as a missing file.
  if (numol == 0) throw Fatal("***** SYS.DAT NOT FOUND *****");
  return numol;
}

std::optional<int> molecule_count_if_readable(const std::string& path) {
  try {
    return read_molecule_count(path);
  } catch (const Fatal&) {
    // Any stop of read_molecule_count, whether a missing file, a count of 0 or an unreadable
    // record, turns into no value.
    return std::nullopt;
  }
}

std::vector<double> read_couplings(const std::string& path) {
  std::ifstream in;
  if (!transport::open_input(in, path)) throw Fatal("***** V.DAT NOT FOUND *****");
  ListReader reader(in);
  const int nv = read_count(reader, path, 2);
  std::vector<double> v(nv);
  for (double& x : v) {
    must_read(reader, path, "a transfer integral", x);
    must_be_finite(x, path, reader.records());
    x = widen_times(x, hartree_per_mev);
  }
  return v;
}

std::vector<double> read_energy_differences(const std::string& path, int count) {
  std::vector<double> e(count, 0.0);
  std::ifstream in;
  // A missing file leaves count zeros, so every pair then has energy difference 0.
  if (!transport::open_input(in, path)) return e;
  ListReader reader(in);
  // The first record is a header. A file without it is refused only when values are expected, so
  // with count 0 an empty file is accepted.
  if (reader.skip(1) == ReadStatus::End && count > 0)
    throw Fatal(" Error: " + path + " is empty", 2, true);
  for (double& x : e) {
    must_read(reader, path, "an energy difference", x);
    must_be_finite(x, path, reader.records());
    x = widen_times(x, hartree_per_mev);
  }
  return e;
}

std::string type_label(int type) {
  // Outside 1..99 no two-digit label exists; 7 gives "07" and 42 gives "42".
  if (type < 1 || type > 99)
    throw Fatal(" Error: molecule type " + std::to_string(type) +
                " has no two-digit file label (types 1 to 99)");
  const char digits[3] = {static_cast<char>('0' + type / 10), static_cast<char>('0' + type % 10), 0};
  return digits;
}

}  // namespace quask::transport::rates
