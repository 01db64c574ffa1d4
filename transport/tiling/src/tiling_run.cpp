// ct-tiling's run: settings, unit cell, supercell, links, SSYS.dat.
#include "tiling_run.hpp"

#include <iostream>

#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/run_outputs.hpp"
#include "quask/strings.hpp"
#include "quask/transport/config.hpp"
#include "quask/transport/generated_text.hpp"
#include "quask/transport/lattice_vector.hpp"
#include "quask/transport/run_files.hpp"

namespace quask::tiling {

namespace {

using transport::ConfigKey;
using transport::ConfigLine;
using transport::Match;

// Binds each key to the Lattice fields it fills; the key's callback echoes the line with the key
// as typed, padded to 12 characters, followed by the values stored in l. Keys are then checked for
// finite values, presence and vector length, and every super-cell count must be at least 1, as the
// site numbering and floor_div need.
Lattice read_lattice(const transport::ConfigFile& file) {
  Lattice l;
  auto echo_vector = [&](int k) {
    // The inner callback captures l by reference and k by value, so it prints the values stored
    // for that vector.
    return [&l, k](const ConfigLine& line) {
      static const fortran::Format f("(a12,3f8.4)");
      std::cout << f(fixed_length(line.key_typed, 12), l.vec[k][0], l.vec[k][1], l.vec[k][2]) << '\n';
    };
  };
  std::vector<ConfigKey> keys = {
      {"vector_a", Match::Prefix, {l.vec[0][0], l.vec[0][1], l.vec[0][2]}, echo_vector(0)},
      {"vector_b", Match::Prefix, {l.vec[1][0], l.vec[1][1], l.vec[1][2]}, echo_vector(1)},
      {"vector_c", Match::Prefix, {l.vec[2][0], l.vec[2][1], l.vec[2][2]}, echo_vector(2)},
      {"super-cell",
       Match::Prefix,
       {l.scell[0], l.scell[1], l.scell[2]},
       [&l](const ConfigLine& line) {
         static const fortran::Format f("(a12,3i8)");
         std::cout << f(fixed_length(line.key_typed, 12), l.scell[0], l.scell[1], l.scell[2]) << '\n';
       }},
  };
  transport::read_config(file, keys);
  transport::require_finite_keys(file, keys);
  for (const ConfigKey& k : keys)
    if (k.set_at == 0) transport::missing_key(file, k.name);
  for (int k = 0; k < 3; ++k) transport::require_vector_length(l.vec[k], keys[k].name, file.path);
  for (int k = 0; k < 3; ++k) {
    if (l.scell[k] < 1)
      throw Fatal(
          " Error: the super-cell needs at least one unit cell along each lattice "
          "vector (" +
          file.path + ")");
  }
  return l;
}

}  // namespace

UnitCell read_sys(const std::string& path) {
  std::ifstream in;
  if (!transport::open_input(in, path)) throw Fatal("***** SYS.DAT NOT FOUND *****");
  transport::InputReader r(in, path);
  std::string word;
  int numol = 0;
  UnitCell uc;
  r(word, numol);
  r(word, uc.maxnei);
  if (numol < 1) throw Fatal(" Error: " + path + " holds no molecule");
  // A molecule's record holds five values at least ("w 0 0 0 0").
  transport::check_record_count(numol, path, 10);
  uc.mol.resize(static_cast<std::size_t>(numol));
  for (int i = 0; i < numol; ++i) {
    UnitMolecule& m = uc.mol[i];
    int nnei = 0;
    r(word, nnei, m.centre[0], m.centre[1], m.centre[2]);
    if (nnei < 0 || nnei > uc.maxnei)
      throw Fatal(" Error: molecule " + std::to_string(i + 1) + " of " + path + " has " +
                  std::to_string(nnei) + " neighbours; MAXNEI is " + std::to_string(uc.maxnei));
    // A neighbour record holds four values at least ("1 0 0 0").
    transport::check_record_count(nnei, path, 8);
    m.dx.resize(static_cast<std::size_t>(nnei));
    for (Vec3& d : m.dx) {
      int other = 0;
      r(other, d[0], d[1], d[2]);
    }
  }
  return uc;
}

// Each step works on the result of the one before; SSYS.dat is written only after every link is
// found, so a throw at any step leaves no output file.
int run_tiling() {
  // An SSYS.dat of an earlier run goes before anything is read.
  clear_run_outputs({"SSYS.dat"}, {"config.txt", "SYS.dat"});
  transport::ConfigFile config;
  if (!transport::load_config("config.txt", 100, config))
    throw Fatal("***** CONFIG.TXT NOT FOUND *****");
  const Lattice lattice = read_lattice(config);
  const UnitCell uc = read_sys("SYS.dat");
  const Supercell sc = build_supercell(uc, lattice);
  const LinkTable links = find_links(uc, sc);
  transport::write_generated("SSYS.dat", ssys_text(uc, sc, links));
  return 0;
}

}  // namespace quask::tiling
