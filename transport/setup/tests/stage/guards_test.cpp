// The guards of the generated scripts, each made to fire in a sandbox: a
// refused submission, an unreadable mpi.dat, a folder that cannot be
// entered, a missing result file, a job folder without tracks, and a
// missing or unusable setting.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "monte_carlo_scripts.hpp"
#include "project_fixture.hpp"
#include "sandbox.hpp"

namespace st = quask::ct_setup;
namespace ts = quask::test_support;
using st::testing::Qsub;
using st::testing::Sandbox;

namespace {

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A prepared study with the collected tables in place, one temperature.
st::SetupSettings prepared(Sandbox& box, const std::string& chargetype = "e") {
  st::SetupSettings v = st::testing::small_study(chargetype);
  v.endt = 300;
  st::testing::prepare_project(box, v);
  st::testing::collected_results(box);
  box.write("SSYS.dat", "supercell\n");
  return v;
}

TEST(Guards, RefusedSubmissionTakesItsMarkerAway) {
  Sandbox box;
  prepared(box);
  box.set_qsub(Qsub::Fail);
  const auto outside = box.outside();
  const std::vector<std::pair<std::string, std::size_t>> scripts = {
      {"scr/t-qsub.sh", 4},
      {"scr/re-qsub.sh", 2},
      {"scr/mc-track.sh", 2},
      {"scr/mc-prepare-temp.sh", 2},
      {"scr/ct-drift-setup-tscan.sh", 3}};
  std::size_t tried = 0;
  for (const auto& [script, jobs] : scripts) {
    const auto r = box.run(script, {}, "", 180);
    EXPECT_EQ(r.status, 0) << script << "\n" << r.out;
    EXPECT_TRUE(has(r.out, "***** Submission of")) << script << "\n" << r.out;
    EXPECT_TRUE(box.markers().empty()) << script;
    tried += jobs;
    EXPECT_EQ(box.submitted().size(), tried) << script;  // every job was tried
  }
  EXPECT_EQ(box.outside(), outside);
}

TEST(Guards, UnreadableMpiDatEndsTheGatheringLoops) {
  Sandbox box;
  st::testing::write_all_stage_files(box.path("scr"), st::testing::small_study("e"));
  const auto outside = box.outside();
  // mpi.dat missing, empty, or without a number: each script stops at once.
  for (const char* content : {"", "\n", "x y\n"}) {
    std::filesystem::remove_all(box.path("MC-marcus"));
    std::filesystem::remove_all(box.path("T"));
    box.write("MC-marcus/elec/1/track0001.dat", "walk\n");
    box.write("T/elec/1/track0001.dat", "walk\n");
    box.write("T/temp.inp", "300 K\n");
    if (*content) {
      box.write("MC-marcus/elec/mpi.dat", content);
      box.write("T/mpi.dat", content);
    }
    box.write("T/ct-axismob-tscan.sh", box.read("scr/ct-axismob-tscan.sh"));
    box.write("T/mc-track-temp.sh", box.read("scr/mc-track-temp.sh"));
    for (const auto& [script, dir] : std::vector<std::pair<std::string, std::string>>{
             {"scr/ct-axismob.sh", ""}, {"ct-axismob-tscan.sh", "T"}, {"mc-track-temp.sh", "T"}}) {
      const auto r = box.run(script, {}, dir, 30);
      EXPECT_EQ(r.status, 1) << script << " with mpi.dat \"" << content << "\"\n" << r.out;
    }
    EXPECT_TRUE(box.exists("T/elec/1/track0001.dat"));  // nothing gathered or removed
    EXPECT_FALSE(box.exists("T/simu"));
  }
  EXPECT_EQ(box.outside(), outside);
}

// A script whose folder cannot be entered stops there: nothing lands in
// the project root or above it, and no marker is made.
TEST(Guards, FolderThatCannotBeEnteredStopsTheScript) {
  struct Case {
    std::string script;
    std::function<void(Sandbox&)> spoil;
    std::vector<std::string> never;  // files that must not appear in the root
  };
  namespace fs = std::filesystem;
  const std::vector<Case> cases = {
      {"scr/t-qsub.sh", [](Sandbox& b) { fs::remove_all(b.path("01/02")); }, {"01-02.pbs"}},
      {"scr/exp-inf.sh", [](Sandbox& b) { fs::remove_all(b.path("02")); }, {"H.dat", "L.dat"}},
      {"scr/exp-mob.sh", [](Sandbox& b) { fs::remove_all(b.path("MC-marcus")); }, {"mob-e.dat"}},
      {"scr/ct-msdmob.sh",
       [](Sandbox& b) { fs::remove_all(b.path("MC-marcus")); },
       {"delta.inp", "mob.dat", "mob-e-all.dat"}},
      {"scr/ct-drift-setup.sh",
       [](Sandbox& b) { b.write("ME-marcus/elec", "in the way\n"); },
       {"exp-mob.sh", "output.log", "common.txt"}},
      {"scr/rw-mobility.sh", [](Sandbox&) {}, {"mob-e.dat"}},
      {"scr/drift_mobility.sh", [](Sandbox&) {}, {"mob-e.dat"}},
  };
  for (const Case& c : cases) {
    Sandbox box;
    prepared(box);
    c.spoil(box);
    const auto outside = box.outside();
    const auto r = box.run(c.script, {}, "", 180);
    EXPECT_EQ(r.status, 1) << c.script << "\n" << r.out;
    for (const std::string& f : c.never) EXPECT_FALSE(box.exists(f)) << c.script << ": " << f;
    EXPECT_TRUE(box.markers().empty()) << c.script;
    EXPECT_EQ(box.outside(), outside) << c.script;
  }
}

TEST(Guards, MissingCouplingKeepsOneLinePerNeighbour) {
  Sandbox box;
  prepared(box);
  box.write("01/01/H.inf", "J 01/01 hole\n");
  box.write("01/01/L.inf", "J 01/01 elec\n");
  box.write("01/02/L.inf", "");  // empty result; 01/02/H.inf missing
  const auto r = box.run("scr/exp-inf.sh");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(box.read("VH01.dat"), "2\nJ 01/01 hole\n***** FILE 01/02/H.inf NOT FOUND! *****\n");
  EXPECT_EQ(box.read("VL01.dat"), "2\nJ 01/01 elec\n***** FILE 01/02/L.inf NOT FOUND! *****\n");
}

TEST(Guards, MissingResultsShowAsMissing) {
  Sandbox box;
  prepared(box, "a");
  // Random-walk table: mob-b.dat of the electrons is missing.
  box.write("MC-marcus/elec/mob-a.dat", "mob 1.5 0.1\n");
  box.write("MC-marcus/elec/mob-c.dat", "mob 3.5 0.3\n");
  box.write("MC-marcus/elec/mob.dat", "mob 4.5 0.4\n");
  auto r = box.run("scr/exp-mob.sh");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(box.read("MC-marcus/mob-e.dat"),
            "\nmobility(-a)\naverage error cm^2/Vs\n1.5 0.1\n\n"
            "mobility(-b)\naverage error cm^2/Vs\nmissing\n\n"
            "mobility(-c)\naverage error cm^2/Vs\n3.5 0.3\n\n"
            "mobility(-averaged)\naverage error cm^2/Vs\n4.5 0.4\n");
  const auto hole = ts::split_lines(box.read("MC-marcus/mob-h.dat"));
  ASSERT_GT(hole.size(), 3u);
  EXPECT_EQ(hole[3], "missing");

  // Reorganization energies: vibcouple found the hole's results but wrote
  // no energy line: that line stays empty instead of repeating the
  // electrons' values.
  for (const char* f : {"re-mol1-neutral", "re-mol1-anion", "re-mol1-cation"}) {
    box.write(std::string("RE/") + f + ".log", "log\n");
    box.write(std::string("RE/") + f + ".fchk", "fchk\n");
  }
  box.stand_in("ct-modes.exe", "echo modes > \"$2\"\n");
  box.stand_in("vibcouple.exe",
               "if grep -q cation vibcouple.inp; then : > vibcouple.dint.dat; else echo \" Total "
               "reorganization energy (cm-1):  100.0 200.0\" > vibcouple.dint.dat; fi\n",
               true);
  r = box.run("scr/exp-re.sh");
  EXPECT_EQ(r.status, 0) << r.out;
  const auto lam = ts::split_lines(box.read("vibcouple/lamda.dat"));
  ASSERT_EQ(lam.size(), 6u) << box.read("vibcouple/lamda.dat");
  EXPECT_FALSE(ts::words(lam[2]).empty());
  EXPECT_EQ(lam[3], "hole:");
  EXPECT_TRUE(ts::words(lam[5]).empty()) << lam[5];
}

// A program that fails ends its stage script (or skips the rest of its
// job) at once: no later program works on an earlier run's files, no result
// of an earlier run is left under the result's name, and every marker goes.
TEST(Guards, FailedProgramStopsTheStepAndLeavesNoStaleResult) {
  struct Case {
    std::string what;
    std::string script;
    std::string program;                // the stand-in that fails
    std::vector<std::string> earlier;   // results of an earlier run, placed first
    std::vector<std::string> never;     // files that must not exist afterwards
    int status;                         // of the script
  };
  const std::vector<Case> cases = {
      {"ct-prune inside ct-drift-setup.sh", "scr/ct-drift-setup.sh", "ct-prune.exe",
       {"ME-marcus/mob-e.dat", "ME-marcus/elec/dir-a/exp_data.dat"},
       {"ME-marcus/mob-e.dat", "ME-marcus/exp-mob.sh", "ME-marcus/elec/dir-a/exp_data.dat",
        "ME-marcus/elec/dir-a/output.log", "ME-marcus/elec/dir-b"},
       1},
      {"ct-drift-solve inside ct-drift-setup.sh", "scr/ct-drift-setup.sh", "ct-drift-solve.exe",
       {"ME-marcus/mob-e.dat"},
       {"ME-marcus/mob-e.dat", "ME-marcus/elec/dir-b"},
       1},
      {"ct-modes inside exp-re.sh", "scr/exp-re.sh", "ct-modes.exe", {"NM-e.dat"},
       {"NM-e.dat", "vibcouple/hole"}, 1},
      {"ct-jumpfreq inside mc-track.sh", "scr/mc-track.sh", "ct-jumpfreq.exe",
       {}, {"MC-marcus/simu", "MC-marcus/elec/2", "MC-marcus/hole"}, 1},
      {"ct-jumpfreq-tscan inside mc-prepare-temp.sh", "scr/mc-prepare-temp.sh",
       "ct-jumpfreq-tscan.exe", {}, {"MC-marcus-temp/350", "MC-marcus-temp/300/elec"}, 1},
      {"ct-msdmob inside ct-msdmob.sh", "scr/ct-msdmob.sh", "ct-msdmob.exe", {},
       {"MC-marcus/elec/mob-direction-all.dat", "MC-marcus/mob-e-all.dat"}, 1},
      // The walk job: ct-prune fails, the walk never runs, the marker goes.
      {"ct-prune inside the walk jobs", "scr/mc-track.sh", "ct-prune.exe", {},
       {"MC-marcus/elec/1/track0001.dat", "MC-marcus/elec/2/track0004.dat"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sandbox box;
    prepared(box);
    box.write("RE/re-mol1-neutral.log", "log\n");
    box.write("RE/re-mol1-neutral.fchk", "fchk\n");
    box.write("RE/re-mol1-anion.log", "log\n");
    box.write("RE/re-mol1-anion.fchk", "fchk\n");
    box.write("MC-marcus/elec/mpi.dat", "2 3\n");
    box.write("MC-marcus/elec/1/track0001.dat", "walk\n");
    for (const std::string& f : c.earlier) box.write(f, "from an earlier run\n");
    box.stand_in(c.program, "echo \"***** " + c.program + " stops here *****\"\nexit 1\n");
    if (c.what == "ct-prune inside the walk jobs") std::filesystem::remove_all(box.path("MC-marcus"));
    const auto outside = box.outside();
    const auto r = box.run(c.script, {}, "", 180);
    EXPECT_EQ(r.status, c.status) << r.out;
    if (c.status != 0) {
      EXPECT_TRUE(has(r.out, c.program)) << r.out;
      EXPECT_TRUE(box.submitted().empty());
    }
    for (const std::string& f : c.never) EXPECT_FALSE(box.exists(f)) << f;
    EXPECT_TRUE(box.wait_markers(30));
    EXPECT_EQ(box.outside(), outside);
  }
}

// A project whose path holds a blank: every job enters its own folder (the
// batch system starts it in the home folder), the walks and the
// master-equation jobs run there, and every marker is removed.
TEST(Guards, ProjectPathWithABlank) {
  Sandbox box("dash", "my project");
  const auto outside = box.outside();
  prepared(box, "e");
  auto r = box.run("scr/t-qsub.sh", {}, "", 180);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(ts::split_lines(box.read("01/02/H.inf")).size(), 1u);
  r = box.run("scr/mc-track.sh", {}, "", 180);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(box.exists("MC-marcus/elec/1/track0001.dat"));
  EXPECT_TRUE(box.exists("MC-marcus/elec/2/track0006.dat"));
  EXPECT_EQ(box.read("MC-marcus/elec/1/prune.arg"), "0.50\n");
  r = box.run("scr/ct-drift-setup-tscan.sh", {}, "", 180);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(box.exists("ME-marcus-temp/elec/300/dir-b/exp_data.dat"));
  EXPECT_TRUE(box.wait_markers(30));
  EXPECT_TRUE(box.markers().empty());
  EXPECT_EQ(box.outside(), outside) << "a job ran outside its folder";
}

TEST(Guards, MissingScanResultShowsAsMissing) {
  Sandbox box;
  st::SetupSettings v = st::testing::small_study("e");
  v.ppn = 1;  // one job per carrier and temperature
  v.endt = 350;
  st::testing::prepare_project(box, v);
  st::testing::collected_results(box);
  auto r = box.run("scr/mc-prepare-temp.sh", {}, "", 300);
  ASSERT_EQ(r.status, 0) << r.out;
  ASSERT_TRUE(box.wait_markers(120));
  r = box.run("scr/rw-mobility.sh", {}, "", 300);
  ASSERT_EQ(r.status, 0) << r.out;
  std::filesystem::remove(box.path("MC-marcus-temp/350/elec/mob-b.dat"));
  r = box.run("exp-mob-temp.sh", {}, "MC-marcus-temp");
  EXPECT_EQ(r.status, 0) << r.out;
  const auto table = ts::split_lines(box.read("MC-marcus-temp/mob-e.dat"));
  ASSERT_GT(table.size(), 14u);
  EXPECT_EQ(table[6], "mobility(-b)");
  EXPECT_EQ(table[8], "300 3.5 0.1");
  EXPECT_EQ(table[9], "350 missing");
  EXPECT_EQ(table[14], "350 3.5 0.1");  // the next direction reads its own file
}

TEST(Guards, JobFolderWithoutTracksIsKept) {
  Sandbox box;
  st::testing::write_all_stage_files(box.path("scr"), st::testing::small_study("e"));
  box.write("T/ct-axismob-tscan.sh", box.read("scr/ct-axismob-tscan.sh"));
  box.write("T/mpi.dat", "2 3\n");
  box.write("T/elec/SIMU.dat", "1 6\n");
  box.write("T/elec/charge.inp", "e\n");
  box.write("T/elec/temp.inp", "300 K\n");
  box.write("T/elec/1/track0001.dat", "walk\n");
  box.write("T/elec/2/SIMU.inp", "4 3\n");  // this job left no tracks
  const auto r = box.run("ct-axismob-tscan.sh", {}, "T");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_FALSE(box.exists("T/elec/1"));
  EXPECT_TRUE(box.exists("T/elec/track/track0001.dat"));
  EXPECT_TRUE(box.exists("T/elec/2/SIMU.inp"));
}

// Scripts that need a setting config.txt lacks, or a temperature step below
// 1, stop at once with a message naming the key, and touch nothing.
TEST(Guards, ScriptsRefuseWithoutTheirSettings) {
  struct Case {
    std::function<void(st::SetupSettings&)> change;
    std::vector<std::string> refusing;
    std::string message;
  };
  const std::vector<Case> cases = {
      {[](st::SetupSettings& v) { v.nnode.reset(); },
       {"mc-track.sh", "mc-prepare-temp.sh"},
       "node_number is not set"},
      {[](st::SetupSettings& v) { v.psimu.reset(); },
       {"mc-track.sh", "mc-prepare-temp.sh"},
       "simulations_per_core is not set"},
      {[](st::SetupSettings& v) { v.startt.reset(); },
       {"mc-prepare-temp.sh", "ct-drift-setup-tscan.sh"},
       "start_temp is not set"},
      {[](st::SetupSettings& v) { v.endt.reset(); },
       {"mc-prepare-temp.sh", "ct-drift-setup-tscan.sh"},
       "end_temp is not set"},
      {[](st::SetupSettings& v) { v.deltat.reset(); },
       {"mc-prepare-temp.sh", "ct-drift-setup-tscan.sh"},
       "delta_temp is not set"},
      {[](st::SetupSettings& v) { v.deltat = 0; },
       {"mc-prepare-temp.sh", "ct-drift-setup-tscan.sh"},
       "delta_temp must be at least 1"},
      {[](st::SetupSettings& v) {
         v.deltat = -50;
         v.endt = 200;
       },
       {"mc-prepare-temp.sh", "ct-drift-setup-tscan.sh"},
       "delta_temp must be at least 1"},
      {[](st::SetupSettings& v) { v.delta_angle.reset(); },
       {"ct-msdmob.sh"},
       "delta_angle is not set"},
  };
  for (const Case& c : cases) {
    Sandbox box;
    st::SetupSettings v = st::testing::small_study("e");
    c.change(v);
    st::testing::write_all_stage_files(box.path("scr"), v);
    box.write("config.txt", "ratetype marcus\n");
    const auto before = box.list();
    for (const std::string& s : c.refusing) {
      EXPECT_EQ(box.check_syntax("scr/" + s).status, 0) << s;
      const auto r = box.run("scr/" + s, {}, "", 30);
      EXPECT_EQ(r.status, 1) << s << "\n" << r.out;
      EXPECT_TRUE(has(r.out, c.message)) << s << "\n" << r.out;
      EXPECT_EQ(box.list(), before) << s;
    }
  }
}

TEST(Guards, CtSetupWarnsAboutTooManyWalksAndAStepBelowOne) {
  ts::TempDir dir;
  std::ostringstream out, err;
  st::SetupSettings v = st::testing::small_study("e");
  v.nnode = 25;
  v.ppn = 4;
  v.psimu = 100;  // 10000 walks per carrier
  st::write_monte_carlo_scripts(dir.path(), v, out, err);
  EXPECT_TRUE(has(err.str(), "10000 walks")) << err.str();
  EXPECT_EQ(out.str(), "  mc-prepare-temp.sh\n  mc-track.sh\n  mc-track-temp.sh\n");

  std::ostringstream out2, err2;
  v.psimu = 99;  // 9900: fits
  v.deltat = 0;
  st::write_monte_carlo_scripts(dir.path(), v, out2, err2);
  EXPECT_FALSE(has(err2.str(), "walks")) << err2.str();
  EXPECT_TRUE(has(err2.str(), "delta_temp")) << err2.str();
}

}  // namespace
