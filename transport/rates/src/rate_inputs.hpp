// The input tables of the hopping-rate programs: the normal-mode table of a
// carrier, the molecule count of `SYS.dat`, and per molecule type the
// couplings and the optional pair energy differences.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quask::transport::rates {

// hartree per cm-1, hartree per meV (128-bit conversions of the inputs)
inline constexpr double hartree_per_cm1 = 4.556e-6;
inline constexpr double hartree_per_mev = 3.675e-5;

struct ModeTable {
  std::vector<double> freq;  // hartree
  std::vector<double> lam;   // hartree
  std::vector<double> s;     // Huang-Rhys factors
};

// Reads `NM-e.dat` or `NM-h.dat` and converts frequencies and mode
// reorganization energies from cm-1 to hartree. Missing: the "NM.DAT NOT
// FOUND" message. All values must be finite, and the frequencies positive
// when the time integral is taken (`integral`).
ModeTable read_mode_table(const std::string& path, bool integral);

// Molecule count of `SYS.dat` (its first record); missing or 0: the
// "SYS.DAT NOT FOUND" message.
int read_molecule_count(const std::string& path);

// The same count when `path` is a regular file whose first record reads
// well, without any message otherwise: a look that only names the rate
// files to clear before the inputs are read (and refused) in their order.
std::optional<int> molecule_count_if_readable(const std::string& path);

// The couplings of one type and carrier in hartree; missing: the "V.DAT
// NOT FOUND" message.
std::vector<double> read_couplings(const std::string& path);

// The energy differences of one type and carrier in hartree: `count` values
// after a skipped first record; all 0 when the file cannot be opened.
std::vector<double> read_energy_differences(const std::string& path, int count);

// The two-digit label of a molecule type ("01" .. "99").
std::string type_label(int type);

}  // namespace quask::transport::rates
