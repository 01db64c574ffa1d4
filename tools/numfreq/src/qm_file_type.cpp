// Classifier of quantum-chemistry output files.
#include "qm_file_type.hpp"

#include <sstream>
#include <vector>

#include "quask/checked_io.hpp"
#include "quask/file.hpp"
#include "quask/list_read.hpp"
#include "quask/strings.hpp"

namespace quask::numfreq {

namespace {

// The file's lines as the classifier sees them: 200 characters at most,
// carriage returns removed.
bool load(const std::string& fname, std::string& text) {
  // The file is refused before it is read if it is not a regular file; the tests show a FIFO is
  // refused this way.
  refuse_irregular_input(fname, "quantum-chemistry output");
  std::vector<std::string> lines;
  if (!read_text_lines(fname, lines)) return false;
  text.clear();
  // A marker that starts beyond column 200 is cut off and never found.
  for (const std::string& line : lines) text += line.substr(0, 200) + '\n';
  return true;
}

// Item k (from 1) of a free-format read of the line; blank when absent.
std::string item(const std::string& line, int k) {
  // Only k targets are given, so the list read stops after item k, and item k stays blank when the
  // line is shorter.
  std::vector<std::string> items(k);
  std::vector<fortran::Target> t;
  for (std::string& s : items) t.emplace_back(s);
  fortran::list_read_string(line, t);
  return items[k - 1];
}

std::string drop_front(const std::string& s, std::size_t n) { return s.size() > n ? s.substr(n) : ""; }

}  // namespace

QmFileType qm_file_type(const std::string& fname) {
  QmFileType r;
  std::string text;
  if (!load(fname, text)) return r;
  std::string line;
  // Each check searches a new stream from the start of the text, so the checks do not affect one
  // another and their order sets the priority. A ChemShell marker wins over a Gaussian header that
  // follows it.
  auto fresh = [&] { return std::istringstream(text); };
  {
    std::istringstream in = fresh();
    if (search_word_free(in, "ChemShell", line)) return {"CHEMSHELL", item(line, 3), 4};
  }
  {
    std::istringstream in = fresh();
    if (search_word_free(in, "Entering Gaussian System", line)) {
      r.file_type = "GAUSSIAN LOG";
      // Without the asterisk line the kind stays set but info stays -1, and the later checks run
      // on. With it, the version is the third item of the next line after its first dash.
      // "EM64L-G09RevD.01" gives "G09RevD.01", and "A-B-C" gives "B-C".
      if (search_word_free(in, "*****************", line)) {
        std::string next;
        if (std::getline(in, next)) {
          const std::string third = item(next, 3);
          const auto dash = third.find('-');
          r.version = dash == std::string::npos ? third : third.substr(dash + 1);
        }
        r.info = 2;
        return r;
      }
    }
  }
  {
    std::istringstream in = fresh();
    // This branch does not return and leaves info at -1, so any later match replaces it; a VASP
    // marker after it gives VASP.
    if (search_word(in, 1, 15, "Number of atoms", line)) {
      r.file_type = "GAUSSIAN FCHK";
      r.version = "UNKNOWN";
    }
  }
  {
    std::istringstream in = fresh();
    // MOLPRO must start in column 62: 61 leading blanks match, but 60 do not.
    if (search_word(in, 62, 67, "MOLPRO", line)) {
      r.file_type = "MOLPRO";
      r.info = 3;
      return r;
    }
  }
  {
    std::istringstream in = fresh();
    if (search_word_free(in, "TURBOMOLE V", line)) {
      // The version is the first item after "TURBOMOLE" without its first character, with every
      // character other than a digit or dot turned into a blank. "V6.5b2" gives "6.5 2".
      std::string v = drop_front(item(line.substr(line.find("TURBOMOLE") + 9), 1), 1);
      for (char& c : v) {
        if (c != '.' && (c < '0' || c > '9')) c = ' ';
      }
      return {"TURBOMOLE", v, 1};
    }
  }
  {
    std::istringstream in = fresh();
    if (search_word(in, 2, 20, "NUMERICAL FREQUENCY", line)) {
      r = {"NUMFORCE", "", 3};
      if (search_word(in, 2, 8, "VERSION", line)) r.version = item(line, 2);
      return r;
    }
  }
  {
    std::istringstream in = fresh();
    // "v.6.1" loses two characters and gives "6.1"; on the vasp line, "vasp.5.4.4" loses five and
    // gives "5.4.4".
    if (search_word_free(in, "PWSCF", line)) return {"PWOUT", drop_front(item(line, 3), 2), 3};
  }
  {
    std::istringstream in = fresh();
    if (search_word_free(in, "vasp", line)) return {"VASP", drop_front(item(line, 1), 5), 3};
  }
  {
    std::istringstream in = fresh();
    // In " Northwest Computational Chemistry Package (NWChem) 6.8.1" the sixth item is "6.8.1".
    if (search_word_free(in, "NWChem", line)) return {"NWCHEM", item(line, 6), 0};
  }
  {
    std::istringstream in = fresh();
    if (search_word_free(in, "_cell_length_a", line)) return {"CIF", "0", 0};
  }
  {
    std::istringstream in = fresh();
    if (search_word(in, 11, 30, "POTENTIAL PARAMETERS", line)) return {"WIEN2K_1", "0", 0};
  }
  {
    std::istringstream in = fresh();
    if (search_word(in, 3, 12, "bandindex:", line)) return {"WIEN2K_spe", "0", 0};
  }
  return r;
}

// The file is classified and then read again. Only three kinds have a termination marker; every
// other kind gives -1 even when its run has finished.
int qm_file_success(const std::string& fname) {
  const QmFileType t = qm_file_type(fname);
  if (t.info < 0) return -1;
  std::string text;
  if (!load(fname, text)) return -1;
  const char* marker = nullptr;
  if (t.file_type == "GAUSSIAN LOG") marker = "Normal termination";
  if (t.file_type == "NWCHEM") marker = "GA Statistics for process";
  if (t.file_type == "VASP") marker = "General timing and accounting";
  if (marker == nullptr) return -1;
  std::istringstream in(text);
  std::string line;
  return search_word_free(in, marker, line) ? 0 : -1;
}

}  // namespace quask::numfreq
