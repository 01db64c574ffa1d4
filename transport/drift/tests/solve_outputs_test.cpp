// Layout of ct-drift-solve's result file, diagnostic tables, iteration log
// and standard output.
#include <gtest/gtest.h>

#include "drift_fixture.hpp"
#include "quask/test_support.hpp"

namespace dt = quask::drift::testing;
namespace ts = quask::test_support;

namespace {

// Two molecules per cell, two cells along a, one along b and c: molecule 1
// on a cubic lattice, molecule 2 in the cell centre with one pair whose
// coupling rounds to 0.
dt::DriftCase two_molecule_case() {
  dt::DriftCase c = dt::cubic_case();
  c.supercell = {2, 1, 1};
  dt::Molecule centre;
  centre.centre = {2.5, 2.5, 2.5};
  centre.neighbours = {{1, {-2.5, -2.5, -2.5}, 0.04}};
  c.molecules.push_back(centre);
  return c;
}

}  // namespace

TEST(DriftSolveOutputs, TablesResultFileAndMessages) {
  ts::ScratchDir dir;
  dt::write_case(two_molecule_case());
  const ts::RunResult r = ts::run_in(dir.path(), {dt::solve_exe()});
  ASSERT_EQ(r.status, 0) << r.out;

  EXPECT_EQ(ts::read_text("exp_supercell.dat"),
            " No.    moltype  sc(1) sc(2) sc(3)\n"
            "     1     1     1     1     1\n"
            "     2     2     1     1     1\n"
            "     3     1     2     1     1\n"
            "     4     2     2     1     1\n");
  EXPECT_EQ(ts::read_text("exp_cordinate.dat"),
            " No.     x         y         z\n"
            "     1   0.00000   0.00000   0.00000\n"
            "     2   2.50000   2.50000   2.50000\n"
            "     3   5.00000   0.00000   0.00000\n"
            "     4   7.50000   2.50000   2.50000\n");
  EXPECT_EQ(ts::read_text("exp_ma.dat"),
            "     i     j     k    &    \n"
            "     No.   serial\n"
            "     1     1     1\n"
            "     1     1\n"
            "     2     2\n"
            "     2     1     1\n"
            "     1     3\n"
            "     2     4\n");

  // Neighbours: +a inside the supercell, -a through the image along a, and
  // along b and c the site itself through its images.
  const auto nb = ts::read_lines("exp_neighbor.dat");
  ASSERT_EQ(nb.size(), 2u + 4u + 6u + 6u + 1u + 1u);
  EXPECT_EQ(nb[0], " No.    No. of neis  &  ");
  EXPECT_EQ(nb[1], " serial    dnx   dny   dnz      hopout                     hopin   ");
  EXPECT_EQ(nb[2], "     1     6                    " + std::string(48, '*'));
  const char* slots[] = {"     3  0.00  0.00  0.00    ", "     3 -1.00  0.00  0.00    ",
                         "     1  0.00  1.00  0.00    ", "     1  0.00 -1.00  0.00    ",
                         "     1  0.00  0.00  1.00    ", "     1  0.00  0.00 -1.00    "};
  for (int j = 0; j < 6; ++j) {
    const std::string& line = nb[static_cast<std::size_t>(3 + j)];
    EXPECT_EQ(line.substr(0, 28), slots[j]) << line;
    EXPECT_EQ(line.size(), 28u + 25u + 2u + 25u) << line;
    EXPECT_EQ(line.substr(32, 2), "0.") << line;
    EXPECT_EQ(line.substr(49, 1), "E") << line;
  }
  EXPECT_EQ(nb[9], "     2     1                    " + std::string(48, '*'));
  EXPECT_EQ(nb[10], "     1  0.00  0.00  0.00        0.000000000000000E+00      0.000000000000000E+00");

  const auto jhop = ts::read_lines("exp_jhop.dat");
  ASSERT_EQ(jhop.size(), 4u);  // no header
  EXPECT_EQ(jhop[1], "     2    -0.00000E+00");  // no flow, times the electron's sign
  const auto den = ts::read_lines("exp_density.dat");
  ASSERT_EQ(den.size(), 5u);
  EXPECT_EQ(den[0], " No.   density per molecule");
  EXPECT_EQ(den[1].size(), 18u);

  const auto data = ts::read_lines("exp_data.dat");
  ASSERT_EQ(data.size(), 10u);
  EXPECT_EQ(ts::words(data[0]).at(0), "mu=");
  EXPECT_EQ(ts::words(data[1]).at(0), "current=");
  EXPECT_EQ(ts::words(data[1]).at(2), "Am^{-2}");
  EXPECT_EQ(data[2], "");
  EXPECT_EQ(ts::words(data[3]).at(2), "m^{-3}");
  EXPECT_EQ(data[4], " iter_time=           1");
  EXPECT_EQ(ts::words(data[5]).at(0), "iter_max=");
  EXPECT_EQ(data[6], " volume_unitcell=   1.2500000000000000E-028 m^{3}");
  EXPECT_EQ(data[7], " Max field-driven ratio for mol 1 is 0.195E-01");
  EXPECT_EQ(data[8], " Max field-driven ratio for mol 2 is 0.000E+00");
  EXPECT_EQ(data[9].substr(0, 9), " It took ");
  EXPECT_EQ(data[9].substr(data[9].size() - 13), "hours to run.");

  // Standard output: the energy line, the messages of the iteration, its
  // summary line, then the mobility and density lines of exp_data.dat.
  const auto out = ts::split_lines(r.out);
  ASSERT_GE(out.size(), 5u);
  EXPECT_EQ(out[0], " Energy.dat is loaded...");
  EXPECT_EQ(out[1], " Denominator=0 for site           2");
  EXPECT_EQ(out[out.size() - 2], data[0]);
  EXPECT_EQ(out[out.size() - 1], data[3]);
  const std::string& summary = out[out.size() - 3];
  EXPECT_EQ(summary.size(), 56u) << summary;
  EXPECT_EQ(summary.substr(0, 8), "       1");
}

TEST(DriftSolveOutputs, IterationLogAndTheIterationLimit) {
  struct Case {
    int iterlimit;
    double converge;
    int frequency;
    std::vector<std::string> first_items;  // first item of each myiter.dat line
    bool limit_message;
  };
  const Case cases[] = {
      // Never converging: three evaluations, the limit, the final state.
      {3, -1.0, 1, {"1", "2", "3", "too", "3"}, true},
      // Evaluations every second iteration; the limit comes at the fifth.
      {5, -1.0, 2, {"2", "4", "too", "5"}, true},
      // Without an iteration limit one iteration runs; it converged, so the
      // log holds no limit line although standard output names the limit.
      {0, 1e-12, 1, {"1", "1"}, true},
      // Converged after the first iteration, far below the limit.
      {100, 1e-12, 1, {"1", "1"}, false},
  };
  for (const Case& c : cases) {
    ts::ScratchDir dir;
    dt::DriftCase dc = dt::cubic_case();
    dc.supercell = {2, 2, 2};
    dc.iterlimit = c.iterlimit;
    dc.converge = c.converge;
    dc.frequency = c.frequency;
    dt::write_case(dc);
    const ts::RunResult r = ts::run_in(dir.path(), {dt::solve_exe()});
    ASSERT_EQ(r.status, 0) << r.out;
    const auto log = ts::read_lines("myiter.dat");
    ASSERT_EQ(log.size(), c.first_items.size()) << c.iterlimit << " " << c.frequency;
    for (std::size_t k = 0; k < log.size(); ++k) {
      EXPECT_EQ(ts::words(log[k]).at(0), c.first_items[k]) << log[k];
      if (c.first_items[k] == "too") {
        EXPECT_EQ(log[k], " too many iterations in sub_mu");
      }
    }
    EXPECT_EQ(r.out.find(" too many iterations in sub_mu") != std::string::npos, c.limit_message) << r.out;
  }
}
