// Finding and reading the unit-cell molecule files.
#include "quask/transport/molecule_files.hpp"

#include <sys/stat.h>

#include <cmath>
#include <fstream>

#include "quask/checked_io.hpp"
#include "quask/errors.hpp"
#include "quask/list_read.hpp"

namespace quask::transport {

// For example, 3 gives "mol3.mol" in the working directory.
std::string molecule_file_name(int n) { return "mol" + std::to_string(n) + ".mol"; }

// Counts consecutive files from mol1.mol and stops at the first name missing. With mol1, mol2 and
// mol4 present, the count is 2. Any entry of that name counts, whatever its file type.
int count_molecule_files() {
  for (int n = 1; n <= kMaxMolecules; ++n) {
    struct stat st {};
    if (::stat(molecule_file_name(n).c_str(), &st) != 0) return n - 1;
  }
  return kMaxMolecules;
}

std::vector<std::string> molecule_file_names() {
  std::vector<std::string> names;
  for (int n = 1, count = count_molecule_files(); n <= count; ++n) {
    names.push_back(molecule_file_name(n));
  }
  return names;
}

int probe_molecule_files(std::ostream& out) {
  const int count = count_molecule_files();
  for (int n = 1; n <= count; ++n) out << "mol" << n << ".mol exist\n";
  return count;
}

namespace {

// The atom count field "(i3)": columns 1-3, blanks ignored, all blank = 0.
bool read_count(const std::string& line, int& count) {
  // Blanks anywhere in the three columns are dropped, so "1 2" reads as 12. Characters past column
  // 3 are ignored.
  std::string digits;
  for (std::size_t k = 0; k < 3 && k < line.size(); ++k) {
    if (line[k] != ' ') digits += line[k];
  }
  if (digits.empty()) {
    count = 0;
    return true;
  }
  std::int64_t v = 0;
  if (!fortran::parse_int(digits, v)) return false;
  count = static_cast<int>(v);
  return true;
}

}  // namespace

// Three header records are skipped. The fourth record is taken whole as the atom count. Then each
// atom is read as one list-directed record of x, y, z and a symbol.
Molecule read_molecule_file(const std::string& path) {
  refuse_irregular_input(path, "molecule file");
  std::ifstream in(path);
  if (!in) throw Fatal(" Error: cannot open the molecule file " + path);
  fortran::ListReader reader(in);
  std::string line;
  if (reader.skip(3) != fortran::ReadStatus::Ok || reader.read_line(line) != fortran::ReadStatus::Ok) {
    throw Fatal(" Error: the molecule file " + path + " ends before its atom count");
  }
  int count = 0;
  if (!read_count(line, count)) {
    throw Fatal(" Error: cannot read the atom count of the molecule file " + path);
  }
  // A count of 0 (all-blank field) or a negative count is refused here, as is one above kMaxAtoms.
  if (count < 1 || count > kMaxAtoms) {
    throw Fatal(" Error: the molecule file " + path + " holds " + std::to_string(count) +
                " atoms; a molecule must have 1 to " + std::to_string(kMaxAtoms));
  }
  Molecule m;
  m.atoms.reserve(static_cast<std::size_t>(count));
  m.symbols.reserve(static_cast<std::size_t>(count));
  for (int k = 1; k <= count; ++k) {
    Vec3 x{};
    std::string symbol;
    const fortran::ReadStatus status = reader(x[0], x[1], x[2], symbol);
    if (status != fortran::ReadStatus::Ok) {
      throw Fatal(" Error: cannot read atom " + std::to_string(k) + " of the molecule file " +
                  path + (status == fortran::ReadStatus::End ? " (the file ends)" : ""));
    }
    if (!std::isfinite(x[0]) || !std::isfinite(x[1]) || !std::isfinite(x[2])) {
      throw Fatal(" Error: atom " + std::to_string(k) + " of the molecule file " + path +
                  " has a coordinate that is not a finite number");
    }
    // Symbols are fixed at two characters: "C" becomes "C ", "Cl" stays "Cl", and longer symbols
    // are cut.
    symbol.resize(2, ' ');
    m.atoms.push_back(x);
    m.symbols.push_back(symbol);
  }
  return m;
}

}  // namespace quask::transport
