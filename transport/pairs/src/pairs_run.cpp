// Settings, molecules, ranked images, and the two kinds of output.
#include "pairs_run.hpp"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/run_outputs.hpp"
#include "quask/strings.hpp"
#include "quask/transport/config.hpp"
#include "quask/transport/molecule_files.hpp"
#include "quask/transport/neighbours.hpp"

namespace quask::pairs {

namespace {

using fortran::Format;
using transport::ConfigKey;
using transport::ConfigLine;
using transport::Match;

// The three cell vectors and the neighbour cutoff read from config.txt.
struct PairSettings {
  transport::Lattice lattice;
  double discutoff = 0.0;
};

// Every key is matched by prefix, and each matched line echoes the key as typed, cut or padded to
// 12 characters, with its values. A missing key, a cell that spans no volume or a NaN cutoff stops
// the run.
PairSettings read_settings(std::ostream& out) {
  transport::ConfigFile file;
  if (!transport::load_config("config.txt", 100, file))
    throw Fatal("***** CONFIG.TXT NOT FOUND *****");
  PairSettings s;
  auto& v = s.lattice.vectors;
  static const Format vector_echo("(a12,3f8.4)");
  static const Format cutoff_echo("(a12,f8.4)");
  auto vector_key = [&](const char* name, transport::Vec3& x) {
    // The key's value slots refer to v[i] and the echo captures x by reference, so the echo shows
    // the values just stored for that line.
    return ConfigKey{name, Match::Prefix, {x[0], x[1], x[2]}, [&out, &x](const ConfigLine& l) {
                       vector_echo.write(out, {fixed_length(l.key_typed, 12), x[0], x[1], x[2]});
                     }};
  };
  std::vector<ConfigKey> keys = {
      vector_key("vector_a", v[0]),
      vector_key("vector_b", v[1]),
      vector_key("vector_c", v[2]),
      {"lat_cutoff", Match::Prefix, {s.discutoff},
       [&](const ConfigLine& l) { cutoff_echo.write(out, {fixed_length(l.key_typed, 12), s.discutoff}); }},
  };
  transport::read_config(file, keys);
  // set_at of 0 means no line matched the key, and missing_key reports it.
  for (const ConfigKey& k : keys)
    if (k.set_at == 0) transport::missing_key(file, k.name);
  transport::require_unit_cell(s.lattice, file.path);
  // The unit-cell check covers the vectors only, so a NaN cutoff is caught here.
  if (std::isnan(s.discutoff)) throw Fatal(" Error: lat_cutoff is not a number");
  return s;
}

// Two-digit decimal with a leading zero, e.g. 7 -> "07", 12 -> "12".
std::string two_digits(int n) {
  return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

// Each atom line is a 2-character symbol and three f10.4 coordinates. A final "No" line marks the
// centre that is passed in.
void write_atoms(std::ostream& xyz, const std::vector<std::string>& symbols,
                 const std::vector<transport::Vec3>& atoms, const transport::Vec3& centre) {
  static const Format atom("(a2,3f10.4)");
  for (std::size_t a = 0; a < atoms.size(); ++a)
    atom.write(xyz, {symbols[a], atoms[a][0], atoms[a][1], atoms[a][2]});
  atom.write(xyz, {"No", centre[0], centre[1], centre[2]});
}

std::string cluster_file_name(int m) { return "neighbor" + two_digits(m) + ".xyz"; }

}  // namespace

int run_pairs(std::ostream& out) {
  // No output may be an input through a link; the files of an earlier run
  // go before anything is read, so a run that stops leaves none of them.
  std::vector<std::string> inputs = transport::molecule_file_names();
  std::vector<std::string> outputs = {"energy.dat"};
  // One cluster picture per possible molecule file, so any picture an earlier run could leave is
  // cleared or checked against the inputs.
  for (int m = 1; m <= static_cast<int>(inputs.size()); ++m) outputs.push_back(cluster_file_name(m));
  // config.txt joins the inputs only after the outputs are built, so it gets no cluster file of
  // its own but no output may be linked to it.
  inputs.push_back("config.txt");
  clear_run_outputs(outputs, inputs);

  const PairSettings s = read_settings(out);
  const int numol = transport::probe_molecule_files(out);
  static const Format count_line("(a,2x,i2)");
  // The count is echoed before the zero check, so a run with no molecule file still prints "mol
  // number    0".
  count_line.write(out, {"mol number ", numol});
  if (numol == 0) throw Fatal("***** MOL FILE NOT FOUND *****");

  std::vector<transport::Molecule> molecules;
  static const Format atoms_line("(a,i4)");
  static const Format test_line("(a,2f8.4)");
  for (int m = 1; m <= numol; ++m) {
    molecules.push_back(transport::read_molecule_file(transport::molecule_file_name(m)));
    const transport::Molecule& mol = molecules.back();
    atoms_line.write(out, {"atom number of mol" + std::to_string(m),
                           static_cast<int>(mol.atoms.size())});
    // The test coordinate is the x of the first atom and the z of the last.
    test_line.write(out, {"test coordinate", mol.atoms.front()[0], mol.atoms.back()[2]});
  }

  const std::vector<transport::Image> images = transport::build_images(molecules, s.lattice);
  OutputFile energy_file("energy.dat");
  std::ofstream& energy = energy_file.stream();
  static const Format count5("(i5)");
  for (int m = 1; m <= numol; ++m) {
    const transport::Molecule& mol = molecules[m - 1];
    const std::vector<transport::RankedImage> ranked = transport::rank_images(mol, images);
    // The positions index into `ranked`, and each ranked entry's `image` indexes into `images`.
    const std::vector<std::size_t> neighbours = transport::neighbour_positions(ranked, s.discutoff);
    OutputFile xyz_file(cluster_file_name(m));
    std::ofstream& xyz = xyz_file.stream();
    // The picture's atom count is the molecule's atoms plus its centre, and each neighbour adds
    // its atoms plus one centre. For a two-atom molecule with two neighbour images: 3 + 3 + 3 = 9.
    int count = static_cast<int>(mol.atoms.size()) + 1;
    for (std::size_t p : neighbours) {
      // energy.dat gets one zero line per pair, for all molecules in turn.
      energy << "           0\n";
      count += static_cast<int>(images[ranked[p].image].atoms.size()) + 1;
    }
    count5.write(xyz, {count});
    // The blank second line of the xyz format.
    xyz << '\n';
    write_atoms(xyz, mol.symbols, mol.atoms, transport::centre_of(mol.atoms));
    for (std::size_t p : neighbours) {
      const transport::Image& im = images[ranked[p].image];
      // im.type is the 1-based number of the molecule the image came from, and the symbols are
      // taken from that molecule.
      write_atoms(xyz, molecules[im.type - 1].symbols, im.atoms, im.centre);
    }
    xyz_file.commit();
  }
  // energy.dat is committed only after every cluster picture.
  energy_file.commit();
  return 0;
}

}  // namespace quask::pairs
