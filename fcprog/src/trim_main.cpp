// fcprog-trim: keeps the lines of a quanta listing whose Franck-Condon
// factor, relative to the largest one of the listing, reaches a threshold;
// writes a copy with whole lines (".long.dat") and one with only the
// columns in front of the quanta (".short.dat"). The listing is read twice
// as a stream, so its size is bounded by the disk only.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "quask/errors.hpp"
#include "quask/list_read.hpp"
#include "quask/strings.hpp"

namespace {

using quask::Fatal;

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

// The sixth blank-separated field of a short line, as a number.
double sixth_field(std::string_view s, const std::string& fname) {
  std::size_t i = 0;
  std::string_view field;
  for (int f = 0; f < 6; ++f) {
    while (i < s.size() && s[i] == ' ') ++i;
    const std::size_t b = i;
    while (i < s.size() && s[i] != ' ') ++i;
    field = s.substr(b, i - b);
  }
  double v = 0.0;
  if (field.empty() || !quask::fortran::parse_real(field, v))
    throw Fatal(" Error! Can not read the Franck-Condon factor of a line of " + fname + "\n Stop!");
  return v;
}

int run(int argc, char** argv) {
  const std::string fname = argc > 1 ? quask::trim(argv[1]) : std::string();
  const std::string tmp = argc > 2 ? quask::trim(argv[2]) : std::string();
  double fc2_eps = 0.0;
  if (tmp.empty() || !quask::fortran::parse_real(quask::trim_both(tmp), fc2_eps))
    throw Fatal(" Error! The second argument must be the relative threshold (a number).\n"
                " Usage: fcprog-trim.exe listing-file threshold\n Stop!");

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
  {
    std::ifstream test(fname);
    if (fname.empty() || !test) throw Fatal(" Error! Can not open file " + fname + "\n Stop!");
    std::string first;
    if (!read_line(test, first) || quask::trim_both(first).empty()) throw Fatal(cannot_read);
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
  std::string s;
  while (read_line(in, line)) {
    if (first) {
      std::string head = line.substr(0, std::min(line.size(), pos1));
      nw = quask::trim(head).size();
      first = false;
    }
    s = line;
    fc2_max = std::max(fc2_max, sixth_field(fixed(s, nw), fname));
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
  while (read_line(in, line)) {
    s = line;
    const std::string_view short_line = fixed(s, nw);
    const double fc2 = sixth_field(short_line, fname);
    if (fc2 / fc2_max >= fc2_eps) {
      // Padded to the title width; a row that quanta written wider than
      // their field have made longer keeps all of them.
      if (line.size() < nlength) line.resize(nlength, ' ');
      long_out << line << '\n';
      short_out << short_line << '\n';
    }
  }
  long_out.close();
  short_out.close();
  if (!long_out || !short_out)
    throw Fatal(" Error! Writing " + fout1 + " or " + fout2 + " failed.\n Stop!");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return quask::run_program([&] { return run(argc, argv); });
}
