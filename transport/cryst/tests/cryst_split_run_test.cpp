// cryst-split end to end on small hand-made cells.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>

#include "cif_fixture.hpp"
#include "quask/test_support.hpp"

namespace quask::cryst {
namespace {

using test_support::exists;
using test_support::read_lines;
using test_support::read_text;
using test_support::run_in;
using test_support::TempDir;
using testing::cell_lines;
using testing::cif_text;

// An 8 Angstrom cubic P1 cell: N2 cut by the a face (N1 at x = 0.5, N5 at
// x = 7.4, bonded through -a), CH4 around (0.2, 0.2, 0.2) with three of its
// hydrogens across the faces of the corner, and a whole H2O. Fractional
// coordinates are the Cartesian ones divided by 8.
const std::vector<std::string> crystal_rows = {
    "N1  N  0.0625   0.5      0.5",      // (0.5, 4, 4)
    "C2  C  0.025    0.025    0.025",    // (0.2, 0.2, 0.2)
    "H3  H  0.10375  0.10375  0.10375",  // C + (0.63, 0.63, 0.63)
    "O4  O  0.5      0.25     0.75",     // (4, 2, 6)
    "N5  N  0.925    0.5      0.5",      // (7.4, 4, 4) = (-0.6, 4, 4) + a
    "H6  H  0.94625  0.94625  0.10375",  // C + (-0.63, -0.63, 0.63) + a + b
    "H7  H  0.94625  0.10375  0.94625",  // C + (-0.63, 0.63, -0.63) + a + c
    "H8  H  0.6      0.25     0.825",    // O + (0.8, 0, 0.6)
    "H9  H  0.10375  0.94625  0.94625",  // C + (0.63, -0.63, -0.63) + b + c
    "H10 H  0.4      0.25     0.825",    // O + (-0.8, 0, 0.6)
};

// Formats one atom line as the xyz outputs are expected to hold it: two blanks, the symbol
// left-aligned in two columns, then three 16.10f coordinates.
std::string xyz_line(const char* s, double x, double y, double z) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "  %-2s%16.10f%16.10f%16.10f", s, x, y, z);
  return buf;
}

// Formats one atom line of a mol file's atom block: three 10.4f coordinates, the symbol, and ten
// zero fields.
std::string mol_line(const char* s, double x, double y, double z) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%10.4f%10.4f%10.4f %-2s  0  0  0  0  0  0  0  0  0  0", x, y, z, s);
  return buf;
}

// Everything a folder holds, name by name: the bytes of a regular file, the
// target of a link, the kind of anything else.
std::map<std::string, std::string> folder_state(const std::string& dir) {
  namespace fs = std::filesystem;
  // Only the folder's own entries are listed, not the contents of subfolders.
  std::map<std::string, std::string> state;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    // Links are tested first, so a link records only its target and is never followed; a link to
    // /dev/zero or a FIFO is never opened.
    if (e.is_symlink()) {
      state[name] = "link to " + fs::read_symlink(e.path()).string();
    } else if (e.is_regular_file()) {
      state[name] = read_text(e.path().string());
    } else {
      state[name] = e.is_directory() ? "<folder>" : "<other>";
    }
  }
  return state;
}

// Molecules are numbered by their first atom in CIF order (N1, C2, O4), and atoms within a
// molecule keep CIF order; moved atoms are shifted by whole lattice vectors.
TEST(CrystSplit, RebuildsCutMoleculesWholeWithHandWorkedCoordinates) {
  TempDir d;
  d.write("crystal.cif", cif_text("'P1'", cell_lines(8, 8, 8, 90, 90, 90), crystal_rows));
  const auto r = run_in(d.path(), {CRYST_SPLIT_EXE, "crystal.cif"}, true);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string info =
      "QUASK generate 3 mol files\n"
      "Crystal basis vectors (Angstrom)\n"
      "vector_a       8.0000000      0.0000000      0.0000000\n"
      "vector_b       0.0000000      8.0000000      0.0000000\n"
      "vector_c       0.0000000      0.0000000      8.0000000\n";
  // The basis vectors are printed to stdout and written to crystal.inf as the same text.
  EXPECT_EQ(r.out, "Succeed to separate molecule!\nQUASK generate information file: crystal.inf\n" + info);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(d.read("crystal.inf"), info);

  // N5 at x = 7.4 is brought next to N1 by subtracting a, giving -0.6.
  EXPECT_EQ(read_lines(d.file("mol1.xyz")),
            (std::vector<std::string>{"   2", " title", xyz_line("N", 0.5, 4, 4),
                                      xyz_line("N", -0.6, 4, 4)}));
  // Worked example: H6 at fraction 0.94625 is 7.57 Angstrom, and 7.57 - 8 = -0.43, which is C's
  // 0.2 minus 0.63.
  EXPECT_EQ(read_lines(d.file("mol2.xyz")),
            (std::vector<std::string>{"   5", " title", xyz_line("C", 0.2, 0.2, 0.2),
                                      xyz_line("H", 0.83, 0.83, 0.83),
                                      xyz_line("H", -0.43, -0.43, 0.83),
                                      xyz_line("H", -0.43, 0.83, -0.43),
                                      xyz_line("H", 0.83, -0.43, -0.43)}));
  EXPECT_EQ(read_lines(d.file("mol3.xyz")),
            (std::vector<std::string>{"   3", " title", xyz_line("O", 4, 2, 6),
                                      xyz_line("H", 4.8, 2, 6.6), xyz_line("H", 3.2, 2, 6.6)}));
  const std::vector<std::string> mol2 = read_lines(d.file("mol2.mol"));
  // Three header lines, the counts line at index 3, five atom lines at 4 to 8 and M  END at 9; the
  // counts line gives no bonds.
  ASSERT_EQ(mol2.size(), 10u);
  EXPECT_EQ(mol2[3], "  5  0  0  0  0  0  0  0  0  0999 V2000");
  // Index 6 is the third atom, H6, after its move across the a and b faces.
  EXPECT_EQ(mol2[6], mol_line("H", -0.43, -0.43, 0.83));
  EXPECT_EQ(mol2[9], "M  END");
  const std::vector<std::string> gjf = read_lines(d.file("mol1.gjf"));
  EXPECT_EQ(gjf[0], "%chk=mol1.chk");
  EXPECT_EQ(gjf[5], "mol1");
  // Index 9 holds mol1's second atom, already moved to x = -0.6.
  EXPECT_EQ(gjf[9], " N       -0.60000000       4.00000000       4.00000000");

  // The old cell in CIF order; the new one molecule by molecule, its moved
  // atoms outside [0, 1).
  const std::vector<std::string> old_xyz = read_lines(d.file("cell-old.xyz"));
  // Two header lines and ten atoms; index 6 is the fifth CIF atom, N5, still at 7.4 in the old
  // cell.
  ASSERT_EQ(old_xyz.size(), 12u);
  EXPECT_EQ(old_xyz[6], xyz_line("N", 7.4, 4, 4));
  const std::vector<std::string> new_xyz = read_lines(d.file("cell-new.xyz"));
  ASSERT_EQ(new_xyz.size(), 12u);
  // Index 3 is the second atom of the new order, mol1's moved N; index 11 is the last atom, mol3's
  // second H at 3.2.
  EXPECT_EQ(new_xyz[3], xyz_line("N", -0.6, 4, 4));
  EXPECT_EQ(new_xyz[11], xyz_line("H", 3.2, 2, 6.6));
  const std::vector<std::string> old_cif = read_lines(d.file("cell-old.cif"));
  const std::vector<std::string> new_cif = read_lines(d.file("cell-new.cif"));
  // Both CIF outputs have ten rows at indices 24 to 33, so index 28 is the fifth row.
  ASSERT_EQ(old_cif.size(), 34u);
  ASSERT_EQ(new_cif.size(), 34u);
  EXPECT_EQ(old_cif[28], "N5     N     0.92500   0.50000   0.50000   0.00000  Uiso   1.00");
  // New rows are relabelled by their new position, so N5 becomes N2; -0.075 is -0.6 / 8.
  EXPECT_EQ(new_cif[25], "N2     N    -0.07500   0.50000   0.50000   0.00000  Uiso   1.00");
  // The fifth atom of the new order is H6, relabelled H5, with fraction 0.94625 - 1 = -0.05375.
  EXPECT_EQ(new_cif[28], "H5     H    -0.05375  -0.05375   0.10375   0.00000  Uiso   1.00");
  EXPECT_TRUE(exists(d.file("cell-new.gjf")));
  EXPECT_TRUE(exists(d.file("cell-old.mol")));

  // A second run of the same cell reads the rebuilt cell as a valid P1 CIF
  // and finds the same molecules.
  const auto again = run_in(d.path(), {CRYST_SPLIT_EXE, "cell-new.cif"}, true);
  EXPECT_NE(again.status, 0);  // it would be replaced by its own output
  EXPECT_NE(again.out.find("Error: the output cell-new.cif is the input cell-new.cif"),
            std::string::npos);
  // A copy under another name is no longer an output of the run, so it is read, and its
  // coordinates outside [0, 1) are accepted.
  d.write("rebuilt.cif", d.read("cell-new.cif"));
  const auto third = run_in(d.path(), {CRYST_SPLIT_EXE, "rebuilt.cif"}, true);
  EXPECT_EQ(third.status, 0) << third.out;
  EXPECT_NE(third.out.find("QUASK generate 3 mol files"), std::string::npos);
}

TEST(CrystSplit, MonoclinicCellVectorLines) {
  TempDir d;
  // An unquoted P1 is accepted as well as 'P1'.
  d.write("m.cif", cif_text("P1", cell_lines(5, 6, 7, 90, 100, 90), {"C1 C 0.5 0.5 0.5"}));
  const auto r = run_in(d.path(), {CRYST_SPLIT_EXE, "m.cif"}, true);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // c = (7 cos 100, 0, 7 sin 100) = (-1.2155372, 0, 6.8936543).
  EXPECT_EQ(d.read("crystal.inf"),
            "QUASK generate 1 mol files\n"
            "Crystal basis vectors (Angstrom)\n"
            "vector_a       5.0000000      0.0000000      0.0000000\n"
            "vector_b       0.0000000      6.0000000      0.0000000\n"
            "vector_c      -1.2155372      0.0000000      6.8936543\n");
}

// Every case must exit with status 1, print exactly its message to stdout, and create neither
// cell-old.xyz nor crystal.inf.
TEST(CrystSplit, RefusalsLeaveTheFolderUnchanged) {
  struct Case {
    const char* name;
    std::string cif;
    std::vector<std::string> args;
    const char* message;
  };
  const std::string cell = cell_lines(10, 10, 10, 90, 90, 90);
  // 'P 1' is refused although the reader returns "P 1", so the space group must be exactly P1; Sg
  // is a known element without a covalent radius, while Qq is no element.
  const std::vector<Case> cases = {
      {"space group with a blank", cif_text("'P 1'", cell, {"C1 C 0 0 0"}), {"x.cif"},
       "The symmetry of crystall is not P1,\nStop\n"},
      {"P-1", cif_text("P-1", cell, {"C1 C 0 0 0"}), {"x.cif"},
       "The symmetry of crystall is not P1,\nStop\n"},
      {"unknown element", cif_text("P1", cell, {"C1 C 0 0 0", "Q2 Qq 0.5 0.5 0.5"}), {"x.cif"},
       "Error: unknown element symbol Qq of atom 2 (Q2) in x.cif, stop!\n"},
      {"no radius", cif_text("P1", cell, {"Sg1 Sg 0 0 0"}), {"x.cif"},
       "Error: no covalent radius for element Sg of atom 1 (Sg1) in x.cif, stop!\n"},
      {"missing file", "", {"none.cif"}, "Error: cannot open the CIF file none.cif, stop!\n"},
      {"no argument", "", {}, "Error: no CIF file given.\nUsage: cryst-split.exe crystal.cif\n"},
  };
  for (const Case& c : cases) {
    // Each case runs in a new folder so no output of one case can hide another's.
    TempDir d;
    if (!c.cif.empty()) d.write("x.cif", c.cif);
    std::vector<std::string> argv = {CRYST_SPLIT_EXE};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto r = run_in(d.path(), argv, true);
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.out, c.message) << c.name;
    EXPECT_FALSE(exists(d.file("cell-old.xyz"))) << c.name;
    EXPECT_FALSE(exists(d.file("crystal.inf"))) << c.name;
  }
}

// A site listed twice (at x = 0 and again at x = 1, a repeated row, or two
// atoms 0.05 Angstrom apart across a face) is refused naming both atom rows,
// and nothing is written; 0.15 Angstrom apart the atoms are two atoms.
TEST(CrystSplit, AtomsAtTheSamePlaceAreRefused) {
  const std::string cell = cell_lines(10, 10, 10, 90, 90, 90);
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    std::string refusal;  // empty: accepted
  };
  const std::vector<Case> cases = {
      {"x = 0 and x = 1", {"O1 O 0.3 0.3 0.3", "Ar1 Ar 0 0.5 0.5", "Ar2 Ar 1 0.5 0.5"},
       "atoms 2 and 3 of the CIF file x.cif (atom rows on lines 19 and 20, labels Ar1 and Ar2) "
       "are 0.0000 Angstrom apart"},
      {"a repeated row", {"C1 C 0.1 0.2 0.3", "O2 O 0.5 0.5 0.5", "C1 C 0.1 0.2 0.3"},
       "atoms 1 and 3 of the CIF file x.cif (atom rows on lines 18 and 20, labels C1 and C1) "
       "are 0.0000 Angstrom apart"},
      {"0.05 apart across the c face", {"Ar1 Ar 0.5 0.5 0.9975", "Ar2 Ar 0.5 0.5 0.0025"},
       "atoms 1 and 2 of the CIF file x.cif (atom rows on lines 18 and 19, labels Ar1 and Ar2) "
       "are 0.0500 Angstrom apart"},
      {"0.15 apart across the c face", {"Ar1 Ar 0.5 0.5 0.9925", "Ar2 Ar 0.5 0.5 0.0075"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir d;
    d.write("x.cif", cif_text("P1", cell, c.rows));
    const auto r = run_in(d.path(), {CRYST_SPLIT_EXE, "x.cif"}, true);
    if (c.refusal.empty()) {
      EXPECT_EQ(r.status, 0) << r.out;
      // Accepted: cell-old.xyz holds two header lines and the two atoms.
      EXPECT_EQ(read_lines(d.file("cell-old.xyz")).size(), 4u);
      continue;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Error: " + c.refusal +
                         ", lattice images included: one site listed twice (atoms closer than 0.1 "
                         "Angstrom are refused), stop!\n");
    // Only x.cif is left: a refused run writes no file at all.
    EXPECT_EQ(folder_state(d.path()).size(), 1u);
  }
}

TEST(CrystSplit, TenMoleculesThenFewerRemovesTheEarlierMoleculeFiles) {
  TempDir d;
  // Ten separate argon atoms: mol1 ... mol10 without leading zeros.
  std::vector<std::string> rows;
  // The z fractions are 0.05, 0.15, ..., 0.95 in a 100 Angstrom cell, so the atoms are 10 Angstrom
  // apart and each is its own molecule.
  for (int i = 0; i < 10; ++i) rows.push_back("Ar" + std::to_string(i + 1) + " Ar 0.05 0.05 0." + std::to_string(i) + "5");
  d.write("ten.cif", cif_text("P1", cell_lines(100, 100, 100, 90, 90, 90), rows));
  auto r = run_in(d.path(), {CRYST_SPLIT_EXE, "ten.cif"}, true);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(exists(d.file("mol10.mol")));
  EXPECT_FALSE(exists(d.file("mol01.mol")));
  EXPECT_EQ(r.err, "");

  // A later run with fewer molecules leaves none of the earlier ones and
  // says so; files only named alike stay.
  d.write("mol07.mol", "mine\n");
  d.write("mol2.txt", "mine\n");
  // The two atoms are about 8.66 Angstrom apart (half the body diagonal of a 10 Angstrom cube), so
  // they form two molecules and mol3 to mol10 are stale.
  d.write("one.cif", cif_text("P1", cell_lines(10, 10, 10, 90, 90, 90), {"C1 C 0 0 0", "C2 C 0.5 0.5 0.5"}));
  r = run_in(d.path(), {CRYST_SPLIT_EXE, "one.cif"}, true);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_TRUE(exists(d.file("mol2.xyz")));
  for (int i = 3; i <= 10; ++i) {
    for (const char* ext : {".xyz", ".gjf", ".mol"}) {
      EXPECT_FALSE(exists(d.file("mol" + std::to_string(i) + ext))) << i << ext;
    }
  }
  // The removed files are listed in numeric order of the molecule and, within one, by extension;
  // mol10.xyz closes the line.
  EXPECT_NE(r.out.find("QUASK removed the molecule files of an earlier run beyond this crystal's 2 "
                       "molecules: mol3.gjf mol3.mol mol3.xyz mol4.gjf"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("mol10.xyz\n"), std::string::npos);
  EXPECT_EQ(d.read("mol07.mol"), "mine\n");
  EXPECT_EQ(d.read("mol2.txt"), "mine\n");
}

// Atom loops that CIF allows: blank and comment lines among the rows and
// further tags after the occupancy tag; every atom is read.
TEST(CrystSplit, AtomLoopWithBlankLinesCommentsAndFurtherTags) {
  const std::string cell = cell_lines(8, 8, 8, 90, 90, 90);
  // This head has no U_iso or adp_type tags, so each row gets only an occupancy column.
  std::string head = "data_x\n_symmetry_space_group_name_H-M 'P1'\n" + cell +
                     "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                     "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n";
  std::string blank, tags;
  for (std::size_t i = 0; i < crystal_rows.size(); ++i) {
    // Blank lines follow rows 2, 5 and 8, and a comment follows row 7.
    blank += crystal_rows[i] + " 1.0\n" + (i % 3 == 1 ? "\n" : "") + (i == 6 ? "# rest\n" : "");
  }
  // A further tag and a blank line come before the rows, which gain an extra column for it.
  tags = "_atom_site_calc_flag\n\n";
  for (const std::string& row : crystal_rows) tags += row + " 1.0 d\n";
  for (const std::string& loop : {blank, tags}) {
    TempDir d;
    // A second loop follows; its row N1 must not be taken as an atom.
    d.write("c.cif", head + loop + "\nloop_\n_geom_bond_atom_site_label_1\nN1\n");
    const auto r = run_in(d.path(), {CRYST_SPLIT_EXE, "c.cif"}, true);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("QUASK generate 3 mol files"), std::string::npos) << r.out;
    // Two header lines plus all ten atoms.
    EXPECT_EQ(read_lines(d.file("cell-old.xyz")).size(), 12u);
  }
}

// A run that stops, whatever stops it, leaves the results of the earlier
// good run as they were, byte for byte, and no work file: the CIF cannot
// be read or is refused, an output would be the input, or an output cannot
// be put in place. Each failing CIF differs from the earlier one, so a
// file replaced by mistake would show.
TEST(CrystSplit, AFailedRunLeavesTheEarlierResultsByteForByte) {
  const std::string cif = cif_text("P1", cell_lines(8, 8, 8, 90, 90, 90), crystal_rows);
  const std::string cell8 = cell_lines(8, 8, 8, 90, 90, 90);
  // One molecule, valid: fails only through its outputs.
  const std::string one = cif_text("P1", cell8, {"C1 C 0.5 0.5 0.5"});
  // Builds a setup that only writes the given text as x.cif.
  auto put = [](const std::string& text) { return [text](TempDir& d) { d.write("x.cif", text); }; };
  struct Case {
    const char* what;
    std::function<void(TempDir&)> setup;
    std::string message;
  };
  // Messages starting with a blank, and those after "Succeed to separate molecule!", are printed
  // as they stand; each one is compared exactly.
  const std::vector<Case> cases = {
      {"space group not P1", put(cif_text("'P 1'", cell8, {"C1 C 0.5 0.5 0.5"})),
       "The symmetry of crystall is not P1,\nStop"},
      {"misspelt file name", [](TempDir&) {}, "Error: cannot open the CIF file x.cif, stop!"},
      {"unreadable atom row", put(cif_text("P1", cell8, {"C1 C 0.5 0.5 0.5", "C2 C 0.1 abc 0.2"})),
       "Error: line 19 of the CIF file x.cif (atom row 2) cannot be read (label, type symbol and "
       "three fractional coordinates expected): C2 C 0.1 abc 0.2   0.05000  Uiso   1.00, stop!"},
      {"duplicate site", put(cif_text("P1", cell8, {"C1 C 0.5 0.5 0.5", "C2 C 0.5 0.5 0.5"})),
       "Error: atoms 1 and 2 of the CIF file x.cif (atom rows on lines 18 and 19, labels C1 and C2) "
       "are 0.0000 Angstrom apart, lattice images included: one site listed twice (atoms closer "
       "than 0.1 Angstrom are refused), stop!"},
      {"unknown element", put(cif_text("P1", cell8, {"Q1 Qq 0.5 0.5 0.5"})),
       "Error: unknown element symbol Qq of atom 1 (Q1) in x.cif, stop!"},
      {"FIFO as the CIF", [](TempDir& d) { ::mkfifo(d.file("x.cif").c_str(), 0600); },
       " Error: the CIF file x.cif is not a regular file"},
      {"link to /dev/zero as the CIF", [](TempDir& d) { ::symlink("/dev/zero", d.file("x.cif").c_str()); },
       " Error: the CIF file x.cif is not a regular file"},
      {"folder as the CIF", [](TempDir& d) { ::mkdir(d.file("x.cif").c_str(), 0700); },
       " Error: the CIF file x.cif is not a regular file"},
      {"output cell-old.cif a link to the CIF",
       [&](TempDir& d) {
         // Each setup removes the earlier output before placing its link or folder, so the earlier
         // results are the baseline.
         d.write("x.cif", one);
         ::unlink(d.file("cell-old.cif").c_str());
         ::symlink("x.cif", d.file("cell-old.cif").c_str());
       },
       " Error: the output cell-old.cif is the input x.cif; give the output another name"},
      {"output mol2.gjf a hard link to the CIF",
       [&](TempDir& d) {
         // A hard link has no link to detect by name, so the output must be found to be the same
         // file as the input.
         d.write("x.cif", one);
         ::unlink(d.file("mol2.gjf").c_str());
         ::link(d.file("x.cif").c_str(), d.file("mol2.gjf").c_str());
       },
       " Error: the output mol2.gjf is the input x.cif; give the output another name"},
      {"no atom rows", put(cif_text("P1", cell8, {}, "\n# none\n")),
       "Error: the atom loop of the CIF file x.cif (tag _atom_site_occupancy on line 17) has no atom rows, stop!"},
      {"NaN coordinate", put(cif_text("P1", cell8, {"C1 C 0.1 nan 0.2"})),
       "Error: line 18 of the CIF file x.cif holds a coordinate that is not finite: C1 C 0.1 nan 0.2   "
       "0.05000  Uiso   1.00, stop!"},
      {"fractional coordinate beyond the Cartesian range", put(cif_text("P1", cell8, {"C1 C 0.1 1e308 0.2"})),
       "Error: the fractional coordinates of the CIF file x.cif give Cartesian positions that are not "
       "finite numbers, stop!"},
      {"flat cell", put(cif_text("P1", cell_lines(8, 8, 8, 90, 90, 180), {"C1 C 0.1 0.1 0.2"})),
       "Error: the cell constants of the CIF file x.cif give lattice vectors that span no volume, stop!"},
      {"a folder in the way of a cell file",
       [&](TempDir& d) {
         // The separation succeeds and only the output step fails, yet no earlier output may be
         // changed.
         d.write("x.cif", one);
         ::unlink(d.file("cell-new.mol").c_str());
         ::mkdir(d.file("cell-new.mol").c_str(), 0700);
       },
       "Succeed to separate molecule!\n"
       " Error: cannot create the file cell-new.mol (a folder of that name is in the way)"},
      {"a folder in the way of an earlier molecule file beyond the count",
       [&](TempDir& d) {
         // One molecule means mol2 and mol3 files must go; the folder blocks mol3.xyz, and mol2's
         // files must still be there afterwards.
         d.write("x.cif", one);
         ::unlink(d.file("mol3.xyz").c_str());
         ::mkdir(d.file("mol3.xyz").c_str(), 0700);
       },
       "Succeed to separate molecule!\n"
       " Error: cannot remove the earlier output mol3.xyz (a folder of that name)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir d;
    // The results of an earlier run, three molecules.
    d.write("earlier.cif", cif);
    ASSERT_EQ(run_in(d.path(), {CRYST_SPLIT_EXE, "earlier.cif"}, true).status, 0);
    ::unlink(d.file("earlier.cif").c_str());
    c.setup(d);
    const auto before = folder_state(d.path());
    // Confirms the earlier run left results for the failing run to leave alone.
    ASSERT_EQ(before.count("mol3.mol"), 1u);
    const auto r = run_in(d.path(), {CRYST_SPLIT_EXE, "x.cif"}, true, 20);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.message + "\n");
    EXPECT_EQ(folder_state(d.path()), before);
  }
}

}  // namespace
}  // namespace quask::cryst
