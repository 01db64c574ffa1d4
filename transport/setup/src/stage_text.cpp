/*
 * Helpers shared by the stage-script writers: the chosen carrier names, file paths, console
 * announcements, the mpi.dat read line, the pair ranks per molecule, and the refusal lines written
 * into scripts that lack a needed setting.
 */
#include "stage_text.hpp"

#include <algorithm>

namespace quask::ct_setup {

const char* const kReadMpiDat =
    "read nnode psimu < mpi.dat && [ \"$nnode\" -ge 0 ] 2>/dev/null || "
    "{ echo \"***** No job count in mpi.dat *****\"; exit 1; }";

std::vector<Carrier> chosen(const SetupSettings& s) {
  std::vector<Carrier> out;
  if (has_electrons(s)) out.push_back({"elec", "e", "L", "anion", "electron"});
  if (has_holes(s)) out.push_back({"hole", "h", "H", "cation", "hole"});
  return out;
}

std::string in_dir(const std::string& dir, const std::string& name) {
  return dir.empty() ? name : dir + "/" + name;
}

void announce(std::ostream& out, const std::string& name) { out << "  " << name << '\n'; }

PairRanks pair_ranks(const SetupSettings& s, const UnitCell& cell) {
  // The size is mol_limit clamped to between 0 and the cell's molecule count. Each pair's rank is
  // appended under its molecule, keeping pair_list order.
  PairRanks pairs(static_cast<std::size_t>(std::max(0, std::min(s.mol_limit, cell.numol()))));
  for (const PairRef& p : pair_list(s, cell))
    pairs[static_cast<std::size_t>(p.im - 1)].push_back(p.rank);
  return pairs;
}

std::string refusal(const std::vector<NeededKey>& needed, const char* step_key) {
  for (const NeededKey& k : needed) {
    // A missing key is reported before any step check, and only the first one found is reported.
    if (!k.value) return std::string("***** ") + k.key + " is not set in config.txt *****";
  }
  if (step_key) {
    for (const NeededKey& k : needed) {
      // Only the key named by `step_key` gets the "at least 1" test.
      if (std::string(k.key) == step_key && *k.value < 1) {
        return std::string("***** ") + step_key + " must be at least 1 *****";
      }
    }
  }
  return {};
}

void write_refusal(transport::GeneratedText& text, const std::string& message) {
  text.line({"echo \"", message, "\""});
  text.line("exit 1");
}

}  // namespace quask::ct_setup
