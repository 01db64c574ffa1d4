// ct-setup run as a program: the stage scripts of its run appear in their
// order with their console lines, built from its config.txt and the pairs
// of its crystal; a setting that only some scripts need does not stop it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "quask/test_support.hpp"

namespace ts = quask::test_support;

namespace {

// Settings every run needs; chargetype "a" asks for both carriers, and ratetype quantum gives the
// "quantu" folder names checked below, such as MC-quantu and ME-quantu-temp.
const std::string kConfig =
    "queue_name short\n"
    "queue_type pbs\n"
    "basis_name b3lyp/6-31g\n"
    "chargetype a\n"
    "vector_a 5.0 0.0 0.0\n"
    "vector_b 0.0 5.0 0.0\n"
    "vector_c 0.0 0.0 5.0\n"
    "lat_cutoff 5.1\n"
    "ratetype quantum\n"
    "processors_per_node 4\n"
    "integral_threshold 0.50\n";

// Settings that only the walk, scan and angle scripts need; one test leaves them out to show that
// the run still writes every script.
const std::string kScanAndWalks =
    "node_number 2\n"
    "simulations_per_core 10\n"
    "start_temp 300\n"
    "end_temp 400\n"
    "delta_temp 50\n"
    "delta_angle 15\n";

// One carbon atom per simple cubic cell: six neighbours at 5 Angstrom.
const std::string kMolecule =
    "carbon\n  by hand\n\n"
    "  1  0  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 C   0  0  0\n";

// Console lines from the first stage script to the closing line; prepare.sh, rw-mobility.sh and
// drift_mobility.sh are written (see kStageFiles) but print no line of their own.
const std::vector<std::string> kStageLines = {"  exp-inf.sh",
                                              "  exp-mob.sh",
                                              "  exp-re.sh",
                                              "  h.sh",
                                              "  l.sh",
                                              "  ct-msdmob.sh",
                                              "  ct-msdmob-tscan.sh",
                                              "  ct-axismob.sh",
                                              "  ct-axismob-tscan.sh",
                                              "  mb-r2ntn.sh",
                                              "  mc-prepare-temp.sh",
                                              "  mc-track.sh",
                                              "  mc-track-temp.sh",
                                              "  ct-drift-setup.sh",
                                              "  ct-drift-setup-tscan.sh",
                                              "  me.pbs",
                                              "  re-qsub.sh",
                                              "  drovan.pbs",
                                              "  drovan-temp.pbs",
                                              "  t-qsub.sh",
                                              "All scripts are generated!"};

// Every file the run must leave in its folder; the test checks only that each one exists.
const char* const kStageFiles[] = {"exp-inf.sh",
                                   "exp-mob.sh",
                                   "exp-re.sh",
                                   "h.sh",
                                   "l.sh",
                                   "ct-msdmob.sh",
                                   "ct-msdmob-tscan.sh",
                                   "ct-axismob.sh",
                                   "ct-axismob-tscan.sh",
                                   "mb-r2ntn.sh",
                                   "mc-prepare-temp.sh",
                                   "mc-track.sh",
                                   "mc-track-temp.sh",
                                   "ct-drift-setup.sh",
                                   "ct-drift-setup-tscan.sh",
                                   "me.pbs",
                                   "prepare.sh",
                                   "re-qsub.sh",
                                   "drovan.pbs",
                                   "rw-mobility.sh",
                                   "drift_mobility.sh",
                                   "drovan-temp.pbs",
                                   "t-qsub.sh"};

// Result of one ct-setup run, plus the part of its stdout that lists the stage scripts.
struct SetupRun {
  ts::RunResult result;
  std::vector<std::string> stage_lines;  // stdout from "  exp-inf.sh" on
};

// Writes config.txt and the one-atom molecule into dir, then runs ct-setup there and keeps stdout
// from "  exp-inf.sh" on; if that line never appears, find gives end and stage_lines stays empty,
// so the comparisons fail without reading out of range.
SetupRun run_setup(const ts::TempDir& dir, const std::string& config) {
  dir.write("config.txt", config);
  dir.write("mol1.mol", kMolecule);
  SetupRun r;
  r.result = ts::run_in(dir.path(), {QUASK_CT_SETUP}, true);
  const auto lines = ts::split_lines(r.result.out);
  const auto first = std::find(lines.begin(), lines.end(), "  exp-inf.sh");
  r.stage_lines.assign(first, lines.end());
  return r;
}

// Matches whole lines only, so a longer line that merely contains the text does not count.
bool has_line(const std::string& text, const std::string& line) {
  const auto lines = ts::split_lines(text);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(CtSetupStages, WritesEveryStageFileInOrderWithItsConsoleLines) {
  ts::TempDir dir;
  const SetupRun r = run_setup(dir, kConfig + kScanAndWalks);
  ASSERT_EQ(r.result.status, 0) << r.result.out << r.result.err;
  EXPECT_EQ(r.stage_lines, kStageLines) << r.result.out;
  for (const char* f : kStageFiles) EXPECT_TRUE(dir.exists(f)) << f;
  // Settings and pairs reach the texts: six neighbours of molecule 01,
  // N = node_number x processors_per_node, the rate model's folders.
  EXPECT_EQ(ts::read_lines(dir.file("h.sh"))[1], "echo 6 > H.dat");
  // Six neighbours make the last pair 01-06, and that pair's job names its running marker after
  // it.
  EXPECT_TRUE(has_line(dir.read("t-qsub.sh"), "touch ../../running.01-06.pbs"));
  EXPECT_TRUE(has_line(dir.read("prepare.sh"), "mv 01-06-calt.pbs 01/06/01-06.pbs"));
  // 8 is node_number 2 times processors_per_node 4.
  EXPECT_TRUE(has_line(dir.read("mc-track.sh"), "nnode=8"));
  EXPECT_TRUE(has_line(dir.read("mc-track.sh"), "rm -rf MC-quantu"));
  // 0.50 is integral_threshold passed through unchanged, and a failing ct-prune ends the script.
  EXPECT_TRUE(has_line(dir.read("ct-drift-setup.sh"), "ct-prune.exe 0.50 || exit 1"));
  EXPECT_TRUE(has_line(dir.read("drift_mobility.sh"), "cd ME-quantu-temp || exit 1"));
  // processors_per_node 4 reaches the PBS job header.
  EXPECT_TRUE(has_line(dir.read("me.pbs"), "#PBS -l nodes=1:ppn=4"));
  // 2 nodes x 4 processors x 10 simulations gives 80 walks, far too few for a warning.
  EXPECT_TRUE(r.result.err.find("walks") == std::string::npos) << r.result.err;
}

// Without kScanAndWalks the run still succeeds and writes every script; each script that needs a
// missing key holds an echo of the refusal, to print when it is run.
TEST(CtSetupStages, SettingsOnlySomeScriptsNeedDoNotStopTheRun) {
  ts::TempDir dir;
  const SetupRun r = run_setup(dir, kConfig);
  ASSERT_EQ(r.result.status, 0) << r.result.out << r.result.err;
  EXPECT_EQ(r.stage_lines, kStageLines);
  EXPECT_TRUE(has_line(dir.read("mc-track.sh"),
                       "echo \"***** node_number is not set in config.txt *****\""));
  EXPECT_TRUE(has_line(dir.read("ct-msdmob.sh"),
                       "echo \"***** delta_angle is not set in config.txt *****\""));
  EXPECT_TRUE(has_line(dir.read("ct-drift-setup-tscan.sh"),
                       "echo \"***** start_temp is not set in config.txt *****\""));
}

// 30 nodes x 4 processors x 100 per core gives 12000 walks, which is beyond the track names;
// delta_temp 0 is both warned about at setup and written into mc-prepare-temp.sh as a refusal.
TEST(CtSetupStages, WarnsAboutWalksBeyondTheTrackNamesAndANonPositiveStep) {
  ts::TempDir dir;
  const SetupRun r = run_setup(dir, kConfig +
                                        "node_number 30\nsimulations_per_core 100\n"
                                        "start_temp 300\nend_temp 400\ndelta_temp 0\n"
                                        "delta_angle 15\n");
  // Both warnings go to stderr, and the run still ends with status 0.
  ASSERT_EQ(r.result.status, 0) << r.result.out << r.result.err;
  EXPECT_NE(r.result.err.find("12000 walks"), std::string::npos) << r.result.err;
  EXPECT_NE(r.result.err.find("delta_temp"), std::string::npos) << r.result.err;
  EXPECT_TRUE(has_line(dir.read("mc-prepare-temp.sh"),
                       "echo \"***** delta_temp must be at least 1 *****\""));
}

}  // namespace
