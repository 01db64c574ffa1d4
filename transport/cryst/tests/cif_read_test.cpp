// Reading the atom count, space group, cell constants and atom rows of a CIF.
#include <gtest/gtest.h>

#include "cif_fixture.hpp"
#include "cif_read.hpp"
#include "quask/errors.hpp"
#include "quask/fatal_message.hpp"
#include "quask/test_support.hpp"

namespace quask::cryst {
namespace {

using test_support::TempDir;
using testing::cell_lines;
using testing::cif_text;

const std::vector<std::string> two_rows = {"C1 C 0.1 0.2 0.3", "H2 H 0.4 0.5 0.6"};

using quask::test_support::fatal_message;

// The atom loop as CIF defines it: further tags first, then rows up to a
// new loop, tag or block or the end of the file; blank and comment lines
// anywhere in it are passed over.
TEST(CifAtomCount, RowsRunToTheEndOfTheLoopPastBlankAndCommentLines) {
  // Each tail comes right after the two rows and must end the loop or be passed over: nothing,
  // blank lines, a new loop (indented too), a tag, a new data block, a save frame, a comment or a
  // whitespace-only line.
  TempDir d;
  const std::string cell = cell_lines(10, 10, 10, 90, 90, 90);
  for (const char* tail : {"", "\n\n", "loop_\n_x\n", "  loop_\n", "_geom_bond 1\n",
                           "data_next\n", "save_frame\n", "#end\n", "   \n"}) {
    d.write("a.cif", cif_text("'P1'", cell, two_rows, tail));
    EXPECT_EQ(qm_cif_natom(d.file("a.cif")), 2) << "tail " << tail;
  }
  struct Case {
    const char* what;
    const char* loop;  // after the line of the occupancy tag
    std::vector<long> lines;
  };
  const std::vector<Case> cases = {
      {"blank line between rows", "C1 C 0.1 0.2 0.3\n\nH2 H 0.4 0.5 0.6\nH3 H 0.7 0.8 0.9\n", {17, 19, 20}},
      {"comment between rows", "C1 C 0.1 0.2 0.3\n# the hydrogens\nH2 H 0.4 0.5 0.6\n", {17, 19}},
      {"blank line before the rows", "\n  \nC1 C 0.1 0.2 0.3\n", {19}},
      {"tags after the occupancy tag",
       "_atom_site_calc_flag\n# rows\n_atom_site_refinement_flags\n\nC1 C 0.1 0.2 0.3 1 d .\n"
       "H2 H 0.4 0.5 0.6 1 d .\n_geom_bond_distance_min 1.1\nX9 X 0 0 0\n",
       {21, 22}},
  };
  for (const Case& c : cases) {
    d.write("b.cif", "data_x\n" + cell +
                         "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                         "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n"
                         "_atom_site_adp_type\n_atom_site_occupancy\n" + c.loop);
    std::vector<long> lines;
    for (const AtomRow& r : atom_rows(d.file("b.cif"))) lines.push_back(r.line);
    EXPECT_EQ(lines, c.lines) << c.what;
    // The count passed is the number of rows atom_rows found; x is flat, three values per atom, so
    // x[2] is the z of C1.
    const CifAtoms a = qm_cif_info(d.file("b.cif"), static_cast<int>(c.lines.size()));
    EXPECT_EQ(a.label[0], "C1") << c.what;
    EXPECT_EQ(a.x[2], 0.3) << c.what;
  }
}

// One file covers the parsers at once: uncertainties in cell values, comma separators, a quoted
// type symbol, coordinates such as .2 and 3E-1, and CRLF line ends.
TEST(CifRead, ValuesRowsSeparatorsQuotesUncertaintiesAndLineEnds) {
  TempDir d;
  std::string text = cif_text("'P1'",
                              "_cell_length_a 10.5\n_cell_length_b 11\n_cell_length_c 10.123(4)\n"
                              "_cell_angle_alpha 90\n_cell_angle_beta 100.25(12)\n"
                              "_cell_angle_gamma 90.0\n",
                              {"C1 C 0.1 0.2 0.3", "Cl2,Cl1-,0.25(3),0.5,0.75", "N3 'N' 0.1(1) .2 3E-1"});
  // Each LF becomes CRLF, so every tag, value and row must still be read with a trailing carriage
  // return.
  std::string crlf;
  for (char c : text) crlf += (c == '\n') ? std::string("\r\n") : std::string(1, c);
  d.write("a.cif", crlf);
  const std::string f = d.file("a.cif");
  ASSERT_EQ(qm_cif_natom(f), 3);
  EXPECT_EQ(qm_cif_symm(f), "P1");
  const CifAtoms a = qm_cif_info(f, 3);
  // Cell values are compared exactly, so 10.123(4) must give the same double as the literal
  // 10.123.
  const CellConstants want{10.5, 11.0, 10.123, 90.0, 100.25, 90.0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(a.latt[i], want[i]) << i;
  // The expected symbols are two characters: quotes are removed and short symbols padded, so 'N'
  // gives "N ", and Cl1- gives "Cl".
  EXPECT_EQ(a.symbol, (std::vector<std::string>{"C ", "Cl", "N "}));
  EXPECT_EQ(a.label[1], "Cl2");
  EXPECT_EQ(a.x, (std::vector<double>{0.1, 0.2, 0.3, 0.25, 0.5, 0.75, 0.1, 0.2, 0.3}));
}

// The space-group value keeps its case and inner blanks and loses only its quotes.
TEST(CifSymm, SecondFieldWithQuotesRemoved) {
  TempDir d;
  struct Case { const char* value; const char* want; };
  for (const Case& c : {Case{"'P1'", "P1"}, Case{"P1", "P1"}, Case{"'P 1'", "P 1"},
                        Case{"'P -1'", "P -1"}, Case{"p1", "p1"}}) {
    d.write("a.cif", cif_text(c.value, cell_lines(5, 5, 5, 90, 90, 90), two_rows));
    EXPECT_EQ(qm_cif_symm(d.file("a.cif")), c.want);
  }
}

TEST(CifRead, FailuresStopWithAMessage) {
  TempDir d;
  const std::string cell = cell_lines(10, 10, 10, 90, 90, 90);
  // A file that was never written must stop with the open failure, not with a missing tag.
  EXPECT_NE(fatal_message([&] { qm_cif_natom(d.file("none.cif")); }).find("cannot open the CIF file"),
            std::string::npos);
  // The angle alpha given before the length c is searched after it: missing.
  d.write("order.cif", cif_text("'P1'",
                                "_cell_length_a 5\n_cell_length_b 5\n_cell_angle_alpha 90\n"
                                "_cell_length_c 5\n_cell_angle_beta 90\n_cell_angle_gamma 90\n",
                                two_rows));
  EXPECT_NE(fatal_message([&] { qm_cif_info(d.file("order.cif"), 2); }).find("_cell_angle_alpha is missing"),
            std::string::npos);
  // No data line and no space-group tag; the message only has to name the tag.
  d.write("nogroup.cif", "_cell_length_a 5\n");
  EXPECT_NE(fatal_message([&] { qm_cif_symm(d.file("nogroup.cif")); }).find("_symmetry_space_group"),
            std::string::npos);
  // The loop lacks the occupancy tag that marks where the rows begin, and the atom count stops
  // there.
  d.write("noocc.cif", "data_x\n" + cell + "loop_\n_atom_site_label\nC1 C 0 0 0\n");
  EXPECT_NE(fatal_message([&] { qm_cif_natom(d.file("noocc.cif")); }).find("_atom_site_occupancy"),
            std::string::npos);
  // A '?' line for a comes before the full cell lines; it is the one read, so it fails even though
  // a good value follows.
  d.write("badcell.cif", cif_text("'P1'", "_cell_length_a ?\n" + cell, two_rows));
  EXPECT_NE(fatal_message([&] { qm_cif_info(d.file("badcell.cif"), 2); }).find("the value of _cell_length_a in"),
            std::string::npos);
  // Row 1 has x in place of z; the message gives both the file line (18) and the row number.
  d.write("row.cif", cif_text("'P1'", cell, {"C1 C 0.1 0.2 x", "H2 H 0.4"}));
  EXPECT_NE(fatal_message([&] { qm_cif_info(d.file("row.cif"), 2); })
                .find("line 18 of the CIF file " + d.file("row.cif") + " (atom row 1) cannot be read"),
            std::string::npos);
  d.write("short.cif", "data_x\n" + cell +
                           "loop_\n_atom_site_label\n_atom_site_occupancy\nH2 H 0.4\n");
  EXPECT_NE(fatal_message([&] { qm_cif_info(d.file("short.cif"), 1); }).find("line 11 of"),
            std::string::npos);
  // No rows: nothing after the tag, or only blank lines, comments and a
  // new loop.
  for (const std::string& tail : {std::string(), std::string("\n# none\n\nloop_\n_x\n1\n")}) {
    d.write("none.cif", cif_text("'P1'", cell, {}, tail));
    EXPECT_EQ(fatal_message([&] { qm_cif_natom(d.file("none.cif")); }),
              "Error: the atom loop of the CIF file " + d.file("none.cif") +
                  " (tag _atom_site_occupancy on line 17) has no atom rows, stop!");
  }
  // Numbers that are not finite, cell lengths that are not positive.
  d.write("nan.cif", cif_text("'P1'", cell, {"C1 C 0.1 0.2 0.3", "H2 H 0.4 NaN 0.6"}));
  EXPECT_NE(fatal_message([&] { qm_cif_info(d.file("nan.cif"), 2); })
                .find("line 19 of the CIF file " + d.file("nan.cif") + " holds a coordinate that is not finite"),
            std::string::npos);
  // 1e400 is beyond the double range, so it is reported as not finite, not as unreadable.
  d.write("big.cif", cif_text("'P1'", cell, {"C1 C 0.1 1e400 0.3"}));
  EXPECT_NE(fatal_message([&] { qm_cif_info(d.file("big.cif"), 1); }).find("not finite"),
            std::string::npos);
  for (const char* a : {"0", "-5", "inf", "nan"}) {
    // The first cell line is dropped and a bad a put in its place, so only a can trigger the
    // message.
    d.write("len.cif", cif_text("'P1'", "_cell_length_a " + std::string(a) + "\n" + cell.substr(cell.find('\n') + 1), two_rows));
    EXPECT_NE(fatal_message([&] { qm_cif_info(d.file("len.cif"), 2); })
                  .find("_cell_length_a in the CIF file " + d.file("len.cif") + " is not a positive finite number"),
              std::string::npos) << a;
  }
}

// Parenthesised digits go only right after a digit or a decimal point, even inside a label (C1(2)x
// gives C1x); after a letter, at the start, or with no digits or other text inside, they stay.
TEST(DropUncertainty, OnlyDigitsInParenthesesAfterANumber) {
  EXPECT_EQ(drop_uncertainty("10.123(4)"), "10.123");
  EXPECT_EQ(drop_uncertainty("a 0.5(12) 7.(3) C1(2)x"), "a 0.5 7. C1x");
  EXPECT_EQ(drop_uncertainty("(3) x(3) 1(a) 2()"), "(3) x(3) 1(a) 2()");
}

}  // namespace
}  // namespace quask::cryst
