// Reading the unit cell and finding the neighbour pairs of its molecules.
#include "unit_cell.hpp"

#include <ostream>
#include <set>

#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/transport/molecule_files.hpp"

namespace quask::ct_setup {

using fortran::edit_f;
using fortran::edit_i;

// `im` counts from 1 and `position` indexes that molecule's ranked list; the entry's image number
// then selects from `images`.
const transport::Image& UnitCell::image_at(int im, std::size_t position) const {
  const std::size_t k = static_cast<std::size_t>(ranked[static_cast<std::size_t>(im - 1)][position].image);
  return images[k];
}

std::vector<PairRef> pair_list(const SetupSettings& s, const UnitCell& cell) {
  std::vector<PairRef> pairs;
  // Bounded by both mol_limit and the molecule count, in molecule order and then neighbour order.
  for (int im = 1; im <= s.mol_limit && im <= cell.numol(); ++im) {
    for (std::size_t p : cell.neighbours[static_cast<std::size_t>(im - 1)]) pairs.push_back({im, p});
  }
  return pairs;
}

// Pads with zeros to two digits, so 3 becomes "03"; numbers above 99 are kept out by
// build_unit_cell.
std::string two_digits(std::size_t n) { return edit_i(static_cast<std::int64_t>(n), 2, 2); }

namespace {

struct Element {
  const char* symbol;  // two characters, blank padded
  int electrons;
};

constexpr Element kElements[] = {{"C ", 6},  {"H ", 1},  {"S ", 16}, {"O ", 8},
                                 {"N ", 7},  {"F ", 9},  {"Si", 14}, {"Se", 34},
                                 {"P ", 15}, {"Cl", 17}, {"Br", 35}, {"I ", 53}};

}  // namespace

// Adds up the electron counts of the known symbols and halves the total. Benzene, with 6 C and 6
// H, gives (36 + 6) / 2 = 21. Each unknown symbol is warned about once, using the set, and adds
// nothing.
int homo_index(const transport::Molecule& m, std::ostream& err) {
  int sum = 0;
  std::set<std::string> unknown;
  for (const std::string& symbol : m.symbols) {
    bool found = false;
    for (const Element& e : kElements) {
      if (symbol == e.symbol) {
        sum += e.electrons;
        found = true;
        break;
      }
    }
    if (!found && unknown.insert(symbol).second) {
      err << " Warning: the element symbol \"" << symbol
          << "\" is not in the table of atomic numbers; its electrons are not counted in the "
             "HOMO index\n";
    }
  }
  // Integer division, so an odd total rounds down.
  return sum / 2;
}

UnitCell build_unit_cell(SetupSettings& s, std::ostream& out, std::ostream& err) {
  const int numol = transport::probe_molecule_files(out);
  out << "mol number  " << edit_i(numol, 3) << '\n';
  // The count is printed before this check, so "mol number 0" appears before the error.
  if (numol == 0) throw Fatal("***** FILE UCELL NOT FOUND *****", 1);
  // This changes the caller's settings, so pair_list and pair_ranks later see the real molecule
  // count.
  if (s.mol_limit == 0) s.mol_limit = numol;
  if (s.mol_limit > numol) {
    throw Fatal(" Error: mol_limit " + std::to_string(s.mol_limit) + " is larger than the " +
                std::to_string(numol) + " molecules of the unit cell");
  }
  UnitCell cell;
  for (int n = 1; n <= numol; ++n) {
    const std::string name = transport::molecule_file_name(n);
    transport::Molecule m = transport::read_molecule_file(name);
    out << "atom number of mol" << n << edit_i(static_cast<std::int64_t>(m.atoms.size()), 4) << '\n';
    out << "test coordinate" << edit_f(m.atoms.front()[0], 8, 4) << edit_f(m.atoms.back()[2], 8, 4)
        << '\n';
    cell.molecules.push_back(std::move(m));
  }
  // HOMO indices follow the order of the molecule files, one per molecule.
  for (const transport::Molecule& m : cell.molecules) cell.homo.push_back(homo_index(m, err));
  cell.images = transport::build_images(cell.molecules, s.cell);
  for (const transport::Molecule& m : cell.molecules) {
    cell.ranked.push_back(transport::rank_images(m, cell.images));
    // Each molecule's neighbours are the ranked positions within lat_cutoff; maxnei tracks the
    // largest count over all molecules, not just those up to mol_limit.
    cell.neighbours.push_back(transport::neighbour_positions(cell.ranked.back(), s.discutoff));
    cell.maxnei = std::max(cell.maxnei, static_cast<int>(cell.neighbours.back().size()));
  }
  // Pair files and folders are named by two-digit ranks, and the neighbour
  // table holds counts of at most three digits.
  for (int im = 1; im <= s.mol_limit; ++im) {
    const std::vector<std::size_t>& nb = cell.neighbours[static_cast<std::size_t>(im - 1)];
    // Only molecules up to mol_limit get pair files, and the last rank in each list is taken as
    // its largest.
    if (!nb.empty() && nb.back() > 99) {
      throw Fatal(" Error: molecule " + std::to_string(im) + " has neighbours ranked up to " +
                  std::to_string(nb.back()) +
                  " within lat_cutoff; pair names allow at most 99. Lower lat_cutoff.");
    }
  }
  if (cell.maxnei > 999) {
    throw Fatal(" Error: " + std::to_string(cell.maxnei) +
                " neighbours of one molecule within lat_cutoff; SYS.dat allows at most 999. "
                "Lower lat_cutoff.");
  }
  return cell;
}

}  // namespace quask::ct_setup
