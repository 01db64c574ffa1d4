// Record helpers of the correlation-function core that no program of the
// suite calls: a marker search over 80-character records, a case-folded
// text search, and the reader of a spectrum file's frequency and rate
// columns.
#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace quask::tvcf {

// Reads 80-character records (a longer record is cut, a shorter one
// blank-padded) from `nu` into `line` until columns i..j (1-based) equal
// `str` as blank-padded texts. True when found; false at the end of the
// file, `line` then holding the last record read. Columns outside 1..80
// (with i <= j) and a read error throw quask::Fatal.
bool scan1(std::istream& nu, int i, int j, std::string_view str, std::string& line);

// 1-based start of the first occurrence of `s` (without its trailing
// blanks) in `line`, the characters of `line` being compared after
// upper-casing a-z only and `s` as given; 0 when there is none. (Named
// with a trailing underscore: `inline` is a keyword.) A blank `s` throws
// std::invalid_argument.
int inline_(std::string_view line, std::string_view s);

// Reads a spectrum file: two title records, then rows j = 0..n of 8 reals
// (14 with herz), free-format. omega(j) = column 1, kr(j, 0) = column 8 and
// with herz kr(j, 1..3) = columns 10, 12, 14. omega gets n + 1 entries, kr
// (n + 1) x (nh1 + 1) column-major (kr[j + h * (n + 1)]). The file is only
// read: a missing, irregular or short file, a field that is no number or
// is not finite, throws quask::Fatal naming the file (and the row). With
// herz, nh1 must be at least 3 (std::invalid_argument otherwise).
void readfo(bool herz, int nh1, const std::string& fname, int n, std::vector<double>& omega,
            std::vector<double>& kr);

}  // namespace quask::tvcf
