// ct-drift-solve refuses unusable numbers and inputs before any work: the
// message names the key or the file and line, the exit status is non-zero,
// every input is left as it was and no result (nor an earlier one) remains.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "drift_fixture.hpp"
#include "quask/test_support.hpp"

namespace dt = quask::drift::testing;
namespace ts = quask::test_support;

namespace {

// config.txt without the lines of one key.
void drop_key(const std::string& key) {
  // Every line that starts with the key and a blank is dropped, including lines added through
  // extra_config.
  std::string kept;
  for (const std::string& line : ts::read_lines("config.txt"))
    if (line.rfind(key + " ", 0) != 0) kept += line + "\n";
  ts::write_text("config.txt", kept);
}

// line counts from 1. at throws when the file has fewer lines. The file is rewritten with a
// newline after each line.
void replace_line(const std::string& file, int line, const std::string& text) {
  std::vector<std::string> lines = ts::read_lines(file);
  lines.at(static_cast<std::size_t>(line - 1)) = text;
  std::string joined;
  for (const std::string& l : lines) joined += l + "\n";
  ts::write_text(file, joined);
}

struct Refusal {
  const char* what;
  std::vector<std::string> config;    // lines added to config.txt (a later line wins)
  std::function<void()> change;       // after the files are written
  const char* message;
};

}  // namespace

TEST(DriftSolveInputs, UnusableNumbersAndInputsAreRefusedBeforeAnyWork) {
  const auto keep = [] {};
  // The cases cover zero, negative, missing, NaN, infinite and overflowing values of keys,
  // together with inputs that are corrupted or not regular files. Each one must be caught before
  // any rate is computed.
  const Refusal refusals[] = {
      {"field of 0", {"efstr 0"}, keep, " Error: key efstr of config.txt must be a number above 0 (the field strength, V/m); it is 0"},
      {"no field", {}, [] { drop_key("efstr"); }, " Error: key efstr is not set in config.txt"},
      {"negative density", {"density -1e-3"}, keep, " Error: key density of config.txt must be a number above 0"},
      {"no density", {}, [] { drop_key("density"); }, " Error: key density is not set in config.txt"},
      {"maxt 0", {"maxt 0"}, keep, " Error: key maxt of config.txt must be a number above 0"},
      {"no maxt", {}, [] { drop_key("maxt"); }, " Error: key maxt is not set in config.txt"},
      {"maxt NaN", {"maxt NaN"}, keep, " Error: key maxt of config.txt (line 14) is not a finite number"},
      {"temperature NaN", {"temp nan"}, keep, " Error: key temp of config.txt (line 14) is not a finite number"},
      {"negative temperature", {"temp -300"}, keep,
       " Error: the temperature (key temp of config.txt) must be a number above 0 K"},
      {"scan temperature 0", {}, [] { ts::write_text("temp.inp", "0 K\n"); },
       " Error: the temperature (temp.inp) must be a number above 0 K"},
      {"infinite lattice vector", {"vector_b 0 5.6 inf"}, keep,
       " Error: key vector_b of config.txt (line 14) is not a finite number"},
      {"overflowed lattice vector", {"vector_b 0 1e400 0"}, keep,
       " Error: key vector_b of config.txt (line 14) is not a finite number"},
      {"NaN field direction", {}, [] { ts::write_text("direction.inp", "1 nan 0\n"); },
       " Error: line 1 of the field direction file direction.inp holds a number that is not finite"},
      {"coupling of 1e400", {}, [] { replace_line("VL01_large.dat", 3, "1e400 meV"); },
       " Error: line 3 of the coupling file VL01_large.dat holds a number that is not finite"},
      {"coupling of 1e308 (overflows when rounded)", {}, [] { replace_line("VL01_large.dat", 2, "1e308"); },
       " Error: line 2 of the coupling file VL01_large.dat holds a number that is not finite"},
      {"coupling of 1e300 (an infinite rate)", {}, [] { replace_line("VL01_large.dat", 2, "1e300"); },
       " Error: the hop rate of neighbour 1 of molecule 1 is not a finite number"},
      {"NaN Huang-Rhys factor", {}, [] { replace_line("NM-e.dat", 2, "10.0 500.0 nan"); },
       " Error: line 2 of the mode file NM-e.dat holds a number that is not finite"},
      {"corrupted site count", {}, [] { ts::write_text("SSYS_large.dat", "100000000     1     6\n"); },
       " Error: SSYS_large.dat announces 100000000 records, more than its 22 bytes can hold"},
      {"more sites than the super-cell and no site records", {},
       [] { ts::write_text("SSYS_large.dat", "   216     1     6\n"); },
       " Error: SSYS_large.dat announces 216 records, more than its 19 bytes can hold"},
      {"corrupted molecule count", {}, [] { replace_line("SYS_large.dat", 1, "MOLECULE 2000000000"); },
       " Error: SYS_large.dat announces 2000000000 records"},
      {"FIFO as an input", {}, [] {
         std::remove("SYS_large.dat");
         // The named pipe is a special file in place of an input, and the run must refuse it.
         ASSERT_EQ(::mkfifo("SYS_large.dat", 0600), 0);
       },
       " Error: SYS_large.dat is not a regular file"},
      {"link to a device as an input", {}, [] {
         std::remove("VL01_large.dat");
         // The link leads to a device. Regular-file status is checked on the file it leads to, so
         // the link alone does not pass.
         ASSERT_EQ(::symlink("/dev/zero", "VL01_large.dat"), 0);
       },
       " Error: VL01_large.dat is not a regular file"},
  };
  for (const Refusal& r : refusals) {
    ts::ScratchDir dir;
    dt::DriftCase c = dt::cubic_case();
    c.extra_config = r.config;
    dt::write_case(c);
    r.change();
    // Both outputs are planted, and both must be gone after the refusal.
    ts::write_text("exp_data.dat", " mu=   1.0 cm^{2}/Vs\n");  // an earlier run's results
    ts::write_text("myiter.dat", "earlier\n");
    // This snapshot still holds the two planted outputs, so they are erased from the expected set
    // below. Every other file must stay as it was.
    const auto inputs_before = ts::regular_files(dir.path());
    const ts::RunResult run = ts::run_in(dir.path(), {dt::solve_exe()}, false, 60);
    EXPECT_NE(run.status, 0) << r.what;
    EXPECT_NE(run.out.find(r.message), std::string::npos) << r.what << ":\n" << run.out;
    // A line containing "Denominator" would show the run had got as far as the solver; refusals
    // must stop before it.
    EXPECT_EQ(run.out.find("Denominator"), std::string::npos) << r.what;
    EXPECT_FALSE(ts::exists("exp_data.dat")) << r.what;
    EXPECT_FALSE(ts::exists("myiter.dat")) << r.what;
    auto inputs_after = ts::regular_files(dir.path());
    auto expected = inputs_before;
    expected.erase("exp_data.dat");
    expected.erase("myiter.dat");
    EXPECT_EQ(inputs_after, expected) << r.what;
  }
}

// An output name that is a link to an input is refused, and nothing is
// written through it.
TEST(DriftSolveInputs, AnOutputLinkedToAnInputIsRefused) {
  // Each output name is made a hard or a symbolic link to config.txt. A hard link shares the file
  // itself, so the refusal cannot rest on the link alone, and config.txt must come out byte for
  // byte the same.
  for (const char* output : {"exp_data.dat", "exp_density.dat", "myiter.dat"}) {
    for (bool hard : {false, true}) {
      ts::ScratchDir dir;
      dt::write_case(dt::cubic_case());
      const std::string config = ts::read_text("config.txt");
      ASSERT_EQ(hard ? ::link("config.txt", output) : ::symlink("config.txt", output), 0);
      const ts::RunResult run = ts::run_in(dir.path(), {dt::solve_exe()});
      EXPECT_NE(run.status, 0) << output;
      EXPECT_NE(run.out.find(std::string(" Error: the output ") + output + " is the input config.txt"),
                std::string::npos)
          << run.out;
      EXPECT_EQ(ts::read_text("config.txt"), config) << output;
    }
  }
}

// The system of a larger tiling serves a smaller super-cell: the sites
// beyond the super-cell keep their reset values (no type, occupation 0) and
// take no part, so every result is that of the system of the super-cell's
// own size.
TEST(DriftSolveInputs, TheSystemOfALargerTilingServesASmallerSuperCell) {
  // A 2*2*1 super-cell with a second molecule at the body centre, coupled at 8 meV to molecule 1
  // along the two body diagonals. Molecule 1 then has its six cubic neighbours plus these two.
  dt::DriftCase two = dt::cubic_case();
  two.supercell = {2, 2, 1};
  dt::Molecule centre;
  centre.centre = {2.5, 2.5, 2.5};
  centre.neighbours = {{1, {-2.5, -2.5, -2.5}, 8.0}, {1, {2.5, 2.5, 2.5}, 8.0}};
  two.molecules.push_back(centre);
  two.molecules[0].neighbours.push_back({2, {2.5, 2.5, 2.5}, 8.0});
  two.molecules[0].neighbours.push_back({2, {-2.5, -2.5, -2.5}, 8.0});
  struct Tiling {
    const char* what;
    dt::DriftCase c;
    std::array<int, 3> tiling;
  };
  // Each case is run twice: once with its own system, then with the system of a larger tiling
  // whose extra sites lie beyond the super-cell.
  const Tiling cases[] = {{"one molecule, 4 4 4 of 6 6 6", dt::cubic_case(), {6, 6, 6}},
                          {"two molecules, 2 2 1 of 3 3 2", two, {3, 3, 2}}};
  const char* tables[] = {"exp_supercell.dat", "exp_cordinate.dat", "exp_neighbor.dat",
                          "exp_density.dat", "exp_ma.dat", "exp_jhop.dat", "myiter.dat"};
  for (const Tiling& t : cases) {
    // The results without the timing line, and the tables.
    auto results = [&] {
      std::vector<std::string> r = ts::read_lines("exp_data.dat");
      r.pop_back();
      for (const char* table : tables) r.push_back(ts::read_text(table));
      return r;
    };
    std::vector<std::string> own;
    {
      ts::ScratchDir dir;
      dt::write_case(t.c);
      const ts::RunResult run = ts::run_in(dir.path(), {dt::solve_exe()});
      ASSERT_EQ(run.status, 0) << t.what << ":\n" << run.out;
      own = results();
    }
    ts::ScratchDir dir;
    dt::write_case(t.c);
    // Only SSYS_large.dat is replaced. Every other input is the one the super-cell's own system
    // was run with.
    const std::string ssys = dt::tiling_system_text(t.c, t.tiling);
    ts::write_text("SSYS_large.dat", ssys);
    const ts::RunResult run = ts::run_in(dir.path(), {dt::solve_exe()});
    ASSERT_EQ(run.status, 0) << t.what << ":\n" << run.out;
    EXPECT_EQ(results(), own) << t.what;
    // The solver reads the larger system without rewriting it.
    EXPECT_EQ(ts::read_text("SSYS_large.dat"), ssys) << t.what;
  }
}
