// Small pieces shared by the stage-script writers: where a file goes, the
// console line after it, the carrier blocks, two-digit pair names and the
// lines with which a script refuses to run without a setting it needs.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "quask/transport/generated_text.hpp"
#include "setup_settings.hpp"
#include "unit_cell.hpp"

namespace quask::ct_setup {

// One carrier's names in the generated texts.
struct Carrier {
  std::string folder;   // "elec" / "hole"
  std::string letter;   // "e" / "h"
  std::string orbital;  // "L" / "H": coupling (VL, WL) and index files
  std::string ion;      // "anion" / "cation": the ion calculation
  std::string word;     // "electron" / "hole"
};

// The chosen carriers, electrons first.
std::vector<Carrier> chosen(const SetupSettings& s);

// The neighbour ranks of the pairs of molecules 1..mol_limit, in neighbour
// order: pairs[im - 1] lists MM for molecule NN = im (empty when it has no
// pair). Taken from the one pair list, so the scripts name exactly the pair
// files and folders that the pair stage writes.
using PairRanks = std::vector<std::vector<std::size_t>>;
PairRanks pair_ranks(const SetupSettings& s, const UnitCell& cell);

// `name` inside folder `dir` (the working directory when `dir` is empty).
std::string in_dir(const std::string& dir, const std::string& name);

// The console line after a file is written: two blanks and its name.
void announce(std::ostream& out, const std::string& name);

// The line that reads the job count and walks per job from mpi.dat and
// ends the script when they cannot be read, so a loop bounded by the job
// count always ends.
extern const char* const kReadMpiDat;

// A setting a script needs: its key and value (empty when config.txt lacks it).
struct NeededKey {
  const char* key;
  std::optional<int> value;
};

// The message with which a script refuses to run, empty when it can run:
// the first needed key that config.txt lacks, or a temperature step below 1
// when `step_key` names one (a scan would never end).
std::string refusal(const std::vector<NeededKey>& needed, const char* step_key = nullptr);

// Writes the lines of a refusing script: the message, then exit status 1.
void write_refusal(transport::GeneratedText& text, const std::string& message);

}  // namespace quask::ct_setup
