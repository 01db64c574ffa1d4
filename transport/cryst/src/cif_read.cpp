// CIF reading by tag search and free-format values.
#include "cif_read.hpp"

#include <cctype>
#include <sstream>

#include "quask/errors.hpp"
#include "quask/file.hpp"
#include "quask/list_read.hpp"
#include "quask/strings.hpp"

namespace quask::cryst {

namespace {

// The file's text with carriage returns before line ends removed.
std::istringstream open_cif(const std::string& fname) {
  std::vector<std::string> lines;
  if (!read_text_lines(fname, lines))
    throw Fatal("Error: cannot open the CIF file " + fname + ", stop!");
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return std::istringstream(text);
}

void find_tag(std::istream& in, const std::string& fname, const std::string& tag,
              std::string& line) {
  if (!search_word_free(in, tag, line)) {
    throw Fatal("Error: the tag " + tag + " is missing from the CIF file " + fname +
                " (or stands before the tags read before it), stop!");
  }
}

bool ends_atom_rows(const std::string& line) {
  const std::string t = trim_both(line);
  return t.empty() || t.rfind("loop_", 0) == 0 || t.rfind("_", 0) == 0 ||
         t.rfind("data_", 0) == 0 || t.rfind("#", 0) == 0;
}

}  // namespace

std::string drop_uncertainty(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(' && !out.empty() &&
        (std::isdigit(static_cast<unsigned char>(out.back())) || out.back() == '.')) {
      std::size_t j = i + 1;
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
      if (j > i + 1 && j < text.size() && text[j] == ')') {
        i = j;
        continue;
      }
    }
    out += c;
  }
  return out;
}

int qm_cif_natom(const std::string& fname) {
  std::istringstream in = open_cif(fname);
  std::string line;
  find_tag(in, fname, "_atom_site_occupancy", line);
  int natom = 0;
  while (std::getline(in, line) && !ends_atom_rows(line)) ++natom;
  return natom;
}

std::string qm_cif_symm(const std::string& fname) {
  std::istringstream in = open_cif(fname);
  std::string line;
  find_tag(in, fname, "_symmetry_space_group", line);
  std::string tag, symm;
  fortran::read_from(line, tag, symm);
  return symm;
}

CifAtoms qm_cif_info(const std::string& fname, int natom) {
  std::istringstream in = open_cif(fname);
  CifAtoms cell;
  std::string line;
  const char* tags[6] = {"_cell_length_a",   "_cell_length_b",  "_cell_length_c",
                         "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
  for (int k = 0; k < 6; ++k) {
    find_tag(in, fname, tags[k], line);
    std::string tag;
    if (fortran::read_from(drop_uncertainty(line), tag, cell.latt[k]) !=
        fortran::ReadStatus::Ok) {
      throw Fatal("Error: the value of " + std::string(tags[k]) + " in the CIF file " + fname +
                  " cannot be read: " + trim(line) + ", stop!");
    }
  }
  find_tag(in, fname, "_atom_site_occupancy", line);
  cell.label.resize(natom);
  cell.symbol.resize(natom);
  cell.x.resize(3 * static_cast<std::size_t>(natom));
  for (int i = 0; i < natom; ++i) {
    if (!std::getline(in, line)) throw Fatal("Error: the CIF file " + fname + " changed while it was read, stop!");
    std::string symbol;
    double* f = &cell.x[3 * static_cast<std::size_t>(i)];
    if (fortran::read_from(drop_uncertainty(line), cell.label[i], symbol, f[0], f[1], f[2]) !=
        fortran::ReadStatus::Ok) {
      throw Fatal("Error: atom row " + std::to_string(i + 1) + " of the CIF file " + fname +
                  " cannot be read (label, type symbol and three fractional coordinates"
                  " expected): " + trim(line) + ", stop!");
    }
    cell.symbol[i] = symbol.substr(0, 2);
    cell.symbol[i].resize(2, ' ');
  }
  return cell;
}

}  // namespace quask::cryst
