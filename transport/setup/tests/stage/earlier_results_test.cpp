// Results of an earlier run: a Gaussian job whose run fails leaves none of
// them under a result's name (the collection scripts would take them for
// this study's), every job still removes its marker, and exp-re.sh removes
// only the mode tables that it makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project_fixture.hpp"
#include "sandbox.hpp"

namespace st = quask::ct_setup;
namespace ts = quask::test_support;
using st::testing::Sandbox;

namespace {

const char* const kPairs[] = {"01/01", "01/02", "02/01", "02/02"};

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A Gaussian stand-in that fails on the inputs matching the shell pattern
// `fails` (writing nothing) and otherwise writes the log and the
// check-point file that the input names.
std::string g09_failing_on(const std::string& fails) {
  return "case \"$1\" in " + fails +
         ") echo \"g09: error termination on $1\" >&2; exit 1 ;; esac\n"
         "b=${1%.com}\n"
         "echo \"log of $1\" > \"$b.log\"\n"
         "chk=`sed -n 's/^%chk=//p' \"$1\"`\n"
         "[ -n \"$chk\" ] && echo \"checkpoint of $1\" > \"$chk\"\n"
         "exit 0\n";
}

// A prepared study whose pair folders hold every result of an earlier run.
void earlier_pair_run(Sandbox& box) {
  st::testing::prepare_project(box, st::testing::small_study("a"));
  for (const std::string pair : kPairs) {
    for (const char* f : {"H.inf", "L.inf", "mol1.log", "mol2.log", "2mol.log", "mol1.chk",
                          "mol2.chk", "2mol.chk"}) {
      box.write(pair + "/" + f, "earlier run\n");
    }
  }
}

TEST(EarlierResults, PairJobLeavesOnlyThisRunsCouplings) {
  struct Case {
    std::string what;
    std::string fails;   // inputs on which g09 fails ("" none)
    bool without_root;   // QUASK_ROOT empty when the jobs are submitted
  };
  const std::vector<Case> cases = {
      {"every run succeeds", "''", false},
      {"molecule 1 fails", "mol1.com", false},
      {"molecule 2 fails", "mol2.com", false},
      {"the dimer fails", "2mol.com", false},
      {"every run fails", "*", false},
      {"QUASK_ROOT not set", "''", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox box;
    earlier_pair_run(box);
    box.stand_in("g09", g09_failing_on(c.fails));
    const auto outside = box.outside();
    box.write("submit.sh", c.without_root ? "QUASK_ROOT= sh scr/t-qsub.sh\n" : "sh scr/t-qsub.sh\n");
    const auto r = box.run("submit.sh", {}, "", 180);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(box.wait_markers(30));
    EXPECT_EQ(box.submitted().size(), 4u);
    const bool computed = c.fails == "''" && !c.without_root;
    for (const std::string pair : kPairs) {
      if (computed) {
        // The coupling stand-in writes the pair and the orbital numbers.
        EXPECT_EQ(box.read(pair + "/H.inf"), pair + " 3 3 meV\n");
        EXPECT_EQ(box.read(pair + "/L.inf"), pair + " 4 4 meV\n");
      } else {
        EXPECT_FALSE(box.exists(pair + "/H.inf")) << pair;
        EXPECT_FALSE(box.exists(pair + "/L.inf")) << pair;
      }
      // No log of the earlier run is left for a coupling to be read from.
      for (const char* f : {"mol1.log", "mol2.log", "2mol.log"}) {
        EXPECT_FALSE(box.exists(pair + "/" + f) && box.read(pair + "/" + f) == "earlier run\n")
            << pair << " " << f;
      }
    }
    if (c.without_root) {
      EXPECT_TRUE(has(box.read("01/02/stdout.txt"), "Please define the variable QUASK_ROOT"));
    }
    EXPECT_EQ(box.outside(), outside);

    // Collected, a failed pair shows as missing, never as an old coupling.
    const auto collected = box.run("scr/exp-inf.sh");
    EXPECT_EQ(collected.status, 0) << collected.out;
    EXPECT_EQ(has(box.read("VH01.dat"), "NOT FOUND"), !computed) << box.read("VH01.dat");
    EXPECT_FALSE(has(box.read("VL02.dat"), "earlier run")) << box.read("VL02.dat");
  }
}

TEST(EarlierResults, ReorganizationJobLeavesNoEarlierCheckpoint) {
  for (const bool fails : {true, false}) {
    SCOPED_TRACE(fails ? "g09 fails" : "g09 succeeds");
    Sandbox box;
    st::testing::prepare_project(box, st::testing::small_study("a"));
    const char* const states[] = {"neutral", "anion", "cation"};
    for (const std::string state : states) {
      for (const char* ext : {".log", ".chk", ".fchk"}) {
        box.write("RE/re-mol1-" + state + ext, "earlier run\n");
      }
    }
    box.stand_in("g09", g09_failing_on(fails ? "*" : "''"));
    const auto outside = box.outside();
    const auto r = box.run("scr/re-qsub.sh", {}, "", 180);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(box.wait_markers(30));
    EXPECT_EQ(box.submitted().size(), 3u);
    for (const std::string state : states) {
      const std::string stem = "RE/re-mol1-" + state;
      if (fails) {
        for (const char* ext : {".log", ".chk", ".fchk"}) {
          EXPECT_FALSE(box.exists(stem + ext)) << stem << ext;
        }
      } else {
        EXPECT_EQ(box.read(stem + ".log"), "log of re-mol1-" + state + ".com\n");
        EXPECT_EQ(box.read(stem + ".fchk"), "formatted re-mol1-" + state + ".chk\n");
      }
    }
    EXPECT_EQ(box.outside(), outside);
  }
}

// exp-re.sh of one carrier makes that carrier's mode table and leaves the
// other one's as it was, also when its own ct-modes fails.
TEST(EarlierResults, ModeTablesOfTheOtherCarrierStay) {
  struct Case {
    std::string chargetype;
    bool modes_fail;
    std::string made;  // "" none
    std::string kept;  // "" none
  };
  const std::vector<Case> cases = {
      {"e", false, "NM-e.dat", "NM-h.dat"}, {"h", false, "NM-h.dat", "NM-e.dat"},
      {"a", false, "NM-e.dat NM-h.dat", ""}, {"e", true, "", "NM-h.dat"},
      {"h", true, "", "NM-e.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chargetype + (c.modes_fail ? ", ct-modes fails" : ""));
    Sandbox box;
    st::testing::prepare_project(box, st::testing::small_study(c.chargetype));
    for (const char* f : {"re-mol1-neutral", "re-mol1-anion", "re-mol1-cation"}) {
      box.write(std::string("RE/") + f + ".log", "log\n");
      box.write(std::string("RE/") + f + ".fchk", "fchk\n");
    }
    box.write("NM-e.dat", "earlier electron modes\n");
    box.write("NM-h.dat", "earlier hole modes\n");
    if (c.modes_fail) box.stand_in("ct-modes.exe", "echo \"ct-modes stops\" >&2\nexit 1\n");
    const auto r = box.run("scr/exp-re.sh");
    EXPECT_EQ(r.status, c.modes_fail ? 1 : 0) << r.out;
    for (const std::string& table : ts::words(c.made)) {
      const std::string folder = table == "NM-e.dat" ? "elec" : "hole";
      EXPECT_EQ(box.read(table), "modes of ./vibcouple/" + folder + "/vibcouple.dint.dat\n");
    }
    if (!c.kept.empty()) {
      EXPECT_EQ(box.read(c.kept),
                c.kept == "NM-e.dat" ? "earlier electron modes\n" : "earlier hole modes\n");
    }
    if (c.modes_fail) {
      // The failed carrier's earlier table is gone, not taken for this one's.
      EXPECT_FALSE(box.exists(c.chargetype == "e" ? "NM-e.dat" : "NM-h.dat"));
    }
  }
}

}  // namespace
