// The four readers of ct-drift-solve's settings and the scan temperature.
#include "solver_settings.hpp"

#include <sys/stat.h>

#include <cmath>
#include <iostream>
#include <vector>

#include "input_files.hpp"
#include "quask/checked_io.hpp"
#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/strings.hpp"
#include "quask/transport/config.hpp"
#include "quask/transport/run_files.hpp"

namespace quask::drift {

using fortran::ListReader;
using fortran::Target;

namespace {

// A site of SSYS_large.dat takes at least a record of its neighbour count,
// molecule number and position ("n k x y z") with its line end.
constexpr long long site_record_bytes = 10;

}  // namespace

void read_ssys(SolverSettings& s) {
  const std::string name = "SSYS_large.dat";
  std::ifstream in;
  open_input(in, name, "***** SSYS_large.dat NOT FOUND *****");
  ListReader reader(in);
  read_values(reader, name, "the site, molecule and neighbour counts",
              {Target(s.total), Target(s.maxnuc), Target(s.maxnei)});
  if (s.total < 0 || s.maxnuc < 0 || s.maxnei < 0)
    throw Fatal(" Error: the counts of " + name + " must not be negative");
}

void read_charge(SolverSettings& s) {
  const std::string name = "charge.inp";
  std::ifstream in;
  open_input(in, name, "***** charge.inp NOT FOUND *****");
  ListReader reader(in);
  std::string word;
  read_values(reader, name, "the carrier letter", {Target(word)});
  s.chargetype = word.substr(0, 1);
  if (s.chargetype == "e") {
    s.tag = 0;
  } else if (s.chargetype == "h") {
    s.tag = 1;
  } else {
    std::cerr << transport::valid_words_line("the carrier of charge.inp", {"e", "h"}) << '\n';
    throw Fatal("***** Warning: chargetype is not correctly set *****");
  }
}

void read_field(SolverSettings& s) {
  const std::string name = "direction.inp";
  std::ifstream in;
  open_input(in, name, "***** direction.inp NOT FOUND *****");
  ListReader reader(in);
  read_values(reader, name, "the field direction",
              {Target(s.efdirx), Target(s.efdiry), Target(s.efdirz)});
  require_finite_record({s.efdirx, s.efdiry, s.efdirz}, "field direction file", name, reader.records());
}

void read_config(SolverSettings& s) {
  transport::ConfigFile file;
  if (!transport::load_config("config.txt", 200, file))
    throw Fatal("***** config.txt NOT FOUND *****");
  using transport::Match;
  std::vector<transport::ConfigKey> keys = {
      {"vector_a", Match::Word, {s.latt[0][0], s.latt[0][1], s.latt[0][2]}, {}},
      {"vector_b", Match::Word, {s.latt[1][0], s.latt[1][1], s.latt[1][2]}, {}},
      {"vector_c", Match::Word, {s.latt[2][0], s.latt[2][1], s.latt[2][2]}, {}},
      {"super-cell", Match::Word, {s.sc[0], s.sc[1], s.sc[2]}, {}},
      {"mol_limit", Match::Word, {s.mol_limit}, {}},
      {"maxt", Match::Word, {s.maxt}, {}},
      {"temp", Match::Word, {s.t}, {}},
      {"sta", Match::Word, {s.sta}, {}},
      {"efstr", Match::Word, {s.efstr}, {}},
      {"density", Match::Word, {s.c0}, {}},
      {"iterlimit", Match::Word, {s.timeforiter}, {}},
      {"converge", Match::Word, {s.converge}, {}},
      {"frequency", Match::Word, {s.frequency}, {}},
  };
  transport::read_config(file, keys, transport::ValueText::Lowered);
  s.datarate = s.frequency;
  s.modrate = s.frequency;

  // Numbers the physics cannot do without, refused before any work: no
  // mobility is computed from a field, density or time limit of 0.
  transport::require_finite_keys(file, keys);
  transport::require_positive_key(file, keys, "efstr", "the field strength, V/m");
  transport::require_positive_key(file, keys, "density", "the carrier occupation per site");
  transport::require_positive_key(file, keys, "maxt", "the time limit of the rate integral");

  // Settings the run cannot work with.
  for (int i = 0; i < 3; ++i) {
    if (s.sc[i] < 1)
      throw Fatal(" Error: every super-cell entry of config.txt must be at least 1");
  }
  if (s.frequency == 0)
    throw Fatal(" Error: frequency of config.txt must not be 0 (it is the evaluation interval)");
  if (s.sta != 0 && s.sta != 1) throw Fatal(" Error: sta of config.txt must be 0 or 1");
  for (const auto& vector : s.latt) {
    for (double x : vector) {
      if (!std::isfinite(x)) throw Fatal(" Error: a lattice vector of config.txt is not a number");
    }
  }
}

void read_scan_temperature(SolverSettings& s) {
  const std::string name = "temp.inp";
  struct stat st {};
  std::string source = "key temp of config.txt";
  if (::stat(name.c_str(), &st) == 0) {  // a scan folder
    std::ifstream in;
    open_input(in, name, " Error: cannot open " + name);
    ListReader reader(in);
    read_values(reader, name, "the temperature", {Target(s.t)});
    source = name;
  }
  // A temperature that is absent, NaN, 0 or below gives no thermal rates.
  if (!std::isfinite(s.t) || !(s.t > 0.0)) {
    throw Fatal(" Error: the temperature (" + source + ") must be a number above 0 K; it is " +
                trim_both(fortran::list_write(s.t)));
  }
}

void check_system_size(const SolverSettings& s) {
  // The site count comes from one line of SSYS_large.dat: a corrupted one
  // must not size the tables. A count the supercell of config.txt can hold
  // (at most maxnuc sites per cell) is taken as it stands, even from a file
  // of the three counts alone. A larger one is the system of a larger
  // tiling, whose sites beyond the supercell are never used: the file must
  // then hold a record for each of its sites. Either way the tables must
  // fit in memory.
  const double cells = static_cast<double>(s.sc[0]) * s.sc[1] * s.sc[2];
  if (static_cast<double>(s.total) > cells * s.maxnuc)
    transport::check_record_count(s.total, "SSYS_large.dat", site_record_bytes);
  const double site_bytes = 128.0 + 44.0 * s.maxnei;  // record, slots, drift and work arrays
  const double cell_bytes = cells <= s.total ? cells * (32.0 + 4.0 * s.maxnuc) : 0.0;
  check_memory((s.total + 1.0) * site_bytes + cell_bytes, "the supercell system of SSYS_large.dat",
               "the site and neighbour counts of SSYS_large.dat");
}

}  // namespace quask::drift
