// hess-collect end to end on a quadratic water model: hess-displace writes
// the inputs, the test writes the logs of the model's forces, hess-collect
// rebuilds the Hessian (generating the symmetry-equivalent points).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

#include "quask/test_support.hpp"
#include "water_model.hpp"

namespace quask::numfreq {
namespace {

using test_support::read_lines;
using test_support::run_in;
using test_support::TempDir;
using namespace testing;

// The "0 1" charge and multiplicity line is what geometry_of looks for to find the atom lines.
const std::string water_template =
    "#p b3lyp/6-31g(d) force\n\nwater\n\n0 1\n"
    "O   0.0   0.0      0.1173\n"
    "H   0.0   0.7572  -0.4692\n"
    "H   0.0  -0.7572  -0.4692\n\n";

// Collects x, y and z of each atom line after the first "0 1" line, in file order, up to the first
// empty line. The symbol is read and dropped. A file with no "0 1" line gives an empty vector.
std::vector<double> geometry_of(const std::string& com) {
  std::vector<double> x;
  bool atoms = false;
  for (const std::string& l : read_lines(com)) {
    if (!atoms) {
      atoms = l == "0 1";
      continue;
    }
    if (l.empty()) break;
    std::istringstream in(l);
    std::string s;
    double a, b, c;
    in >> s >> a >> b >> c;
    x.insert(x.end(), {a, b, c});
  }
  return x;
}

// Takes the vector by value and divides every component by bohr, turning the Angstrom coordinates
// of the inputs into bohr.
std::vector<double> to_bohr(std::vector<double> x) {
  for (double& v : x) v /= bohr;
  return x;
}

// Transition dipole (au) linear in the positions (bohr): mu0 + G (x - x0).
std::array<double, 3> dipole_of(const std::vector<double>& xb, const std::vector<double>& x0b) {
  // The slope for component j and coordinate i is 0.1 (j + 1) + 0.01 i. For example, j = 1 and i =
  // 4 give 0.24. The dipole-derivative test reads these slopes back.
  std::array<double, 3> mu = {0.01, 0.3, -0.02};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 9; ++i) mu[j] += (0.1 * (j + 1) + 0.01 * i) * (xb[i] - x0b[i]);
  }
  return mu;
}

// Owning the TempDir keeps every written file alive as long as the Chain. status stays -1 if
// run_chain stops before hess-collect runs.
struct Chain {
  TempDir dir;
  std::vector<double> x0;  // equilibrium, bohr
  int status = -1;
  std::string out, err;
};

// The order matters: template and control, hess-displace, reference geometry, a log for every
// input written, then hess-collect inside PES-0. A failing ASSERT here only leaves run_chain, so
// callers see status -1 and their own ASSERT on status fails.
void run_chain(Chain& r, const std::string& keys, bool with_dipoles) {
  r.dir.write("w.gjf", water_template);
  r.dir.write("numf.inp", "&control fxyz='w.gjf' " + keys + " /\n");
  ASSERT_EQ(run_in(r.dir.path(), {HESS_DISPLACE_EXE, "numf.inp"}).status, 0);
  const std::string pes = r.dir.file("PES-0");
  // The unshifted point defines the equilibrium for both the model forces and the dipoles.
  r.x0 = to_bohr(geometry_of(pes + "/coord-0-00.com"));
  const Internal eq = internal(r.x0);
  for (const auto& e : std::filesystem::directory_iterator(pes)) {
    const std::string p = e.path().string();
    // Only the generated .com inputs get a log. files.out and other files in PES-0 are skipped.
    if (e.path().extension() != ".com") continue;
    const std::vector<double> xa = geometry_of(p);
    const std::vector<double> xb = to_bohr(xa);
    // The log receives the Angstrom geometry, but the forces and the dipole are computed from the
    // bohr one.
    const std::array<double, 3> mu = dipole_of(xb, r.x0);
    // Drops the 4 characters of ".com": coord-1-dx.com becomes coord-1-dx.log.
    test_support::write_text(p.substr(0, p.size() - 4) + ".log",
                             gaussian_log(xa, forces(xb, eq.q), with_dipoles ? mu.data() : nullptr));
  }
  const auto res = run_in(pes, {HESS_COLLECT_EXE, "../numf.inp"}, true);
  r.status = res.status;
  r.out = res.out;
  r.err = res.err;
}

// Finds the line " " + title and parses the n following lines from column 10 on. If the title is
// absent, the EXPECT fails and an empty vector comes back, which the callers' size checks catch.
std::vector<double> block(const std::vector<std::string>& lines, const std::string& title, int n) {
  auto it = std::find(lines.begin(), lines.end(), " " + title);
  EXPECT_NE(it, lines.end()) << title;
  std::vector<double> v;
  for (int i = 1; i <= n && it != lines.end(); ++i) v.push_back(std::stod(it[i].substr(10)));
  return v;
}

TEST(HessCollect, WaterModelFrequenciesMatchAnIndependentDiagonalisation) {
  Chain r;
  run_chain(r, "", false);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");

  // Reference: the exact Hessian of the model at the minimum, mass-weighted
  // and diagonalised by Jacobi rotations.
  std::vector<double> h = hessian(r.x0);
  for (int i = 0; i < 9; ++i) {
    // Divides element (i, j) by the square root of the masses of atoms i/3 and j/3 times a fixed
    // factor. For example, i = 4 belongs to atom 1, the first H.
    for (int j = 0; j < 9; ++j) h[i + 9 * j] /= std::sqrt(masses[i / 3] * masses[j / 3]) * 1822.88853;
  }
  std::vector<double> ev = jacobi_eigenvalues(h, 9);
  std::sort(ev.begin(), ev.end());
  std::vector<double> ref;
  // The signed square root keeps a negative eigenvalue negative in the reference frequency list.
  for (double e : ev) ref.push_back(std::copysign(std::sqrt(std::fabs(e)), e) * 219474.6307);

  const std::vector<std::string> out = read_lines(r.dir.file("PES-0/numfreq-es.out"));
  const std::vector<double> proj = block(out, "Projected Frequency (cm-1)", 9);
  ASSERT_EQ(proj.size(), 9u);
  // After sorting, the first six are the rigid-body modes, which projection drives near zero. The
  // last three are the vibrations compared with the reference.
  for (int i = 0; i < 6; ++i) EXPECT_LT(std::fabs(proj[i]), 5.0) << i;
  for (int i = 6; i < 9; ++i) EXPECT_NEAR(proj[i], ref[i], 0.01) << i;
  EXPECT_GT(ref[6], 1000.0);
  const std::vector<double> plain = block(out, "Unprojected Frequency (cm-1)", 9);
  // Without projection the vibrations carry some rigid-body mixing, hence the looser 0.05
  // tolerance.
  for (int i = 6; i < 9; ++i) EXPECT_NEAR(plain[i], ref[i], 0.05) << i;

  EXPECT_EQ(out[0], " NUMERICAL FREQUENCY");
  EXPECT_EQ(out[1], " VERSION 1.0");
  EXPECT_EQ(out[2], " NAtoms:         3");
  EXPECT_EQ(out[3], " Diplacement (dx in Angstrom:   0.001000");
  EXPECT_EQ(out[4], " Coordinate:");
  EXPECT_EQ(out[5], "        n     nat          mass         x(A)       y(A)       z(A)");
  EXPECT_EQ(out[6], "        1       8    15.99491460     0.00000000   0.00000000   0.11730000");
  EXPECT_EQ(out[9], " Unprojected Frequency (cm-1)");
  EXPECT_EQ(out[19], " Unprojected Force Constant Matrix");
  EXPECT_EQ(out[20], " line     1");
  EXPECT_EQ(out[21].size(), 135u);  // the nine values of a row, 15 columns each
  EXPECT_EQ(out.back(), "");        // no dipole sections with symm true

  // Mode animations: 9 frames of 5 lines; the largest component of each
  // frame is ten times disp_a (0.1 Angstrom by default).
  const std::vector<std::string> vib = read_lines(r.dir.file("PES-0/vibp.xyz"));
  ASSERT_EQ(vib.size(), 45u);
  EXPECT_EQ(vib[0], "   3");
  EXPECT_EQ(vib[1], " mode    1 /    9");
  EXPECT_EQ(vib[2].substr(0, 4), "  O ");
  for (int f = 0; f < 9; ++f) {
    double big = 0;
    for (int a = 0; a < 3; ++a) {
      const std::string& l = vib[5 * f + 2 + a];
      // Reads the three 12-character fields from column 52 of each atom line and keeps the largest
      // absolute value over the frame's three atoms.
      for (int k = 0; k < 3; ++k) big = std::max(big, std::fabs(std::stod(l.substr(52 + 12 * k, 12))));
    }
    // 1.0 is ten times the default disp_a of 0.1.
    EXPECT_NEAR(big, 1.0, 1e-6) << "frame " << f;
  }
}

TEST(HessCollect, WithoutSymmetryTheDipoleDerivativesAreInAtomicUnits) {
  Chain r;
  // With symm false every displaced point is computed, so every log carries the model dipole.
  run_chain(r, "symm=.false. disp_a=0.05", true);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<std::string> out = read_lines(r.dir.file("PES-0/numfreq-es.out"));
  EXPECT_EQ(out[4], " Unit conversion:");
  EXPECT_EQ(out[5], " 1 au        =       2.5415803 Debye");
  EXPECT_EQ(out[6], " 1 au (Bohr) =       0.5291772 Angstrom");
  EXPECT_EQ(out[7], " 1 au        =       4.8028903 Debye / Angstrom");
  auto it = std::find(out.begin(), out.end(), " Transition dipole moment derivative (Atomic unit)");
  ASSERT_NE(it, out.end());
  // The origin row repeats mu0 of dipole_of exactly.
  EXPECT_EQ(it[1], " Origin      0   0 00         0.0100     0.3000    -0.0200");
  // d mu_j / d x_i = 0.1 (j + 1) + 0.01 i for coordinate i of the 9.
  for (int i = 0; i < 9; ++i) {
    const std::string& l = it[2 + i];
    // Coordinate i belongs to atom i/3 + 1. For example, i = 5 gives atom 2.
    EXPECT_EQ(l.substr(0, 14), " Atom   " + std::string(5, ' ') + std::to_string(i / 3 + 1));
    for (int j = 0; j < 3; ++j) {
      // For i = 5 and j = 2 the expected slope is 0.3 + 0.05 = 0.35.
      EXPECT_NEAR(std::stod(l.substr(25 + 11 * j, 11)), 0.1 * (j + 1) + 0.01 * i, 1e-4) << l;
    }
  }
  auto deb = std::find(out.begin(), out.end(), " Transition dipole moment from numfreq calculation (Debye)");
  ASSERT_NE(deb, out.end());
  EXPECT_EQ(deb[1].substr(0, 22), " Atom      1  O  -dx  ");
  // The y component of the first row is mu0 y = 0.3 au scaled by the Debye factor printed in the
  // unit conversion lines.
  EXPECT_NEAR(std::stod(deb[1].substr(24 + 11, 11)), 0.3 * 2.541580252938, 1e-3);
}

TEST(HessCollect, RefusalsBeforeAnyOutput) {
  {
    // Generated points without symmetry: their dipoles would be missing.
    Chain r;
    run_chain(r, "", false);
    // The point list left by the symmetric run still marks generated points with F. Switching to
    // symm false afterwards must be refused, and removing the old result shows that nothing new is
    // written.
    r.dir.write("numf.inp", "&control symm=.false. /\n");
    std::filesystem::remove(r.dir.file("PES-0/numfreq-es.out"));
    const auto res = run_in(r.dir.file("PES-0"), {HESS_COLLECT_EXE, "../numf.inp"});
    EXPECT_NE(res.status, 0);
    EXPECT_NE(res.out.find("symm = .false."), std::string::npos) << res.out;
    EXPECT_FALSE(test_support::exists(r.dir.file("PES-0/numfreq-es.out")));
  }
  {
    // A log without its force table, and a point list with a bad operation.
    Chain r;
    run_chain(r, "", false);
    const std::string log = r.dir.read("PES-0/coord-1-dy.log");
    // Cuts the log at the force header, so that log has no force table at all.
    r.dir.write("PES-0/coord-1-dy.log", log.substr(0, log.find(" Center     Atomic                   Forces")));
    auto res = run_in(r.dir.file("PES-0"), {HESS_COLLECT_EXE, "../numf.inp"});
    EXPECT_NE(res.status, 0);
    EXPECT_NE(res.out.find("coord-1-dy.log: no force table"), std::string::npos) << res.out;
    std::string list = r.dir.read("PES-0/files.out");
    // The 42 characters are the whole row of point 18. Only its operation number changes, from 2
    // to 9, while C2V has only 4 operations.
    list.replace(list.find("      18  3+dz           F      12       2"), 42,
                 "      18  3+dz           F      12       9");
    r.dir.write("PES-0/files.out", list);
    res = run_in(r.dir.file("PES-0"), {HESS_COLLECT_EXE, "../numf.inp"});
    EXPECT_NE(res.status, 0);
    EXPECT_NE(res.out.find("point 18 names an operation outside 1 to 4"), std::string::npos) << res.out;
  }
}

// The log with the first force line (atom 1) replaced by the given line.
std::string with_first_force(const std::string& log, const std::string& line) {
  // Skips the header line and the two lines after it, landing at the first force line. That line
  // is then replaced up to its newline.
  std::size_t at = log.find(" Center     Atomic                   Forces");
  for (int k = 0; k < 3; ++k) at = log.find('\n', at) + 1;
  return log.substr(0, at) + line + log.substr(log.find('\n', at));
}

// Numbers that are not finite, inputs that are no regular files and
// outputs that are inputs through a link: refused with the message, every
// input unchanged, and no result of the earlier run left behind once the
// inputs were to be read.
TEST(HessCollect, UnsafeInputsAndOutputsRefusedLeavingNoStaleResult) {
  // earlier_gone says whether numfreq-es.out from the preceding successful run must be gone after
  // the refusal.
  struct Case {
    const char* name;
    std::function<void(TempDir&)> setup;
    std::string message;
    bool earlier_gone;
  };
  const char* log = "PES-0/coord-1-dy.log";
  const std::vector<Case> cases = {
      {"NaN forces",
       [&](TempDir& d) { d.write(log, with_first_force(d.read(log), "      1        8   NaN NaN NaN")); },
       "Error: coord-1-dy.log: the force on atom 1 holds a number that is not finite, stop!", true},
      {"force 1e400",
       [&](TempDir& d) { d.write(log, with_first_force(d.read(log), "      1        8   0.0 1e400 0.0")); },
       "Error: coord-1-dy.log: the force on atom 1 holds a number that is not finite, stop!", true},
      {"forces that overflow the Hessian",
       [&](TempDir& d) {
         // Each value is finite on its own, but the Hessian built from them overflows.
         d.write(log, with_first_force(d.read(log), "      1        8   1e306 -1e306 1e306"));
       },
       "Error: the Hessian, frequencies or modes computed from the logs are not finite numbers; "
       "numfreq-es.out, vib.xyz and vibp.xyz are not written, stop!",
       true},
      {"a FIFO as a log",
       [&](TempDir& d) {
         ::unlink(d.file(log).c_str());
         ::mkfifo(d.file(log).c_str(), 0600);
       },
       " Error: the log coord-1-dy.log is not a regular file", true},
      {"vib.xyz a link to a log",
       [&](TempDir& d) {
         ::unlink(d.file("PES-0/vib.xyz").c_str());
         ::symlink("coord-1-dy.log", d.file("PES-0/vib.xyz").c_str());
       },
       " Error: the output vib.xyz is the input coord-1-dy.log; give the output another name", false},
      {"vibp.xyz a hard link to the point list",
       [&](TempDir& d) {
         ::unlink(d.file("PES-0/vibp.xyz").c_str());
         ::link(d.file("PES-0/files.out").c_str(), d.file("PES-0/vibp.xyz").c_str());
       },
       " Error: the output vibp.xyz is the input files.out; give the output another name", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Chain r;
    run_chain(r, "", false);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    c.setup(r.dir);
    // A FIFO log is not read back here, since is_regular_file is false for it.
    const bool regular = std::filesystem::is_regular_file(r.dir.file(log));
    const std::string before = regular ? r.dir.read(log) : "";
    const std::string list = r.dir.read("PES-0/files.out");
    const auto res = run_in(r.dir.file("PES-0"), {HESS_COLLECT_EXE, "../numf.inp"}, false, 20);
    // The exit status must be exactly 1, and the message must be the whole standard output.
    EXPECT_EQ(res.status, 1);
    EXPECT_EQ(res.out, c.message + "\n");
    if (regular) {
      EXPECT_EQ(r.dir.read(log), before);
    }
    EXPECT_EQ(r.dir.read("PES-0/files.out"), list);
    // The link cases are refused before the inputs are read, so the earlier numfreq-es.out stays.
    EXPECT_EQ(test_support::exists(r.dir.file("PES-0/numfreq-es.out")), !c.earlier_gone);
  }
}

}  // namespace
}  // namespace quask::numfreq
