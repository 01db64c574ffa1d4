#include "project_fixture.hpp"

#include <filesystem>
#include <sstream>

#include "collection_scripts.hpp"
#include "master_equation_scripts.hpp"
#include "mobility_scripts.hpp"
#include "monte_carlo_scripts.hpp"
#include "stage_text.hpp"
#include "submission_scripts.hpp"
#include "walk_templates.hpp"

namespace quask::ct_setup::testing {

namespace fs = std::filesystem;

const char* const kScrNames[25] = {
    "exp-inf.sh",       "exp-mob.sh",          "exp-re.sh",          "h.sh",
    "l.sh",             "ct-msdmob.sh",        "ct-axismob.sh",      "mb-r2ntn.sh",
    "mc-track.sh",      "prepare.sh",          "re-qsub.sh",         "drovan.pbs",
    "t-qsub.sh",        "ct-msdmob-tscan.sh",  "ct-axismob-tscan.sh", "mc-prepare-temp.sh",
    "mc-track-temp.sh", "drovan-temp.pbs",     "ct-drift-setup.sh",  "ct-drift-setup-tscan.sh",
    "me.pbs",           "rw-mobility.sh",      "drift_mobility.sh",  "wait_para.sh",
    "left_node.sh"};

const PairRanks& small_pairs() {
  static const PairRanks pairs = {{1, 2}, {}};
  return pairs;
}

SetupSettings small_study(const std::string& chargetype) {
  SetupSettings v;
  v.chargetype = chargetype;
  v.queue_type = "PBS";
  v.flagc = "#PBS";
  v.queue_name = "short";
  v.mcname = "MC-marcus";
  v.mename = "ME-marcus";
  v.integral_threshold = "0.50";
  v.fvibcouple = "vibcouple.dint.dat";
  v.ppn = 2;
  v.nnode = 1;
  v.psimu = 3;
  v.startt = 300;
  v.endt = 380;
  v.deltat = 50;
  v.delta_angle = 15;
  v.mol_limit = 2;
  return v;
}

void write_all_stage_files(const std::string& dir, const SetupSettings& v) {
  std::ostringstream sink;
  fs::create_directories(dir);
  write_collection_scripts(dir, v, small_pairs(), sink);
  write_mobility_scripts(dir, v, sink);
  write_monte_carlo_scripts(dir, v, sink, sink);
  write_master_equation_scripts(dir, v, sink);
  write_prepare(dir, small_pairs());
  write_re_qsub(dir, v, sink);
  write_walk_template(dir, v, sink);
  write_drift_mobility(dir, v);
  write_walk_template_tscan(dir, v, sink);
  write_t_qsub(dir, small_pairs(), sink);
}

namespace {

// A pair job as ct-setup writes it, reduced to what the stand-ins need.
std::string pair_job(const std::string& nn, const std::string& mm) {
  return "#PBS -S /bin/bash\n"
         "cd $PBS_O_WORKDIR\n"
         "if [ ${QUASK_ROOT}x != \"x\" ]; then\n"
         "  source $QUASK_ROOT/bin/.environment\n"
         "  g09 mol1.com\n"
         "  g09 mol2.com\n"
         "  g09 2mol.com\n"
         "  ct-coupling.exe < H.inp 1> H.inf 2> stderr.out\n"
         "  ct-coupling.exe < L.inp 1> L.inf 2> stderr.out\n"
         "fi\n"
         "rm -rf ../../running." + nn + "-" + mm + ".pbs\n";
}

std::string gaussian_input(const std::string& chk, const std::string& charge) {
  return "%mem=1024MB\n%NProcShared=2\n%chk=" + chk + "\n#P opt freq b3lyp/6-31g nosymm\n\nmol1\n\n" +
         charge + "\nC     0.0000    0.0000    0.0000\n\n";
}

}  // namespace

std::string prepare_project(Sandbox& box, const SetupSettings& v) {
  box.write("config.txt", "queue_type pbs\nratetype marcus\nchargetype a\n");
  box.write("SYS.dat", "neighbour table\n");
  box.write("energy.dat", "pair energies\n");
  box.write("mol1.mol", "molecule\n");
  for (const char* d : {"dir-a", "dir-b", "dir-c"}) box.write(std::string(d) + ".inp", "1.0 0.0 0.0\n");
  if (has_electrons(v)) {
    box.write("vibcouple-e.inp",
              "&vibcouple\n  ffreq(1)   = \"re-mol1-neutral.log\"\n"
              "  ffreq(2)   = \"re-mol1-anion.log\"\n  sort_mode  = 1\n  proj_reorg = .t.\n/\n");
  }
  if (has_holes(v)) {
    box.write("vibcouple-h.inp",
              "&vibcouple\n  ffreq(1)   = \"re-mol1-neutral.log\"\n"
              "  ffreq(2)   = \"re-mol1-cation.log\"\n  sort_mode  = 1\n/\n");
  }
  for (std::size_t im = 0; im < small_pairs().size(); ++im) {
    const std::string nn = two_digits(im + 1);
    for (std::size_t rank : small_pairs()[im]) {
      const std::string mm = two_digits(rank);
      const std::string stem = nn + "-" + mm + "-";
      box.write(stem + "H.inp", "   10\n   10\n");
      box.write(stem + "L.inp", "   11\n   11\n");
      for (const char* m : {"mol1", "mol2", "2mol"}) {
        box.write(stem + m + ".com", gaussian_input(std::string(m) + ".chk", "0 1"));
      }
      box.write(stem + "calt.pbs", pair_job(nn, mm));
    }
  }
  const std::pair<const char*, const char*> states[] = {
      {"neutral", "0 1"}, {"cation", "1 2"}, {"anion", "-1 2"}};
  for (const auto& [state, charge] : states) {
    const std::string re = std::string("re-mol1-") + state;
    box.write(re + ".com", gaussian_input(re + ".chk", charge));
    box.write(re + ".pbs", "#PBS -V\ncd $PBS_O_WORKDIR\ng09 " + re + ".com\nformchk " + re +
                               ".chk\nrm -rf ../running." + re + ".pbs\n");
    const std::string ef = std::string("re-ef-") + state;
    box.write(ef + ".com", gaussian_input(ef + ".chk", charge));
    box.write(ef + ".pbs", "g09 " + ef + ".com\n");
  }
  write_all_stage_files(box.project(), v);

  // The preparation step's filing.
  const std::string root = box.project();
  fs::create_directories(root + "/RE");
  fs::create_directories(root + "/RE-EF");
  for (const char* state : {"neutral", "cation", "anion"}) {
    for (const char* ext : {".com", ".pbs"}) {
      fs::rename(root + "/re-mol1-" + state + ext, root + "/RE/re-mol1-" + state + ext);
      fs::rename(root + "/re-ef-" + state + ext, root + "/RE-EF/re-ef-" + state + ext);
    }
  }
  for (const char* d : {"dir-a.inp", "dir-b.inp", "dir-c.inp"}) {
    fs::copy_file(root + "/" + d, root + "/RE-EF/" + d);
  }
  const ScriptRun prepared = box.run("prepare.sh");
  fs::create_directories(root + "/scr");
  for (const char* name : kScrNames) {
    if (fs::exists(root + "/" + name)) fs::rename(root + "/" + name, root + "/scr/" + name);
  }
  return prepared.out;
}

void collected_results(Sandbox& box, const SetupSettings& v) {
  for (std::size_t im = 0; im < small_pairs().size(); ++im) {
    const std::string nn = two_digits(im + 1);
    std::string table = std::to_string(small_pairs()[im].size()) + "\n";
    for (std::size_t rank : small_pairs()[im]) table += nn + "/" + two_digits(rank) + " 10 10 meV\n";
    box.write("VH" + nn + ".dat", table);
    box.write("VL" + nn + ".dat", table);
  }
  box.write("NM-e.dat", "modes\n");
  box.write("NM-h.dat", "modes\n");
}

}  // namespace quask::ct_setup::testing
