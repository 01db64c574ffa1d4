// The charge-transport system as ct-prune reads and writes it: the unit
// cell neighbour table, the supercell system and per molecule type the
// couplings and (when present) the rates of one carrier.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace quask::prune {

// One molecule type of the unit cell (`SYS.dat`) with its pairs.
struct MoleculeType {
  int nnei = 0;                            // neighbours as read
  int nnei1 = 0;                           // neighbours kept
  std::array<double, 3> xumol{};           // centre, Angstrom
  std::vector<int> imolnei;                // neighbour's molecule type
  std::vector<std::array<double, 3>> dxnei;
  std::vector<double> dis;
  std::vector<double> v;                   // coupling, meV
  bool if_fw = false;                      // the type's rate file exists
  std::vector<double> w, rate, ltime;      // rate file columns (1.0e300: unbounded time)
  std::vector<bool> cal;                   // the pair is kept
};

// One site of the supercell (`SSYS.dat`).
struct Site {
  int nnei = 0;
  int is = 0;                              // molecule type
  std::array<double, 3> xumol{};
  std::vector<int> issys;                  // neighbour site
  std::vector<std::array<double, 3>> dxnei;
};

struct PruneSystem {
  char p = 'L';                            // carrier letter of the file names
  int maxnei1 = 0;
  std::vector<MoleculeType> mol;
  std::vector<Site> smol;
};

// "V" or "W" + carrier letter + two-digit type (+ "_large") + ".dat".
std::string pair_file(char kind, char p, int type, bool large);

// The carrier letter from `charge.inp` ("e": L, "h": H).
char read_carrier(const std::string& path);

// Reads `SYS.dat`, `SSYS.dat` and the coupling and rate files, and marks
// the pairs whose |V| reaches the threshold eps (meV).
PruneSystem read_and_select(char p, double eps);

// Called before the inputs they depend on are read: each refuses an
// output that is one of the run's inputs through any name or link and
// removes the earlier run's files, so a run that stops leaves no stale
// pruned set. The system files go first; the files of the types once the
// carrier and the type count are known.
void clear_system_outputs();
void clear_type_outputs(char p, int numol);

// Writes the pruned set, each file through a work file put in place whole.
void write_pruned(const PruneSystem& sys);

}  // namespace quask::prune
