// Gaussian log reading: markers, basis size, overlap and orbital printouts.
#include "gaussian_log.hpp"

#include <cmath>

#include "quask/errors.hpp"
#include "quask/strings.hpp"
#include "quask/transport/run_files.hpp"

namespace quask::coupling {

namespace {

// Each printed block holds five columns; the overlap and orbital readers both depend on this, as
// does the size check in read_nbasis.
constexpr int nblk = 5;

}  // namespace

// Blanks are dropped anywhere in the field before parsing, so " 1 2" reads as 12 before any
// scaling.
bool read_f_field(std::string_view field, int d, double& out) {
  std::string text;
  for (char ch : field)
    if (ch != ' ') text += ch;
  if (text.empty()) {
    out = 0.0;
    return true;
  }
  if (!fortran::parse_real(text, out)) return false;
  // The mantissa is what stands before an exponent letter or a sign after
  // the first character.
  std::size_t end = text.find_first_of("EeDdQq");
  // The search for a sign starts at 1 so that a leading sign is kept in the mantissa, as in
  // "-12+3".
  if (end == std::string::npos) end = text.find_first_of("+-", 1);
  const std::string mantissa = text.substr(0, end);
  // With d = 5, "12345" becomes 0.12345 and "-123D+02" becomes -12300 * 1e-5 = -0.123; "1.5" has a
  // point and is left as 1.5.
  if (mantissa.find('.') == std::string::npos) out *= std::pow(10.0, -d);
  return true;
}

// Member order matters: in_ opens name_, and reader_ wraps in_, so name_, in_ and reader_ must
// stay declared in that order.
GaussianLog::GaussianLog(std::string name) : name_(std::move(name)), in_(name_), reader_(in_) {}

void GaussianLog::fail(const std::string& what) const {
  // records() counts the records consumed so far, so the message names the last record read.
  throw Fatal(" Error: " + name_ + " line " + std::to_string(reader_.records()) + ": " + what, 2,
              true);
}

std::string GaussianLog::next_record(const char* what) {
  std::string line;
  if (reader_.read_line(line) == fortran::ReadStatus::End)
    throw Fatal(" Error: " + name_ + " ends before " + what, 2, true);
  // A CRLF log compares and parses like an LF one once the CR is removed.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::string GaussianLog::find_marker(const std::string& marker) {
  const std::size_t w = marker.size();
  for (;;) {
    std::string line;
    if (reader_.read_line(line) == fortran::ReadStatus::End)
      throw Fatal(" Error: no line beginning \"" + marker + "\" in " + name_, 2, true);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // fixed_length pads or cuts the line to the marker's width, so anything after the marker is
    // allowed; the full line is returned for the caller to parse.
    if (fixed_length(line, w) == marker) return line;
  }
}

int GaussianLog::read_nbasis() {
  const std::string line = find_marker(nbasis_marker);
  int nb = 0;
  // The NBasis marker itself ends in '=', so the line found always has one.
  const std::string after = line.substr(line.find('=') + 1);
  if (fortran::read_from(after, nb) != fortran::ReadStatus::Ok || nb < 1)
    fail("cannot read the basis size after \"NBasis =\"");
  // The basis size sizes the n x n tables: a corrupted one must not. The
  // orbital printout that every log holds after it takes n + 2 records for
  // each block of five orbitals, each record at least its line end.
  const long long records = static_cast<long long>((nb - 1) / nblk + 1) * (nb + 2LL);
  long long size = 0;
  // Each record needs at least one byte; size receives the file's byte count for the message.
  if (!transport::file_can_hold(name_, records, 1, size))
    fail("NBasis = " + std::to_string(nb) + " is more basis functions than the log's " +
         std::to_string(size) + " bytes can hold (their orbital printout alone takes " +
         std::to_string(records) + " lines)");
  return nb;
}

// Block ii covers columns jb..jb+4: a column-number record, then one row per jj from jb to n
// holding a label and columns jb..min(jj, jb+4). For n = 7, block 2 has rows 6 and 7 with one and
// two values.
std::vector<double> GaussianLog::read_lowtri(int n) {
  std::vector<double> a(static_cast<std::size_t>(n) * n, 0.0);
  // Ceiling division: 7 functions give 2 blocks.
  const int npblk = (n - 1) / nblk + 1;
  std::vector<double> row(nblk);
  for (int ii = 1; ii <= npblk; ++ii) {
    const int jb = nblk * (ii - 1) + 1;
    next_record("an overlap block");  // column numbers
    for (int jj = jb; jj <= n; ++jj) {
      const int ke = std::min(jj, jb + nblk - 1);
      int label = 0;
      // The row is read list-directed, so its values need not sit in fixed columns, unlike the
      // orbital records.
      std::vector<fortran::Target> targets = {label};
      for (int k = jb; k <= ke; ++k) targets.emplace_back(row[k - jb]);
      const fortran::ReadStatus st = reader_.read(targets);
      if (st == fortran::ReadStatus::End)
        throw Fatal(" Error: " + name_ + " ends inside the overlap matrix", 2, true);
      if (st == fortran::ReadStatus::Error) fail("cannot read an overlap row: " + reader_.message());
      for (int k = jb; k <= ke; ++k) {
        a[(jj - 1) + static_cast<std::size_t>(k - 1) * n] = row[k - jb];
        // Each value fills both (jj,k) and (k,jj), so the column-major result is symmetric.
        a[(k - 1) + static_cast<std::size_t>(jj - 1) * n] = row[k - jb];
      }
    }
  }
  return a;
}

void GaussianLog::read_mo1(int n, std::vector<double>& e, std::vector<double>& c) {
  read_orbital_blocks(n, 1, e, c);
}

void GaussianLog::read_mo(int n, std::vector<double>& e, std::vector<double>& c) {
  read_orbital_blocks(n, 2, e, c);
}

void GaussianLog::read_orbital_blocks(int n, int headers, std::vector<double>& e,
                                      std::vector<double>& c) {
  e.assign(n, 0.0);
  c.assign(static_cast<std::size_t>(n) * n, 0.0);
  const int npblk = (n - 1) / nblk + 1;
  for (int ii = 1; ii <= npblk; ++ii) {
    const int jb = nblk * (ii - 1) + 1;
    const int je = std::min(nblk * ii, n);
    // The block's header: the numbers of its orbitals, jb to je.
    std::string header;
    do header = next_record("an orbital block");
    while (trim(header).empty());
    std::vector<std::string> words;
    {
      std::string word;
      std::string rest = header;
      // The appended blank flushes the last word.
      for (char ch : rest + " ") {
        if (ch == ' ' || ch == '\t') {
          if (!word.empty()) words.push_back(word);
          word.clear();
        } else {
          word += ch;
        }
      }
    }
    // The header must list exactly jb..je in order; the last block of n = 7 must read "6 7".
    bool ok = static_cast<int>(words.size()) == je - jb + 1;
    for (int k = 0; ok && k < static_cast<int>(words.size()); ++k) {
      std::int64_t v = 0;
      ok = fortran::parse_int(words[k], v) && v == jb + k;
    }
    if (!ok)
      fail("expected the orbital numbers " + std::to_string(jb) + " to " + std::to_string(je) +
           " heading an orbital block");
    // Further header records (one free-format text item each, so blank
    // records are passed over) are not used.
    for (int h = 1; h < headers; ++h) {
      std::string extra;
      do extra = next_record("an orbital block");
      while (trim(extra).empty());
    }
    // Energies, then one record per basis function: a 21-column label and
    // F10.5 fields from column 22.
    for (int kk = 0; kk <= n; ++kk) {
      const std::string line = next_record(kk == 0 ? "the orbital energies" : "the orbital coefficients");
      for (int j = jb; j <= je; ++j) {
        // Orbital j's field begins at 0-based column 21 + 10*(j - jb); on a line too short to
        // reach it the field is empty and reads as 0.
        const std::size_t at = 21 + static_cast<std::size_t>(j - jb) * 10;
        const std::string_view field =
            at < line.size() ? std::string_view(line).substr(at, 10) : std::string_view();
        double v = 0.0;
        if (!read_f_field(field, 5, v))
          fail("cannot read \"" + std::string(field) + "\" as a number of orbital " +
               std::to_string(j));
        if (kk == 0)
          e[j - 1] = v;
        else
          c[(kk - 1) + static_cast<std::size_t>(j - 1) * n] = v;
      }
    }
  }
}

}  // namespace quask::coupling
