// Inputs of the walk programs: settings from `config.txt`, the carrier
// from `charge.inp`, the walk numbers from `SIMU.inp`, the supercell system
// and the hop rates of every molecule type. ct-walk reads the pruned set
// (names ending in "_large.dat"); ct-walk-tscan reads the unpruned one and
// its temperature from `temp.inp`.
#pragma once

#include <string>
#include <vector>

#include "walk_system.hpp"

namespace quask::walk {

struct WalkVariant {
  int line_length;     // characters of a config.txt line
  bool temp_key;       // reads and echoes the key temp
  bool temp_file;      // reads temp.inp
  const char* sys;     // unit-cell table (first record only)
  const char* ssys;    // supercell system
  const char* suffix;  // end of the V and W file names
  const char* sys_missing;
  const char* ssys_missing;
};

extern const WalkVariant pruned_walk;  // ct-walk
extern const WalkVariant scan_walk;    // ct-walk-tscan

struct WalkSettings {
  double tsimu = 0, tsnap = 0, temp = 0;
  int nstep = 0;
  int mol_limit = 0;
  int ntrack = 0;
  char carrier = 'L';  // L: electrons, H: holes
  int simu0 = 0, nsimu = 0;
};

struct WalkInputs {
  WalkSettings settings;
  SiteSystem system;
  TypeRates rates;
};

// Reads config.txt, charge.inp, temp.inp (ct-walk-tscan) and SIMU.inp in
// the programs' order, echoing the recognised config.txt lines on standard
// output. Missing files and bad values stop the run with a message.
WalkSettings read_walk_settings(const WalkVariant& v);

// Then the unit-cell table's first record, the supercell system and the
// pair counts and rates of every type, echoing the "nmoltyp/mol_limit"
// line. A count that the rest of its file cannot hold is refused before
// any table is sized by it.
WalkInputs read_walk_system(const WalkVariant& v, const WalkSettings& s);

// Every file the program may read for a carrier (the type files of all
// 99 types), for the check of its outputs.
std::vector<std::string> walk_input_names(const WalkVariant& v, char carrier);

// "VL01_large.dat" and the like: letter V or W, carrier L or H, type 1..99.
std::string type_file(char kind, char carrier, int type, const char* suffix);

}  // namespace quask::walk
