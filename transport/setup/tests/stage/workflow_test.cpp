// The whole transport workflow run from the generated scripts in a sandbox,
// step after step as the driver runs them, under dash and under bash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "project_fixture.hpp"
#include "sandbox.hpp"

namespace st = quask::ct_setup;
namespace ts = quask::test_support;
using st::testing::Sandbox;

namespace {

std::vector<std::string> lines_of(const std::string& text) { return ts::split_lines(text); }

// The last line of a text ("" for none).
std::string last_line(const std::string& text) {
  const auto lines = ts::split_lines(text);
  return lines.empty() ? std::string() : lines.back();
}

// Numbers of a line, as the shell's calculator prints them.
std::vector<double> numbers(const std::string& line) {
  std::vector<double> out;
  for (const std::string& w : ts::words(line)) out.push_back(std::strtod(w.c_str(), nullptr));
  return out;
}

class Workflow : public ::testing::TestWithParam<std::string> {
 protected:
  // A prepared study; `collected`: with the coupling and mode tables in
  // place, as after the collection step.
  void start(bool collected) {
    outside_ = box_.outside();
    st::testing::prepare_project(box_, v_);
    if (collected) st::testing::collected_results(box_);
  }
  void finish() {
    EXPECT_TRUE(box_.markers().empty());
    EXPECT_EQ(box_.outside(), outside_) << "a script wrote outside the project";
  }
  st::testing::ScriptRun run(const std::string& script) {
    auto r = box_.run(script, {"nodefile", box_.project()}, "", 300);
    EXPECT_EQ(r.status, 0) << script << "\n" << r.out;
    EXPECT_TRUE(box_.wait_markers(120)) << script;
    return r;
  }

  Sandbox box_{GetParam()};
  st::SetupSettings v_ = st::testing::small_study("a");
  std::map<std::string, std::string> outside_;
};

TEST_P(Workflow, PairAndReorganizationJobsThenCollection) {
  start(false);
  // Preparation: every pair in its folder under its short names.
  for (const char* pair : {"01/01", "01/02", "02/01", "02/02"}) {
    for (const char* f : {"mol1.com", "mol2.com", "2mol.com", "H.inp", "L.inp"}) {
      EXPECT_TRUE(box_.exists(std::string(pair) + "/" + f)) << pair << " " << f;
    }
  }
  EXPECT_TRUE(box_.exists("01/01/01-01.pbs"));
  EXPECT_TRUE(box_.exists("02/02/02-02.pbs"));
  for (const std::string& name : box_.list()) {
    EXPECT_NE(name.rfind("01-0", 0), 0u) << name;
    EXPECT_NE(name.rfind("02-0", 0), 0u) << name;
  }

  // Every script, and nothing else, is in scr/ and passes the syntax check.
  for (const std::string& name : box_.list("scr")) {
    const auto r = box_.check_syntax("scr/" + name);
    EXPECT_EQ(r.status, 0) << name << "\n" << r.out;
  }
  EXPECT_EQ(box_.list("scr").size(), 23u);

  auto r = run("scr/t-qsub.sh");
  EXPECT_NE(r.out.find("Jobs for transfer integral calculation are submitted."), std::string::npos);
  run("scr/re-qsub.sh");
  EXPECT_EQ(box_.submitted(),
            (std::vector<std::string>{"01/01 01-01.pbs", "01/02 01-02.pbs", "02/01 02-01.pbs",
                                      "02/02 02-02.pbs", "RE re-mol1-neutral.pbs",
                                      "RE re-mol1-anion.pbs", "RE re-mol1-cation.pbs"}));
  EXPECT_TRUE(box_.exists("RE/re-mol1-cation.fchk"));

  // Collection of the couplings, in neighbour order, one table per molecule.
  run("scr/exp-inf.sh");
  // (The HOMO of a carbon atom is orbital 3, its LUMO 4.)
  EXPECT_EQ(box_.read("VH01.dat"), "2\n01/01 3 3 meV\n01/02 3 3 meV\n");
  EXPECT_EQ(box_.read("VL01.dat"), "2\n01/01 4 4 meV\n01/02 4 4 meV\n");
  EXPECT_EQ(box_.read("VH02.dat"), "2\n02/01 3 3 meV\n02/02 3 3 meV\n");
  EXPECT_EQ(box_.read("transferintegral/01/02/L.inf"), "01/02 4 4 meV\n");

  // Reorganization energies (cm-1 to meV) and mode tables per carrier.
  run("scr/exp-re.sh");
  const auto lam = lines_of(box_.read("vibcouple/lamda.dat"));
  ASSERT_EQ(lam.size(), 6u) << box_.read("vibcouple/lamda.dat");
  EXPECT_EQ(lam[0], "elec:");
  EXPECT_EQ(lam[1], "lam lam1 lam2 [meV]");
  const auto e = numbers(lam[2]);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_NEAR(e[0], 37.19526, 1e-9);
  EXPECT_NEAR(e[1], 12.39842, 1e-9);
  EXPECT_NEAR(e[2], 24.79684, 1e-9);
  EXPECT_EQ(lam[3], "hole:");
  const auto h = numbers(lam[5]);
  ASSERT_EQ(h.size(), 3u);
  EXPECT_NEAR(h[0], 86.78894, 1e-9);
  EXPECT_EQ(box_.read("NM-e.dat"), "modes of ./vibcouple/elec/vibcouple.dint.dat\n");
  EXPECT_EQ(box_.read("NM-h.dat"), "modes of ./vibcouple/hole/vibcouple.dint.dat\n");
  finish();
}

TEST_P(Workflow, MonteCarloWalksAndTheirMobilities) {
  start(true);
  // The walk jobs run in the background, as on a cluster: their results are
  // there once the markers are gone.
  box_.set_qsub(st::testing::Qsub::Background);
  // Two job folders per carrier with disjoint walk numbers.
  auto r = run("scr/mc-track.sh");
  EXPECT_NE(r.out.find("Number of Nodes: 2"), std::string::npos);
  EXPECT_EQ(box_.submitted(), (std::vector<std::string>{
                                  "MC-marcus/elec/1 drovan.pbs", "MC-marcus/elec/2 drovan.pbs",
                                  "MC-marcus/hole/1 drovan.pbs", "MC-marcus/hole/2 drovan.pbs"}));
  EXPECT_EQ(box_.read("MC-marcus/elec/1/SIMU.inp"), "1 3\n");
  EXPECT_EQ(box_.read("MC-marcus/hole/2/SIMU.inp"), "4 3\n");
  EXPECT_EQ(box_.read("MC-marcus/elec/SIMU.dat"), "1 6\n");
  EXPECT_EQ(box_.read("MC-marcus/elec/mpi.dat"), "2 3\n");
  EXPECT_EQ(box_.read("MC-marcus/hole/2/charge.inp"), "h\n");
  EXPECT_TRUE(box_.exists("MC-marcus/elec/2/track0006.dat"));
  EXPECT_EQ(box_.read("MC-marcus/elec/1/prune.arg"), "0.50\n");
  EXPECT_EQ(last_line(box_.read("MC-marcus/elec/1/drovan.pbs")),
            "rm -rf ../../../running.e.1.drovan.pbs");
  EXPECT_FALSE(box_.exists("MC-marcus/simu"));

  // The driver's mobility step: three scripts in a row.
  for (const char* s : {"scr/ct-axismob.sh", "scr/ct-msdmob.sh", "scr/exp-mob.sh"}) run(s);
  EXPECT_EQ(box_.read("MC-marcus/elec/delta.inp"), "15\n");
  EXPECT_EQ(box_.read("MC-marcus/mob-h-all.dat"), "step 15\n");
  EXPECT_TRUE(box_.exists("MC-marcus/elec/1/track0001.dat"));  // the job folders stay
  const std::string walk_table =
      "\nmobility(-a)\naverage error cm^2/Vs\n6.5 0.1\n\n"
      "mobility(-b)\naverage error cm^2/Vs\n6.5 0.1\n\n"
      "mobility(-c)\naverage error cm^2/Vs\n6.5 0.1\n\n"
      "mobility(-averaged)\naverage error cm^2/Vs\n6.25 0.2\n";
  EXPECT_EQ(box_.read("MC-marcus/mob-e.dat"), walk_table);
  EXPECT_EQ(box_.read("MC-marcus/mob-h.dat"), walk_table);
  finish();
}

TEST_P(Workflow, MonteCarloTemperatureScan) {
  v_ = st::testing::small_study("e");
  start(true);
  // Every job of every temperature (300 and 350 K; 400 lies above 380) is
  // submitted within the one step.
  run("scr/mc-prepare-temp.sh");
  EXPECT_EQ(box_.submitted().size(), 4u);
  EXPECT_EQ(box_.list("MC-marcus-temp"),
            (std::vector<std::string>{"300", "350", "ct-axismob.sh", "ct-msdmob.sh",
                                      "exp-mob-temp.sh", "mc-FGR.sh", "mc-track.sh"}));
  EXPECT_EQ(box_.read("MC-marcus-temp/350/temp.inp"), "350 K\n");
  EXPECT_EQ(box_.read("MC-marcus-temp/350/elec/2/temp.inp"), "350 K\n");
  EXPECT_FALSE(box_.exists("MC-marcus-temp/350/hole"));
  EXPECT_EQ(box_.read("MC-marcus-temp/300/elec/2/SIMU.inp"), "4 3\n");
  EXPECT_EQ(last_line(box_.read("MC-marcus-temp/350/elec/2/drovan-temp.pbs")),
            "rm -rf ../../../../running.e.350.2.drovan-temp.pbs");
  EXPECT_FALSE(box_.exists("MC-marcus-temp/350/config.txt"));
  for (const std::string& s : box_.list("MC-marcus-temp")) {
    if (s.find(".sh") != std::string::npos) {
      EXPECT_EQ(box_.check_syntax("MC-marcus-temp/" + s).status, 0) << s;
    }
  }

  run("scr/rw-mobility.sh");
  EXPECT_FALSE(box_.exists("MC-marcus-temp/300/elec/1"));  // gathered, then removed
  EXPECT_TRUE(box_.exists("MC-marcus-temp/300/elec/track/track0006.dat"));
  std::string scan_table = "\n";
  for (const char* d : {"-a", "-b", "-c"}) {
    scan_table += std::string("mobility(") + d + ")\ntemp average error cm^2/Vs\n";
    scan_table += "300 6.5 0.1\n350 6.5 0.1\n\n";
  }
  scan_table += "mobility(-averaged)\ntemp average error cm^2/Vs\n300 6.25 0.2\n350 6.25 0.2\n";
  EXPECT_EQ(box_.read("MC-marcus-temp/mob-e.dat"), scan_table);
  EXPECT_FALSE(box_.exists("MC-marcus-temp/mob-h.dat"));
  finish();
}

TEST_P(Workflow, MasterEquationDirectAndScan) {
  v_.endt = 340;  // one temperature: 300 K
  start(true);
  box_.write("SSYS.dat", "supercell\n");  // left by ct-tiling in the Monte Carlo step
  // All directions at once; a second run gives the same table.
  st::testing::ScriptRun r;
  for (int pass = 0; pass < 2; ++pass) {
    r = run("scr/ct-drift-setup.sh");
    EXPECT_EQ(box_.read("ME-marcus/mob-e.dat"), "dir-a 0.1\ndir-b 0.2\ndir-c 0.3\n");
  }
  EXPECT_NE(r.out.find("elec[cm^2/Vs]:\ndir-a 0.1\ndir-b 0.2\ndir-c 0.3\nhole[cm^2/Vs]:\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(box_.read("ME-marcus/hole/dir-c/direction.inp"),
            "0.0000000000 0.0000000000 20.0000000000\n");

  // The scan: one job per carrier, temperature and direction, then the
  // tables.
  run("scr/ct-drift-setup-tscan.sh");
  const auto jobs = box_.submitted();
  ASSERT_EQ(jobs.size(), 6u);
  EXPECT_EQ(jobs.front(), "ME-marcus-temp/elec/300/dir-a me.pbs");
  EXPECT_EQ(jobs.back(), "ME-marcus-temp/hole/300/dir-c me.pbs");
  EXPECT_EQ(box_.read("ME-marcus-temp/hole/300/dir-b/charge.inp"), "h\nh\n");
  EXPECT_EQ(box_.read("ME-marcus-temp/elec/300/dir-a/prune.arg"), "0.50\n");
  EXPECT_EQ(last_line(box_.read("ME-marcus-temp/elec/300/dir-a/me.pbs")),
            "rm -rf ../../../../running.e.300.dir-a.me.pbs");
  EXPECT_FALSE(box_.exists("ME-marcus-temp/elec/300/config.txt"));
  EXPECT_FALSE(box_.exists("ME-marcus-temp/elec/config.txt"));
  EXPECT_EQ(box_.check_syntax("ME-marcus-temp/exp-mob.sh").status, 0);
  const std::string me_table = "dir-a\n300 0.1\ndir-b\n300 0.2\ndir-c\n300 0.3\n";
  for (int pass = 0; pass < 2; ++pass) {
    r = run("scr/drift_mobility.sh");
    EXPECT_EQ(box_.read("ME-marcus-temp/mob-e.dat"), me_table);
    EXPECT_EQ(box_.read("ME-marcus-temp/mob-h.dat"), me_table);
  }
  EXPECT_NE(r.out.find("hole[cm^2/Vs]:\n" + me_table), std::string::npos) << r.out;
  finish();
}

INSTANTIATE_TEST_SUITE_P(Shells, Workflow, ::testing::Values("dash", "bash"));

}  // namespace
