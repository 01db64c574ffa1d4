// Marker search over fixed records, case-folded search, spectrum-file rows.
#include "quask/tvcf/core/record_scan.hpp"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "quask/checked_io.hpp"
#include "quask/errors.hpp"
#include "quask/list_read.hpp"
#include "quask/strings.hpp"

namespace quask::tvcf {

namespace {

constexpr int kRecordLength = 80;

}  // namespace

bool scan1(std::istream& nu, int i, int j, std::string_view str, std::string& line) {
  // The range is checked only when i <= j; a range with i > j is passed on to search_word
  // unchecked.
  if (i <= j && (i < 1 || j > kRecordLength)) {
    throw Fatal(" Error in scan1: columns " + std::to_string(i) + " to " + std::to_string(j) +
                " are outside the " + std::to_string(kRecordLength) + "-character record");
  }
  // Within columns 1..80 the whole record and its 80-character cut agree.
  const bool found = search_word(nu, i, j, str, line);
  // A miss is an error only when the stream has gone bad, so reaching the end of the input without
  // a match returns false.
  if (!found && nu.bad()) throw Fatal(" Error in scan1: reading a record failed");
  // The line is brought to the record width whether or not the marker was found.
  line = fixed_length(line, kRecordLength);
  return found;
}

// Returns the 1-based column where the trimmed s first occurs in the upper-cased line, or 0 when
// it does not occur; s is trimmed but not case-folded. Example: line "abc key" and s " KEY " give
// needle "KEY" inside "ABC KEY" at offset 4, so the result is 5.
int inline_(std::string_view line, std::string_view s) {
  const std::string needle = trim(s);
  // An empty needle would be found at offset 0 of every line and report column 1, so blank text is
  // refused.
  if (needle.empty()) throw std::invalid_argument("inline_: the searched text is blank");
  const auto pos = string::strupcase(line).find(needle);
  return pos == std::string::npos ? 0 : static_cast<int>(pos) + 1;
}

// Reads rows 0..n into omega from the first value of each row and into kr from the eighth. With
// herz, the tenth, twelfth and fourteenth values fill three further blocks of kr, each rows long,
// at offsets rows, 2·rows and 3·rows.
void readfo(bool herz, int nh1, const std::string& fname, int n, std::vector<double>& omega,
            std::vector<double>& kr) {
  // With herz, kr must hold four blocks of rows entries. Example: n = 4 gives rows 5, and nh1 = 3
  // gives 20 entries, so the highest index written, 4 + 3·5 = 19, stays in range.
  if (nh1 < (herz ? 3 : 0)) throw std::invalid_argument("readfo: nh1 too small for the rows");
  const std::string name = trim(fname);
  std::error_code err;
  // The error_code overload makes a filesystem error count as a missing file instead of throwing.
  if (name.empty() || !std::filesystem::exists(name, err)) {
    throw Fatal(" Error: the spectrum file '" + name + "' does not exist");
  }
  refuse_irregular_input(name, "spectrum file");
  std::ifstream in(name);
  if (!in) throw Fatal(" Error: the spectrum file '" + name + "' cannot be opened");

  // A negative n gives zero rows: both vectors are emptied and nothing past the open is read.
  const std::size_t rows = n >= 0 ? static_cast<std::size_t>(n) + 1 : 0;
  omega.assign(rows, 0.0);
  kr.assign(rows * (static_cast<std::size_t>(nh1) + 1), 0.0);
  fortran::ListReader reader(in);
  // The two leading records are skipped only when at least one row is wanted.
  if (rows > 0 && reader.skip(2) != fortran::ReadStatus::Ok) {
    throw Fatal(" Error: the spectrum file '" + name + "' ends before its first row");
  }
  std::vector<double> v(herz ? 14 : 8, 0.0);
  // The targets are built once from v's elements and reused for every row, and each row's values
  // are then taken from v.
  std::vector<fortran::Target> targets(v.begin(), v.end());
  for (std::size_t j = 0; j < rows; ++j) {
    const fortran::ReadStatus st = reader.read(targets);
    const std::string row = "row " + std::to_string(j) + " of 0.." + std::to_string(n);
    if (st == fortran::ReadStatus::End) {
      throw Fatal(" Error: the spectrum file '" + name + "' ends before " + row);
    }
    if (st == fortran::ReadStatus::Error) {
      throw Fatal(" Error: " + row + " of the spectrum file '" + name + "' cannot be read (" +
                  reader.message() + ")");
    }
    // Non-finite values stop the run, and the reader's record count is passed for the message.
    require_finite_record(v.begin(), v.end(), "spectrum file", name, reader.records());
    omega[j] = v[0];
    kr[j] = v[7];
    if (herz) {
      // h = 1, 2, 3 take v[9], v[11] and v[13] into kr at j + rows, j + 2·rows and j + 3·rows.
      for (std::size_t h = 1; h <= 3; ++h) kr[j + h * rows] = v[7 + 2 * h];
    }
  }
}

}  // namespace quask::tvcf
