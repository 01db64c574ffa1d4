// Layouts of the xyz, Gaussian input, mol and CIF writers.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "cell.hpp"
#include "quask/test_support.hpp"
#include "structure_writers.hpp"

namespace quask::cryst {
namespace {

using test_support::ScratchDir;
using test_support::read_lines;
using test_support::read_text;

// Symbols have two characters; the expected files show the trailing blank of C dropped.
const std::vector<std::string> sym = {"C ", "Cl"};
// Two atoms with x, y, z each; y = 1234.5 fills its field, so the expected xyz and mol rows keep
// only a single blank before it.
const std::vector<double> xyz = {1.25, -0.5, 12.0, 0.0, 1234.5, -3.125};

TEST(Writers, XyzGaussianAndMolLayouts) {
  ScratchDir d;
  write_xyz("m.xyz", sym, xyz);
  EXPECT_EQ(read_text("m.xyz"),
            "   2\n"
            " title\n"
            "  C     1.2500000000   -0.5000000000   12.0000000000\n"
            "  Cl    0.0000000000 1234.5000000000   -3.1250000000\n");
  // The checkpoint name and the title line come from the file name with its extension dropped,
  // here mol3.
  write_gjf("mol3.gjf", sym, xyz);
  EXPECT_EQ(read_text("mol3.gjf"),
            "%chk=mol3.chk\n%mem=1GB\n%nprocs=1\n"
            "#p opt cam-b3lyp/6-31g(d,p)/auto scrf=(pcm,solvent=Toluene) EmpiricalDispersion=GD3BJ\n"
            "\nmol3\n\n0 1\n"
            " C        1.25000000      -0.50000000      12.00000000\n"
            " Cl       0.00000000    1234.50000000      -3.12500000\n"
            "\n");
  write_mol("m.mol", sym, xyz);
  EXPECT_EQ(read_text("m.mol"),
            "Molecule\nCreated by QUASK\n\n"
            "  2  0  0  0  0  0  0  0  0  0999 V2000\n"
            "    1.2500   -0.5000   12.0000 C   0  0  0  0  0  0  0  0  0  0\n"
            "    0.0000 1234.5000   -3.1250 Cl  0  0  0  0  0  0  0  0  0  0\n"
            "M  END\n");
}

TEST(Writers, NoAtomsAndOverflowingCount) {
  ScratchDir d;
  write_xyz("e.xyz", {}, {});
  EXPECT_EQ(read_text("e.xyz"), "   0\n title\n");
  std::filesystem::create_directory("sub");
  // A directory part is dropped too: the checkpoint is e.chk and the title is e.
  write_gjf("sub/e.gjf", {}, {});
  EXPECT_EQ(read_lines("sub/e.gjf"),
            (std::vector<std::string>{
                "%chk=e.chk", "%mem=1GB", "%nprocs=1",
                "#p opt cam-b3lyp/6-31g(d,p)/auto scrf=(pcm,solvent=Toluene) EmpiricalDispersion=GD3BJ",
                "", "e", "", "0 1", ""}));
  write_mol("e.mol", {}, {});
  // Row 3 is the counts line of the mol header.
  EXPECT_EQ(read_lines("e.mol")[3], "  0  0  0  0  0  0  0  0  0  0999 V2000");
  // A thousand atoms do not fit the three-column count field, so the expected line starts with
  // three asterisks.
  std::vector<std::string> many(1000, "H ");
  std::vector<double> x(3000, 0.0);
  write_mol("big.mol", many, x);
  EXPECT_EQ(read_lines("big.mol")[3].substr(0, 6), "***  0");
}

TEST(Writers, CifHeaderCellAndAtomRows) {
  ScratchDir d;
  // An edge of 1000 is too wide for the cell-length field and shows as eight asterisks below; atom
  // 1 at z = 500 gives fraction 0.5.
  const Mat3 aa = lattice_constants_to_a({10, 20, 1000, 90, 90, 90});
  // Atom 1 at fractional (0.1, 0.25, 0.5); atom 2 moved out of the cell.
  std::vector<double> cart = {1.0, 5.0, 500.0, -1.0, 30.0, 0.0};
  std::vector<std::string> s = {"C ", "H "};
  // The trailing blanks of the method name are dropped in the _audit_creation_method line.
  write_cif_new("c.cif", s, cart, aa, "CARTESIAN", "QUASK  ");
  // The expected date is the local date when the test runs, formatted as year-month-day.
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char date[16];
  std::strftime(date, sizeof date, "%Y-%m-%d", &tm);
  // Atom 2 at (-1, 30, 0) over edges 10, 20 and 1000 gives (-0.1, 1.5, 0), written unwrapped; each
  // label joins the symbol to the 1-based atom number.
  const std::vector<std::string> want = {
      "data_new",
      std::string("_audit_creation_date              ") + date,
      "_audit_creation_method            'QUASK'",
      "_symmetry_space_group_name_H-M    'P1'",
      "_symmetry_Int_Tables_number       1",
      "_symmetry_cell_setting            triclinic",
      "loop_",
      "_symmetry_equiv_pos_as_xyz",
      "  x,y,z",
      std::string("_cell_length_a") + std::string(20, ' ') + "10.0000",
      std::string("_cell_length_b") + std::string(20, ' ') + "20.0000",
      std::string("_cell_length_c") + std::string(20, ' ') + "********",
      std::string("_cell_angle_alpha") + std::string(17, ' ') + "90.0000",
      std::string("_cell_angle_beta") + std::string(18, ' ') + "90.0000",
      std::string("_cell_angle_gamma") + std::string(17, ' ') + "90.0000",
      "loop_",
      "_atom_site_label",
      "_atom_site_type_symbol",
      "_atom_site_fract_x",
      "_atom_site_fract_y",
      "_atom_site_fract_z",
      "_atom_site_U_iso_or_equiv",
      "_atom_site_adp_type",
      "_atom_site_occupancy",
      "C1     C     0.10000   0.25000   0.50000   0.00000  Uiso   1.00",
      "H2     H    -0.10000   1.50000   0.00000   0.00000  Uiso   1.00"};
  EXPECT_EQ(read_lines("c.cif"), want);
  // Fractional input is written unchanged; only the exact word counts.
  write_cif_new("f.cif", s, {0.1, 0.2, 0.3, 2, 2, 2}, aa, "CRYSTAL", "QUASK");
  // Row 24 is the first atom row, after the 24 header lines.
  EXPECT_EQ(read_lines("f.cif")[24], "C1     C     0.10000   0.20000   0.30000   0.00000  Uiso   1.00");
  // The lower-case word is treated as Cartesian: (1, 2, 3) over (10, 20, 1000) gives (0.1, 0.1,
  // 0.003).
  write_cif_new("g.cif", s, {1, 2, 3, 2, 2, 2}, aa, "crystal", "QUASK");
  EXPECT_EQ(read_lines("g.cif")[24], "C1     C     0.10000   0.10000   0.00300   0.00000  Uiso   1.00");
}

}  // namespace
}  // namespace quask::cryst
