// ct-pairs on small synthetic crystals.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "quask/test_support.hpp"

namespace ts = quask::test_support;

namespace {

// A two-atom molecule along x at the given offset.
std::string mol_file(double x0, double y0 = 0.0) {
  // Two atoms, C at x0 and H one unit further along x, so the centre is at x0 + 0.5. The second
  // atom line separates its values with commas.
  return "molecule\n  written by hand\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n" +
         std::to_string(x0) + " " + std::to_string(y0) + " 0.0 C   0  0\n" +
         std::to_string(x0 + 1.0) + ", " + std::to_string(y0) + ", 0.0, H   0  0\n"
         "  1  2  1  0\nM  END\n";
}

// An orthorhombic 5 x 8 x 9 cell.
const char* const cell = "vector_a 5.0 0.0 0.0\nvector_b 0.0 8.0 0.0\nvector_c 0.0 0.0 9.0\n";

ts::RunResult run(const ts::TempDir& dir) { return ts::run_in(dir.path(), {CT_PAIRS_EXE}, true); }

}  // namespace

// With cutoff 6, only the images at -a and +a (centres 5 apart) are neighbours; b = 8 and c = 9
// exceed it. That gives two pairs.
TEST(Pairs, OneMoleculeWithItsImagesAlongA) {
  ts::TempDir dir("quask-pairs");
  dir.write("config.txt", std::string(cell) + "lat_cutoff 6.0\n");
  dir.write("mol1.mol", mol_file(0.0));
  const ts::RunResult r = run(dir);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out,
            "vector_a      5.0000  0.0000  0.0000\n"
            "vector_b      0.0000  8.0000  0.0000\n"
            "vector_c      0.0000  0.0000  9.0000\n"
            "lat_cutoff    6.0000\n"
            "mol1.mol exist\n"
            "mol number    1\n"
            "atom number of mol1   2\n"
            "test coordinate  0.0000  0.0000\n");
  EXPECT_EQ(dir.read("energy.dat"), "           0\n           0\n");
  const std::vector<std::string> xyz = ts::read_lines(dir.file("neighbor01.xyz"));
  // Count line, blank line, the molecule's 3 lines, then 3 lines for each of the two images.
  ASSERT_EQ(xyz.size(), 11u);
  EXPECT_EQ(xyz[0], "    9");
  EXPECT_EQ(xyz[1], "");
  EXPECT_EQ(xyz[2], "C     0.0000    0.0000    0.0000");
  EXPECT_EQ(xyz[3], "H     1.0000    0.0000    0.0000");
  EXPECT_EQ(xyz[4], "No    0.5000    0.0000    0.0000");
  // The images at -a and +a, each with its centre.
  std::vector<std::string> centres = {xyz[7], xyz[10]};
  std::sort(centres.begin(), centres.end());
  EXPECT_EQ(centres, (std::vector<std::string>{"No    5.5000    0.0000    0.0000",
                                               "No   -4.5000    0.0000    0.0000"}));
}

// Upper-case VECTOR_A is matched, but the line with a leading blank is not echoed. The
// prefix-matched Lat_Cutoff_in_angstrom is echoed cut to 12 characters, and its 0.0 is the cutoff
// that takes effect.
TEST(Pairs, KeysCutoffAndMoleculeNumbering) {
  ts::TempDir dir("quask-pairs");
  dir.write("config.txt",
            "VECTOR_A 5.0 0.0 0.0\n vector_a 1.0 1.0 1.0\nvector_b 0 8 0\nvector_c 0 0 9\n"
            "lat_cutoff 6.0\nLat_Cutoff_in_angstrom 0.0\n");
  dir.write("mol1.mol", mol_file(0.0));
  dir.write("mol2.mol", mol_file(0.0, 4.0));
  dir.write("mol4.mol", "not read\n");
  const ts::RunResult r = run(dir);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<std::string> out = ts::split_lines(r.out);
  EXPECT_EQ(out[0], "VECTOR_A      5.0000  0.0000  0.0000");
  EXPECT_EQ(out[3], "lat_cutoff    6.0000");
  EXPECT_EQ(out[4], "Lat_Cutoff_i  0.0000");
  // mol4.mol is not counted or read, because mol3.mol is missing.
  EXPECT_EQ(out[7], "mol number    2");
  EXPECT_EQ(out[10], "atom number of mol2   2");
  EXPECT_EQ(out[11], "test coordinate  0.0000  0.0000");
  // Cutoff 0: no pairs; each picture holds its molecule and centre.
  EXPECT_EQ(dir.read("energy.dat"), "");
  // Count line, blank line, two atoms and the centre: 5 lines, and a count of 3.
  EXPECT_EQ(ts::read_lines(dir.file("neighbor02.xyz")).size(), 5u);
  EXPECT_EQ(ts::read_lines(dir.file("neighbor02.xyz"))[0], "    3");
  EXPECT_FALSE(dir.exists("neighbor03.xyz"));
}

// Each case starts with an earlier energy.dat, which must be gone after the refusal.
TEST(Pairs, RefusalsWriteNoOutput) {
  struct Case {
    std::string config;  // empty: no config.txt
    bool molecule;
    std::string expect;
  };
  const std::vector<Case> cases = {
      {"", true, "***** CONFIG.TXT NOT FOUND *****"},
      {std::string(cell) + "lat_cutoff 6.0\n", false, "mol number    0\n***** MOL FILE NOT FOUND *****"},
      {std::string(cell), true, "key lat_cutoff is not set"},
      {"vector_a 5.0 0.0\nlat_cutoff 3\n", true, "vector_a needs 3 value(s)"},
      // Lattices that span no cell, or values that overflow.
      {"vector_a 5 0 0\nvector_b 0 0 0\nvector_c 0 0 9\nlat_cutoff 6\n", true,
       "the lattice vector vector_b of config.txt has no length"},
      {"vector_a 5 0 0\nvector_b 10 0 0\nvector_c 0 0 9\nlat_cutoff 6\n", true,
       "vector_a, vector_b and vector_c span no volume"},
      {"vector_a 5 0 0\nvector_b 0 8 0\nvector_c 5 8 0\nlat_cutoff 6\n", true,
       "vector_a, vector_b and vector_c span no volume"},
      {"vector_a 5 0 0\nvector_b 0 8 0\nvector_c 0 0 1e400\nlat_cutoff 6\n", true,
       "the lattice vector vector_c of config.txt holds a number that is not finite"},
  };
  for (const Case& c : cases) {
    ts::TempDir dir("quask-pairs");
    dir.write("energy.dat", "           0\n");  // an earlier run's result
    if (!c.config.empty()) dir.write("config.txt", c.config);
    if (c.molecule) dir.write("mol1.mol", mol_file(0.0));
    const ts::RunResult r = run(dir);
    EXPECT_NE(r.status, 0) << c.expect;
    EXPECT_NE((r.out + r.err).find(c.expect), std::string::npos) << r.out << r.err;
    EXPECT_FALSE(dir.exists("energy.dat")) << c.expect;
    EXPECT_FALSE(dir.exists("neighbor01.xyz")) << c.expect;
  }
}

// An output name that is a link to an input is refused before anything is
// written, and the input keeps its bytes; a molecule file that is a FIFO is
// refused instead of waited on.
TEST(Pairs, OutputLinkedToAnInputAndIrregularInputsAreRefused) {
  struct Case {
    std::string name;
    std::function<void(ts::TempDir&)> spoil;
    std::string expect;
  };
  namespace fs = std::filesystem;
  const std::vector<Case> cases = {
      {"symbolic link", [](ts::TempDir& d) { fs::create_symlink("mol2.mol", d.file("energy.dat")); },
       "the output energy.dat is the input mol2.mol"},
      {"hard link", [](ts::TempDir& d) { fs::create_hard_link(d.file("config.txt"), d.file("neighbor02.xyz")); },
       "the output neighbor02.xyz is the input config.txt"},
      {"fifo", [](ts::TempDir& d) {
         // The FIFO replaces mol2.mol; reading it would wait forever for a writer.
         fs::remove(d.file("mol2.mol"));
         ASSERT_EQ(::mkfifo(d.file("mol2.mol").c_str(), 0600), 0);
       },
       "mol2.mol is not a regular file"},
  };
  for (const Case& c : cases) {
    ts::TempDir dir("quask-pairs");
    const std::string config = std::string(cell) + "lat_cutoff 6.0\n";
    dir.write("config.txt", config);
    dir.write("mol1.mol", mol_file(0.0));
    dir.write("mol2.mol", mol_file(0.0, 4.0));
    c.spoil(dir);
    const ts::RunResult r = ts::run_in(dir.path(), {CT_PAIRS_EXE}, true, 20);
    EXPECT_NE(r.status, 0) << c.name;
    // A status of -1 is taken as the run having waited on the FIFO.
    EXPECT_NE(r.status, -1) << c.name << ": the program waited";
    EXPECT_NE((r.out + r.err).find(c.expect), std::string::npos) << c.name << "\n" << r.out << r.err;
    // config.txt, and mol2.mol when it is still a regular file, must keep their bytes.
    EXPECT_EQ(dir.read("config.txt"), config) << c.name;
    if (c.name != "fifo") {
      EXPECT_EQ(dir.read("mol2.mol"), mol_file(0.0, 4.0)) << c.name;
    }
    EXPECT_FALSE(dir.exists("neighbor01.xyz")) << c.name;
  }
}
