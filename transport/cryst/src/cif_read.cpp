// CIF reading by tag search and free-format values.
#include "cif_read.hpp"

#include <cctype>
#include <cmath>
#include <sstream>

#include "quask/checked_io.hpp"
#include "quask/errors.hpp"
#include "quask/file.hpp"
#include "quask/list_read.hpp"
#include "quask/strings.hpp"

namespace quask::cryst {

namespace {

std::vector<std::string> cif_lines(const std::string& fname) {
  // Irregular files are refused before any read; an unreadable file stops the run with Fatal.
  refuse_irregular_input(fname, "CIF file");
  std::vector<std::string> lines;
  if (!read_text_lines(fname, lines))
    throw Fatal("Error: cannot open the CIF file " + fname + ", stop!");
  return lines;
}

// The file's text with carriage returns before line ends removed.
std::istringstream open_cif(const std::string& fname) {
  // Each call builds a fresh stream from the start of the file; tags sought in one stream must
  // stand in the file in the order they are asked for.
  const std::vector<std::string> lines = cif_lines(fname);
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

bool starts_with(const std::string& t, const char* word) { return t.rfind(word, 0) == 0; }

// A line that a loop's values never continue past: a new loop, tag, data
// block, save frame or global block.
bool ends_loop(const std::string& t) {
  return starts_with(t, "_") || starts_with(t, "loop_") || starts_with(t, "data_") ||
         starts_with(t, "save_") || starts_with(t, "global_") || starts_with(t, "stop_");
}

// Blank and comment lines may stand anywhere in a loop.
bool passed_over(const std::string& t) { return t.empty() || t[0] == '#'; }

}  // namespace

std::vector<AtomRow> atom_rows(const std::string& fname) {
  const std::vector<std::string> lines = cif_lines(fname);
  std::size_t tag = 0;
  while (tag < lines.size() && lines[tag].find("_atom_site_occupancy") == std::string::npos) ++tag;
  if (tag == lines.size())
    throw Fatal("Error: the tag _atom_site_occupancy is missing from the CIF file " + fname +
                ", stop!");
  // Further tags of the loop come first, then its rows, up to the end of
  // the loop.
  std::size_t i = tag + 1;
  for (; i < lines.size(); ++i) {
    const std::string t = trim_both(lines[i]);
    // The first line that is neither blank, a comment nor a tag opens the rows; if that line ends
    // the loop, say loop_, no rows are taken.
    if (!passed_over(t) && !starts_with(t, "_")) break;
  }
  std::vector<AtomRow> rows;
  for (; i < lines.size(); ++i) {
    const std::string t = trim_both(lines[i]);
    if (passed_over(t)) continue;
    if (ends_loop(t)) break;
    // The raw line is kept untrimmed, with its number counted from 1.
    rows.push_back({static_cast<long>(i + 1), lines[i]});
  }
  if (rows.empty()) {
    throw Fatal("Error: the atom loop of the CIF file " + fname + " (tag _atom_site_occupancy on line " +
                std::to_string(tag + 1) + ") has no atom rows, stop!");
  }
  return rows;
}

// A '(' counts as an uncertainty only after a digit or point in the text kept so far, with at
// least one digit and a closing ')' after it; otherwise it is copied. Examples: 10.123(4) gives
// 10.123 and 7.(25) gives 7., but 1.0() and 1.0(4 stay as they are.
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

int qm_cif_natom(const std::string& fname) { return static_cast<int>(atom_rows(fname).size()); }

std::string qm_cif_symm(const std::string& fname) {
  std::istringstream in = open_cif(fname);
  std::string line;
  find_tag(in, fname, "_symmetry_space_group", line);
  std::string tag, symm;
  // The tag is the first free-format item of the line and the space-group text the second.
  fortran::read_from(line, tag, symm);
  return symm;
}

CifAtoms qm_cif_info(const std::string& fname, int natom) {
  std::istringstream in = open_cif(fname);
  CifAtoms cell;
  std::string line;
  const char* tags[6] = {"_cell_length_a",   "_cell_length_b",  "_cell_length_c",
                         "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
  // All six tags are sought in one stream, so they must stand in the file in this order.
  for (int k = 0; k < 6; ++k) {
    find_tag(in, fname, tags[k], line);
    std::string tag;
    if (fortran::read_from(drop_uncertainty(line), tag, cell.latt[k]) !=
        fortran::ReadStatus::Ok) {
      throw Fatal("Error: the value of " + std::string(tags[k]) + " in the CIF file " + fname +
                  " cannot be read: " + trim(line) + ", stop!");
    }
    // Angles as well as lengths must be above zero.
    if (!std::isfinite(cell.latt[k]) || !(cell.latt[k] > 0.0)) {
      throw Fatal("Error: the value of " + std::string(tags[k]) + " in the CIF file " + fname +
                  " is not a positive finite number: " + trim(line) + ", stop!");
    }
  }
  // The file is read again here, so its row count is compared with the natom the caller obtained
  // from an earlier read.
  const std::vector<AtomRow> rows = atom_rows(fname);
  if (static_cast<int>(rows.size()) != natom)
    throw Fatal("Error: the CIF file " + fname + " changed while it was read, stop!");
  cell.label.resize(natom);
  cell.line.resize(natom);
  cell.symbol.resize(natom);
  cell.x.resize(3 * static_cast<std::size_t>(natom));
  for (int i = 0; i < natom; ++i) {
    const AtomRow& row = rows[i];
    cell.line[i] = row.line;
    const std::string where =
        "line " + std::to_string(row.line) + " of the CIF file " + fname;
    std::string symbol;
    // f points into cell.x, so the read stores the three fractional coordinates in place.
    double* f = &cell.x[3 * static_cast<std::size_t>(i)];
    if (fortran::read_from(drop_uncertainty(row.text), cell.label[i], symbol, f[0], f[1], f[2]) !=
        fortran::ReadStatus::Ok) {
      throw Fatal("Error: " + where + " (atom row " + std::to_string(i + 1) +
                  ") cannot be read (label, type symbol and three fractional coordinates"
                  " expected): " + trim(row.text) + ", stop!");
    }
    if (!std::isfinite(f[0]) || !std::isfinite(f[1]) || !std::isfinite(f[2]))
      throw Fatal("Error: " + where + " holds a coordinate that is not finite: " + trim(row.text) +
                  ", stop!");
    // Symbols are cut or padded to two characters: C gives "C " and Cl1 gives "Cl".
    cell.symbol[i] = symbol.substr(0, 2);
    cell.symbol[i].resize(2, ' ');
  }
  return cell;
}

}  // namespace quask::cryst
