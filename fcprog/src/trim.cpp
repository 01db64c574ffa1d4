// The listing trimmer: keeps the lines of a quanta listing whose Franck-Condon
// factor, relative to the largest one of the listing, reaches a threshold;
// writes a copy with whole lines (".long.dat") and one with only the
// columns in front of the quanta (".short.dat"). The listing is read twice
// as a stream, so its size is bounded by the disk only.
#include "quask/fcprog/run.hpp"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "quask/checked_io.hpp"
#include "quask/errors.hpp"
#include "quask/file.hpp"
#include "quask/list_read.hpp"
#include "quask/strings.hpp"

namespace quask::fcprog {

namespace {

// Position (1-based) of the last occurrence of c in str; pos unchanged
// when there is none.
void find_pos(std::string_view str, char c, std::size_t& pos) {
  const std::size_t p = str.rfind(c);
  if (p != std::string_view::npos) pos = p + 1;
}

// Position (1-based) of the first decimal digit; pos unchanged when none.
void get_first_num_pos(std::string_view line, std::size_t& pos) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] >= '0' && line[i] <= '9') {
      pos = i + 1;
      return;
    }
  }
}

bool read_line(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// The text cut or blank-padded to n characters.
std::string_view fixed(std::string& line, std::size_t n) {
  line.resize(n, ' ');
  return line;
}

// The sixth blank-separated field of a short line, as a finite number.
double sixth_field(std::string_view s, const std::string& fname, long line_no) {
  std::size_t i = 0;
  std::string_view field;
  for (int f = 0; f < 6; ++f) {
    while (i < s.size() && s[i] == ' ') ++i;
    const std::size_t b = i;
    while (i < s.size() && s[i] != ' ') ++i;
    field = s.substr(b, i - b);
  }
  double v = 0.0;
  if (field.empty() || !fortran::parse_real(field, v))
    throw Fatal(" Error! Can not read the Franck-Condon factor of a line of " + fname + "\n Stop!");
  require_finite(v, "the Franck-Condon factor of line " + std::to_string(line_no) + " of " + fname,
                        field);
  return v;
}

constexpr const char* kUsage = " Usage: fcprog-trim.exe listing-file threshold";

}  // namespace

int run_trim(const std::vector<std::string>& args) {
  if (args.empty()) throw Fatal(" Error! No listing file given.\n" + std::string(kUsage) + "\n Stop!");
  const std::string fname = trim(args[0]);
  const std::string tmp = args.size() > 1 ? trim(args[1]) : std::string();
  double fc2_eps = 0.0;
  if (tmp.empty() || !fortran::parse_real(trim_both(tmp), fc2_eps))
    throw Fatal(" Error! The second argument must be the relative threshold (a number).\n" +
                std::string(kUsage) + "\n Stop!");
  require_finite(fc2_eps, "the relative threshold", tmp);

  // Output names: the listing name up to its last "." (in the file name
  // part), then ".long" / ".short" and ".dat".
  std::size_t dot = 0;
  const std::size_t slash = fname.rfind('/');
  const std::string base = slash == std::string::npos ? fname : fname.substr(slash + 1);
  find_pos(base, '.', dot);
  const std::string stem =
      dot == 0 ? fname : fname.substr(0, (slash == std::string::npos ? 0 : slash + 1) + dot - 1);
  const std::string fout1 = stem + ".long" + ".dat";
  const std::string fout2 = stem + ".short" + ".dat";

  const std::string cannot_read = " Error! Error in reading file " + fname + "\n Stop!";
  // A device or FIFO would be read without end.
  refuse_irregular_input(fname, "listing");
  // The copies are written while the listing is read again: neither may be
  // the listing (through any name or link), nor each other.
  for (const std::string& out : {fout1, fout2}) {
    if (same_file(out, fname))
      throw Fatal(" Error! The output file " + out + " would replace the listing " + fname +
                  "\n Stop!");
  }
  if (same_file(fout1, fout2))
    throw Fatal(" Error! The output files " + fout1 + " and " + fout2 + " are the same file\n Stop!");
  {
    std::ifstream test(fname);
    if (fname.empty() || !test) throw Fatal(" Error! Can not open file " + fname + "\n Stop!");
    std::string first;
    if (!read_line(test, first) || trim_both(first).empty()) throw Fatal(cannot_read);
  }

  std::ifstream in(fname, std::ios::binary);
  std::string title1, title2, line;
  if (!read_line(in, title1) || !read_line(in, title2) || !read_line(in, line))
    throw Fatal(cannot_read);
  const std::size_t nlength = title1.size();
  fixed(title1, nlength);
  fixed(title2, nlength);

  // Width of the short copy: up to the column in front of the 4-character
  // field of the first number of title line 1.
  std::size_t first_digit = 0;
  get_first_num_pos(title1, first_digit);
  if (first_digit == 0) throw Fatal(cannot_read);
  std::size_t last_digit = first_digit;
  while (last_digit < title1.size() && title1[last_digit] >= '0' && title1[last_digit] <= '9')
    ++last_digit;
  const std::size_t pos1 = last_digit >= 4 ? last_digit - 4 : 0;

  // Pass 1: the short width from the first data line and the largest factor.
  const std::streampos data_start = in.tellg();
  std::size_t nw = 0;
  bool first = true;
  double fc2_max = 0.0;
  long line_no = 3;
  std::string s;
  while (read_line(in, line)) {
    if (first) {
      std::string head = line.substr(0, std::min(line.size(), pos1));
      nw = trim(head).size();
      first = false;
    }
    s = line;
    ++line_no;
    fc2_max = std::max(fc2_max, sixth_field(fixed(s, nw), fname, line_no));
  }
  // The short width comes from the first data line: a listing without one
  // cannot be trimmed.
  if (first) throw Fatal(cannot_read);

  // Pass 2: the kept lines, in listing order.
  in.clear();
  in.seekg(data_start);
  std::ofstream long_out(fout1, std::ios::binary | std::ios::trunc);
  std::ofstream short_out(fout2, std::ios::binary | std::ios::trunc);
  if (!long_out || !short_out)
    throw Fatal(" Error! Can not create " + fout1 + " or " + fout2 + "\n Stop!");
  long_out << title1 << '\n' << title2 << "\n\n";
  std::string t1 = title1, t2 = title2;
  short_out << fixed(t1, nw) << '\n' << fixed(t2, nw) << "\n\n";
  line_no = 3;
  while (read_line(in, line)) {
    s = line;
    const std::string_view short_line = fixed(s, nw);
    const double fc2 = sixth_field(short_line, fname, ++line_no);
    if (fc2 / fc2_max >= fc2_eps) {
      // Padded to the title width; a row that quanta written wider than
      // their field have made longer keeps all of them.
      if (line.size() < nlength) line.resize(nlength, ' ');
      long_out << line << '\n';
      short_out << short_line << '\n';
    }
  }
  close_output(long_out, fout1);
  close_output(short_out, fout2);
  return 0;
}

}  // namespace quask::fcprog
