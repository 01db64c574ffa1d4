// Whole runs of ct-setup on small crystals.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "quask/test_support.hpp"

using quask::test_support::read_text;
using quask::test_support::RunResult;
using quask::test_support::run_in;
using quask::test_support::split_lines;
using quask::test_support::TempDir;

namespace {

// Builds a minimal V2000 molfile text: title line, program line, empty comment line, then the
// counts line, whose atom count is right-aligned in three columns (two leading spaces below 10
// atoms, one from 10 to 99), then the given atom lines and the M  END terminator.
std::string mol_file(const std::vector<std::string>& atom_lines) {
  std::string text = "title\n  hand-written\n\n";
  text += (atom_lines.size() < 10 ? "  " : " ") + std::to_string(atom_lines.size()) +
          "  0  0  0  0  0  0  0  0  0999 V2000\n";
  for (const std::string& a : atom_lines) text += a + "\n";
  return text + "M  END\n";
}

std::string config(const std::string& queue, const std::string& cell, const std::string& cutoff,
                   const std::string& extra = "") {
  return "mater_name golden\n"
         "queue_name long\n"
         "queue_type " + queue + "\n"
         "basis_name 'b3lyp/6-31g(d)'\n"
         "chargetype e\n" + cell + "lat_cutoff " + cutoff + "\n"
         "ratetype quantum\n"
         "node_number 2\nsimulations_per_core 5\nstart_temp 200\nend_temp 300\ndelta_temp 50\n"
         "delta_angle 10\n" + extra;
}

// Returns every entry name except . and .. as a sorted set; a folder that cannot be opened gives
// an empty set rather than a failure.
std::set<std::string> listing(const std::string& dir) {
  std::set<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.insert(n);
    }
    ::closedir(d);
  }
  return names;
}

// Runs the CT_SETUP_EXE binary with the temporary folder's path given to run_in.
RunResult run_setup(const TempDir& dir) { return run_in(dir.path(), {CT_SETUP_EXE}, true); }

// Two molecules of two atoms each in an oblique cell; molecule 1 has two
// neighbours (molecule 2 one cell down b, then molecule 2 in the home cell).
void write_golden_study(const TempDir& dir, const std::string& queue) {
  dir.write("config.txt", config(queue,
                                 "vector_a 7.5 0.0 -1.25\n"
                                 "vector_b 0.0 6.5 0.0\n"
                                 "vector_c 0 0 10.5\n",
                                 "3.0", "memory 2048\nprocessors_per_node 4\nmol_limit 1\n"));
  // By the rule in unit_cell.hpp, the HOMO index of C+O is (6+8)/2 = 7 and that of N+Cl is
  // (7+17)/2 = 12.
  dir.write("mol1.mol", mol_file({"    0.0000    0.0000    0.0000 C   0  0",
                                  "    1.2000    0.0000    0.0000 O   0  0"}));
  dir.write("mol2.mol", mol_file({"    0.5000    2.5000    0.5000 N   0  0",
                                  "    0.5000    4.2000    0.5000 Cl  0  0"}));
}

// The expected start of standard output. Word values are padded to 30 columns and vectors and the
// cut-off are printed to four decimals; QUEUE is replaced per queue type. Only this prefix and the
// last line are compared, so lines after vibcouple.inp may change freely.
const char* const kGoldenStdout =
    "mater_name    golden                        \n"
    "queue_name    long                          \n"
    "queue_type    QUEUE                         \n"
    "basis_name    b3lyp/6-31g(d)                \n"
    "chargetype    e                             \n"
    "vector_a      7.5000  0.0000 -1.2500\n"
    "vector_b      0.0000  6.5000  0.0000\n"
    "vector_c      0.0000  0.0000 10.5000\n"
    "lat_cutoff    3.0000\n"
    "delta_angle    10\n"
    "mol_limit       1\n"
    "mol1.mol exist\n"
    "mol2.mol exist\n"
    "mol number    2\n"
    "atom number of mol1   2\n"
    "test coordinate  0.0000  0.0000\n"
    "atom number of mol2   2\n"
    "test coordinate  0.5000  0.5000\n"
    " \n"
    "Generating scripts ...\n"
    "  dir-x.inp\n"
    "  vibcouple.inp\n";

}  // namespace

TEST(CtSetupRun, GoldenFilesUnderPbsAndSge) {
  const std::string golden = CT_SETUP_GOLDEN;
  for (const std::string queue : {"pbs", "sge"}) {
    SCOPED_TRACE(queue);
    TempDir dir;
    write_golden_study(dir, queue);
    const RunResult r = run_setup(dir);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    std::string expected_out = kGoldenStdout;
    // "QUEUE  " and "pbs    " or "sge    " are all 7 characters, so the 30-column field keeps its
    // width.
    expected_out.replace(expected_out.find("QUEUE  "), 7, queue + "    ");  // 30 columns
    EXPECT_EQ(r.out.substr(0, expected_out.size()), expected_out);
    EXPECT_EQ(split_lines(r.out).back(), "All scripts are generated!");
    // Every file under golden/pbs is compared with the run's copy. When golden/<queue> holds a
    // file of the same name, that file is used instead, so the sge folder needs only the files
    // that differ.
    for (const std::string& name : listing(golden + "/pbs")) {
      const std::string source =
          quask::test_support::exists(golden + "/" + queue + "/" + name) ? queue : "pbs";
      EXPECT_EQ(dir.read(name), read_text(golden + "/" + source + "/" + name)) << name;
    }
    // Both pairs of molecule 1, none of molecule 2 (mol_limit 1); electrons only.
    const std::set<std::string> files = listing(dir.path());
    // Ranks 01 and 02 are molecule 1's two neighbours. Each pair has six files: the two
    // orbital-index inputs, the two monomer inputs and the dimer input, and the job script.
    for (const char* stem : {"01-01", "01-02"}) {
      for (const char* tail : {"-H.inp", "-L.inp", "-mol1.com", "-mol2.com", "-2mol.com", "-calt.pbs"}) {
        EXPECT_TRUE(files.count(std::string(stem) + tail)) << stem << tail;
      }
    }
    // There is no third rank, and no file starts with 02- because mol_limit is 1. With chargetype
    // e, the hole vibcouple input is not written.
    EXPECT_FALSE(files.count("01-03-H.inp"));
    EXPECT_FALSE(std::any_of(files.begin(), files.end(),
                             [](const std::string& n) { return n.rfind("02-", 0) == 0; }));
    EXPECT_FALSE(files.count("vibcouple-h.inp"));
    for (const char* state : {"neutral", "cation", "anion"}) {
      for (const char* kind : {"re-mol1-", "re-ef-"}) {
        EXPECT_TRUE(files.count(std::string(kind) + state + ".com"));
        EXPECT_TRUE(files.count(std::string(kind) + state + ".pbs"));
      }
    }
    const std::vector<std::string> listing_lines = split_lines(dir.read("NEIGHBOR.dat"));
    // 686 = 343 images × 2 molecules, and NEIGHBOR.dat has two lines per image (one per unit-cell
    // molecule) after one header line, giving 1 + 1372 lines.
    ASSERT_EQ(listing_lines.size(), 1u + 686u * 2u);
    EXPECT_EQ(listing_lines[0], "mol, mol cordinates, averaged distance with mol, is");
    // Image 1 is molecule 1 three cells back along a, b and c.
    EXPECT_EQ(listing_lines[1], "   1  -21.9000  -19.5000  -27.7500   1   40.7009");
    EXPECT_EQ(listing_lines[2], "   1  -21.9000  -19.5000  -27.7500   2   42.6842");
  }
}

// In a cubic cell of edge 5 with cut-off 5.1, only the six face images at distance 5 qualify; the
// next shell is at 5√2 ≈ 7.07. The default mol_limit 0 becomes the one molecule. Each row gives
// the molecule number, the image position and the distance, and a blank line ends the block.
TEST(CtSetupRun, SimpleCubicNeighbourTable) {
  TempDir dir;
  dir.write("config.txt", config("pbs",
                                 "vector_a 5 0 0\nvector_b 0 5 0\nvector_c 0 0 5\n", "5.1"));
  dir.write("mol1.mol", mol_file({"    0.0000    0.0000    0.0000 C   0  0"}));
  const RunResult r = run_setup(dir);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(dir.read("SYS.dat"),
            "MOLECULE  1\n"
            "MAXNEI  6\n"
            " \n"
            "NEIGHBOR   6    0.0000    0.0000    0.0000\n"
            " 1    0.0000   -5.0000    0.0000    5.0000\n"
            " 1    0.0000    0.0000   -5.0000    5.0000\n"
            " 1   -5.0000    0.0000    0.0000    5.0000\n"
            " 1    0.0000    0.0000    5.0000    5.0000\n"
            " 1    0.0000    5.0000    0.0000    5.0000\n"
            " 1    5.0000    0.0000    0.0000    5.0000\n"
            "\n");
  // The sixth neighbour is the copy one cell up a.
  EXPECT_NE(dir.read("01-06-mol2.com").find("C     5.0000    0.0000    0.0000\n"), std::string::npos);
}

// In a body-centred cell of edge 4, the eight images of the other molecule are at √12 ≈ 3.4641 and
// the six face images at 4.0. The next shell is at √32 ≈ 5.66, beyond the 4.5 cut-off, so each
// molecule has 14 neighbours and ranks run to 14.
TEST(CtSetupRun, BodyCentredCellTwoDigitRanksAndEqualSpecies) {
  TempDir dir;
  dir.write("config.txt", config("sge",
                                 "vector_a 4 0 0\nvector_b 0 4 0\nvector_c 0 0 4\n", "4.5"));
  dir.write("mol1.mol", mol_file({"    0.0000    0.0000    0.0000 C   0  0"}));
  dir.write("mol2.mol", mol_file({"    2.0000    2.0000    2.0000 C   0  0"}));
  const RunResult r = run_setup(dir);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<std::string> sys = split_lines(dir.read("SYS.dat"));
  // The file has three heading lines, then for each molecule a NEIGHBOR line, 14 rows and a blank
  // line. sys[4..11] are ranks 1 to 8 (the √12 images), sys[12..17] ranks 9 to 14, sys[18] the
  // blank line and sys[19] molecule 2's block.
  ASSERT_EQ(sys.size(), 3u + 2u * 16u);
  EXPECT_EQ(sys[1], "MAXNEI 14");
  EXPECT_EQ(sys[3], "NEIGHBOR  14    0.0000    0.0000    0.0000");
  EXPECT_EQ(sys[4], " 2   -2.0000   -2.0000    2.0000    3.4641");   // (-1,-1,0) cell
  EXPECT_EQ(sys[11], " 2    2.0000    2.0000    2.0000    3.4641");  // home cell, rank 8
  EXPECT_EQ(sys[12], " 1    0.0000   -4.0000    0.0000    4.0000");
  EXPECT_EQ(sys[19], "NEIGHBOR  14    2.0000    2.0000    2.0000");
  // A lone carbon has HOMO index 6/2 = 3, and the -L file holds 3 + 1 = 4. Both lines of each file
  // match because both molecules are single carbons.
  EXPECT_EQ(dir.read("01-14-H.inp"), "    3\n    3\n");
  EXPECT_EQ(dir.read("02-10-L.inp"), "    4\n    4\n");
  EXPECT_EQ(dir.read("02-10-calt.pbs").substr(0, 13), "#$ -S /bin/ba");
  // Every pair job carries a name that Grid Engine accepts (a letter first).
  for (const char* job : {"01-01-calt.pbs", "01-14-calt.pbs", "02-10-calt.pbs"}) {
    const std::vector<std::string> lines = split_lines(dir.read(job));
    ASSERT_GT(lines.size(), 5u) << job;
    EXPECT_EQ(lines[5], "#$ -N pair" + std::string(job, 5)) << job;
  }
  // Only 14 ranks exist, so rank 15 has no files.
  EXPECT_FALSE(quask::test_support::exists(dir.file("01-15-H.inp")));
}

// A cut-off of 4.0 is below the face distance of 5, so there are no neighbours. With chargetype h,
// only vibcouple-h.inp is written, from the neutral and cation logs. The existing electron file is
// left as it was, and the console still names vibcouple.inp.
TEST(CtSetupRun, HolesOnlyWriteTheHoleVibcoupleInputAndKeepAnOldElectronOne) {
  TempDir dir;
  std::string text = config("pbs", "vector_a 5 0 0\nvector_b 0 5 0\nvector_c 0 0 5\n", "4.0");
  text.replace(text.find("chargetype e"), 12, "chargetype h");
  dir.write("config.txt", text);
  dir.write("mol1.mol", mol_file({"    0.0000    0.0000    0.0000 C   0  0"}));
  dir.write("vibcouple-e.inp", "old\n");
  const RunResult r = run_setup(dir);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(dir.read("vibcouple-e.inp"), "old\n");
  EXPECT_EQ(dir.read("vibcouple-h.inp"),
            "&vibcouple\n"
            "  ffreq(1)   = \"re-mol1-neutral.log\"\n"
            "  ffreq(2)   = \"re-mol1-cation.log\"\n"
            "  sort_mode  = 1\n"
            "/\n");
  EXPECT_NE(r.out.find("  vibcouple.inp\n"), std::string::npos);
  // No neighbour within the cut-off: an empty block and no pair files.
  EXPECT_EQ(dir.read("SYS.dat"), "MOLECULE  1\nMAXNEI  0\n \nNEIGHBOR   0    0.0000    0.0000    0.0000\n\n");
  EXPECT_FALSE(quask::test_support::exists(dir.file("01-01-H.inp")));
}

// Each case must fail with a non-zero status within the 30 seconds passed to run_in, and must
// leave exactly the inputs behind. The earlier SYS.dat and mc-track.sh are therefore gone even
// after a refusal, while 01-01-calt.pbs counts as an input and must stay.
TEST(CtSetupRun, RefusalsLeaveNoFileBehind) {
  const std::string cubic = "vector_a 5 0 0\nvector_b 0 5 0\nvector_c 0 0 5\n";
  const std::string good = config("pbs", cubic, "5.1");
  const std::string one_atom = mol_file({"    0.0000    0.0000    0.0000 C   0  0"});
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  struct Case {
    std::string what;
    std::string config;  // empty: no config.txt
    std::vector<std::pair<std::string, std::string>> molecules;
    std::string message;
    bool on_stderr;
  };
  // Only the chargetype and queue_type STOP messages go to standard error. With a 16.0 cut-off in
  // a cell of edge 5, about 4/3·π·3.2³ ≈ 137 lattice points lie in range, well above the 99 that
  // two-digit pair names allow. The vector (5,5,0) lies in the a-b plane, so the cell has no
  // volume.
  const std::vector<Case> cases = {
      {"no config", "", {{"mol1.mol", one_atom}}, "***** CONFIG.TXT NOT FOUND *****\n", false},
      {"chargetype", replace("chargetype e", "chargetype E"), {{"mol1.mol", one_atom}},
       "STOP ***** Warning: chargetype is not correctly set *****\n", true},
      {"ratetype missing", replace("ratetype quantum\n", ""), {{"mol1.mol", one_atom}},
       " ***** RATETYPE IS NOT VALID *****\n", false},
      {"queue_type", replace("queue_type pbs", "queue_type PBS"), {{"mol1.mol", one_atom}},
       "STOP ***** Warning: queue_type is not correctly set *****\n", true},
      {"lat_cutoff missing", replace("lat_cutoff 5.1\n", ""), {{"mol1.mol", one_atom}},
       " Error: key lat_cutoff is not set in config.txt\n", false},
      {"no mol1.mol", good, {{"mol2.mol", one_atom}}, "***** FILE UCELL NOT FOUND *****\n", false},
      {"mol_limit above the molecules", good + "mol_limit 2\n", {{"mol1.mol", one_atom}},
       " Error: mol_limit 2 is larger than the 1 molecules of the unit cell\n", false},
      {"empty molecule", good, {{"mol1.mol", mol_file({})}},
       " Error: the molecule file mol1.mol holds 0 atoms; a molecule must have 1 to 200\n",
       false},
      {"more than 99 neighbours", replace("lat_cutoff 5.1", "lat_cutoff 16.0"),
       {{"mol1.mol", one_atom}}, "pair names allow at most 99", false},
      {"flat lattice", replace("vector_c 0 0 5", "vector_c 5 5 0"), {{"mol1.mol", one_atom}},
       " Error: config.txt: vector_a, vector_b and vector_c span no volume", false},
      {"zero node_number", replace("node_number 2", "node_number 0"), {{"mol1.mol", one_atom}},
       " Error: config.txt line 11: node_number must be at least 1 (it is 0)\n", false},
      {"negative memory", good + "memory -5\n", {{"mol1.mol", one_atom}},
       "memory must be at least 1 (it is -5)\n", false},
      {"FIFO as a molecule file", good, {{"mol1.mol", one_atom}, {"mol2.mol", ""}},
       " Error: the molecule file mol2.mol is not a regular file\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // Results of an earlier run: none may be left under a result's name.
    dir.write("SYS.dat", "MOLECULE  1\n");
    dir.write("mc-track.sh", "echo earlier\n");
    dir.write("01-01-calt.pbs", "earlier\n");
    std::set<std::string> inputs = {"01-01-calt.pbs"};  // pairs are named once found
    if (!c.config.empty()) {
      dir.write("config.txt", c.config);
      inputs.insert("config.txt");
    }
    for (const auto& [name, text] : c.molecules) {
      // mol2.mol is made a named pipe, so a program that opens it to read would block until the
      // time limit.
      if (c.what.starts_with("FIFO") && name == "mol2.mol") {
        ASSERT_EQ(::mkfifo(dir.file(name).c_str(), 0600), 0);
      } else {
        dir.write(name, text);
      }
      inputs.insert(name);
    }
    // A status of -1 is taken as the program still waiting when the 30-second limit ran out.
    const RunResult r = run_in(dir.path(), {CT_SETUP_EXE}, true, 30);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.status, -1) << "the program waited";
    const std::string& stream = c.on_stderr ? r.err : r.out;
    EXPECT_NE(stream.find(c.message), std::string::npos) << r.out << "--\n" << r.err;
    EXPECT_EQ(listing(dir.path()), inputs);
  }
}

// An output named like a link to an input is refused before anything is
// read or written; the input keeps its bytes.
TEST(CtSetupRun, OutputThatIsAnInputThroughALinkIsRefused) {
  // The symbolic link uses a relative target inside the folder; the hard link needs the full path.
  // In both cases SYS.dat itself stays in the listing, and mol2.mol keeps its bytes.
  for (const bool symbolic : {true, false}) {
    SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
    TempDir dir;
    write_golden_study(dir, "pbs");
    const std::string mol2 = read_text(dir.file("mol2.mol"));
    const std::string target = symbolic ? "mol2.mol" : dir.file("mol2.mol");
    ASSERT_EQ(symbolic ? ::symlink(target.c_str(), dir.file("SYS.dat").c_str())
                       : ::link(target.c_str(), dir.file("SYS.dat").c_str()),
              0);
    const RunResult r = run_setup(dir);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find(" Error: the output SYS.dat is the input mol2.mol"), std::string::npos)
        << r.out << r.err;
    EXPECT_EQ(read_text(dir.file("mol2.mol")), mol2);
    EXPECT_EQ(listing(dir.path()), (std::set<std::string>{"config.txt", "mol1.mol", "mol2.mol", "SYS.dat"}));
  }
}

// Lines that no transport program reads are named on standard error, once
// each, and the run goes on.
TEST(CtSetupRun, WarnsAboutLinesNoProgramReads) {
  TempDir dir;
  write_golden_study(dir, "pbs");
  dir.write("config.txt", read_text(dir.file("config.txt")) +
                              "maxtt 40000\n\n# a note\nColour blue\ntemp 300\nefstr 1e6\n");
  const RunResult r = run_setup(dir);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err,
            " Warning: config.txt line 20: \"maxtt\" is no key of any transport program; the "
            "programs that match keys by their first letters take it for maxt\n"
            " Warning: config.txt line 23: \"Colour\" is no key of any transport program; the line "
            "is ignored\n");
  EXPECT_NE(r.out.find("All scripts are generated!"), std::string::npos);
}
