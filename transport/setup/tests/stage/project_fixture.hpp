// A small study laid out in a sandbox the way the driver's preparation step
// leaves it: ct-setup's files written into the project root, then the
// reorganization-energy files filed into RE/ and RE-EF/, prepare.sh run and
// the stage scripts moved into scr/.
#pragma once

#include <string>

#include "sandbox.hpp"
#include "setup_settings.hpp"
#include "stage_text.hpp"

namespace quask::ct_setup::testing {

// Settings of a small study; small_pairs(): two unit-cell molecules,
// molecule 1 with neighbours 01 and 02, molecule 2 with none. Two job folders per carrier of three
// walks, a scan from 300 K in steps of 50 K up to 380 K, angle step 15, PBS queue "short".
SetupSettings small_study(const std::string& chargetype = "a");
const PairRanks& small_pairs();

// Runs ct-setup in the project root on a config.txt with the settings of
// `v` and a crystal of two molecules, each with two neighbours (ranks 01 and
// 02: its own images along a), then files its output as the preparation
// step does. Returns prepare.sh's output.
std::string prepare_project(Sandbox& box, const SetupSettings& v);

// Writes the coupling tables and mode files that the collection scripts
// would leave, so the Monte Carlo and master-equation steps can start.
void collected_results(Sandbox& box);

// Writes all stage scripts and job templates of `v` into `dir`, in ct-setup's
// order (console lines discarded).
void write_all_stage_files(const std::string& dir, const SetupSettings& v);

// The 25 names that the preparation step moves into scr/.
extern const char* const kScrNames[25];

}  // namespace quask::ct_setup::testing
