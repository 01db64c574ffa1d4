/*
 * Builds the small two-molecule study that the stage tests share. small_study and small_pairs fix
 * the settings and the pair list. prepare_project writes the inputs into a Sandbox, runs ct-setup
 * there and then redoes the preparation step's filing by hand, while collected_results supplies
 * the tables that the collection scripts would leave. write_all_stage_files calls the script
 * writers directly on a folder and sends every console line to one string stream that is dropped
 * on return. prepare_project has to run first on a fresh sandbox, since the later steps read the
 * files it leaves.
 */
#include "project_fixture.hpp"

#include <filesystem>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "collection_scripts.hpp"
#include "master_equation_scripts.hpp"
#include "mobility_scripts.hpp"
#include "monte_carlo_scripts.hpp"
#include "stage_text.hpp"
#include "submission_scripts.hpp"
#include "walk_templates.hpp"

namespace quask::ct_setup::testing {

namespace fs = std::filesystem;
namespace ts = quask::test_support;

// Only the names that are present in the project root get moved, so scr/ can end up with fewer
// than these 25 entries; their order plays no part in the move.
const char* const kScrNames[25] = {"exp-inf.sh",
                                   "exp-mob.sh",
                                   "exp-re.sh",
                                   "h.sh",
                                   "l.sh",
                                   "ct-msdmob.sh",
                                   "ct-axismob.sh",
                                   "mb-r2ntn.sh",
                                   "mc-track.sh",
                                   "prepare.sh",
                                   "re-qsub.sh",
                                   "drovan.pbs",
                                   "t-qsub.sh",
                                   "ct-msdmob-tscan.sh",
                                   "ct-axismob-tscan.sh",
                                   "mc-prepare-temp.sh",
                                   "mc-track-temp.sh",
                                   "drovan-temp.pbs",
                                   "ct-drift-setup.sh",
                                   "ct-drift-setup-tscan.sh",
                                   "me.pbs",
                                   "rw-mobility.sh",
                                   "drift_mobility.sh",
                                   "wait_para.sh",
                                   "left_node.sh"};

const PairRanks& small_pairs() {
  // This is built once on the first call and returned by reference, so every caller sees the same
  // object: the first entry holds ranks 1 and 2 and the second is empty.
  static const PairRanks pairs = {{1, 2}, {}};
  return pairs;
}

SetupSettings small_study(const std::string& chargetype) {
  SetupSettings v;
  v.chargetype = chargetype;
  v.queue_type = "PBS";
  v.flagc = "#PBS";
  v.queue_name = "short";
  // The config's ratetype is this name from its fourth character on, so "MC-marcus" gives
  // "marcus".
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

// The folder is created before any writer runs, because the writers put their files straight into
// it.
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

// config.txt of a study with the settings of `v`: a cell of 5 x 20 x 20
// Angstrom, so that each molecule's neighbours within the cut-off are its
// own images along a (ranks 01 and 02).
std::string study_config(const SetupSettings& v) {
  // Any queue_type other than "SGE" is written as pbs. substr(3) throws std::out_of_range when
  // mcname is shorter than three characters.
  std::string c =
      "mater_name stand-in crystal\n"
      "queue_name " +
      v.queue_name +
      "\n"
      "queue_type " +
      (v.queue_type == "SGE" ? std::string("sge") : std::string("pbs")) +
      "\n"
      "basis_name b3lyp/6-31g\n"
      "chargetype " +
      v.chargetype +
      "\n"
      "vector_a 5.0 0.0 0.0\n"
      "vector_b 0.0 20.0 0.0\n"
      "vector_c 0.0 0.0 20.0\n"
      "lat_cutoff 5.1\n"
      "ratetype " +
      v.mcname.substr(3) +
      "\n"
      "processors_per_node " +
      std::to_string(v.ppn) +
      "\n"
      "integral_threshold " +
      v.integral_threshold + "\n";
  // A key is appended only when its value is set, so an unset field leaves its line out of the
  // file; small_study sets all six.
  const std::pair<const char*, std::optional<int>> optional_keys[] = {
      {"node_number", v.nnode}, {"simulations_per_core", v.psimu}, {"start_temp", v.startt},
      {"end_temp", v.endt},     {"delta_temp", v.deltat},          {"delta_angle", v.delta_angle}};
  for (const auto& [key, value] : optional_keys) {
    if (value) c += std::string(key) + " " + std::to_string(*value) + "\n";
  }
  return c;
}

// Builds the text of a mol file with a single carbon atom. The coordinates are pasted in as the
// strings given and are not formatted here.
std::string carbon_at(const char* x, const char* y, const char* z) {
  return std::string("carbon\n  by hand\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n    ") + x +
         "    " + y + "    " + z + " C   0  0  0\n";
}

}  // namespace

std::string prepare_project(Sandbox& box, const SetupSettings& v) {
  box.write("config.txt", study_config(v));
  box.write("mol1.mol", carbon_at("0.0000", "0.0000", "0.0000"));
  box.write("mol2.mol", carbon_at("0.0000", "10.0000", "10.0000"));
  box.write("energy.dat", "pair energies\n");  // left by the pair program
  // The inputs above must exist before ct-setup runs. A nonzero status aborts the fixture and puts
  // ct-setup's output and error text in the exception.
  const ts::RunResult setup = ts::run_in(box.project(), {QUASK_CT_SETUP}, true);
  if (setup.status != 0) {
    throw std::runtime_error("ct-setup failed:\n" + setup.out + setup.err);
  }

  // The preparation step's filing.
  const std::string root = box.project();
  fs::create_directories(root + "/RE");
  fs::create_directories(root + "/RE-EF");
  // This makes twelve moves: three charge states times two extensions, for both the re-mol1 and
  // the re-ef files. fs::rename throws when a source is missing, so ct-setup must have written all
  // twelve.
  for (const char* state : {"neutral", "cation", "anion"}) {
    for (const char* ext : {".com", ".pbs"}) {
      fs::rename(root + "/re-mol1-" + state + ext, root + "/RE/re-mol1-" + state + ext);
      fs::rename(root + "/re-ef-" + state + ext, root + "/RE-EF/re-ef-" + state + ext);
    }
  }
  // These are copied rather than moved, so the direction inputs also stay in the root.
  for (const char* d : {"dir-a.inp", "dir-b.inp", "dir-c.inp"}) {
    fs::copy_file(root + "/" + d, root + "/RE-EF/" + d);
  }
  // prepare.sh runs from the project root before the scripts move to scr/. Its status is not
  // checked; only its output is returned.
  const ScriptRun prepared = box.run("prepare.sh");
  fs::create_directories(root + "/scr");
  for (const char* name : kScrNames) {
    if (fs::exists(root + "/" + name)) fs::rename(root + "/" + name, root + "/scr/" + name);
  }
  return prepared.out;
}

void collected_results(Sandbox& box) {
  // The crystal of prepare_project: two molecules, two neighbours each.
  for (const char* nn : {"01", "02"}) {
    std::string table = "2\n";
    // Each table starts with the neighbour count, followed by one row per neighbour. For molecule
    // 01 this gives "2\n01/01 3 3 meV\n01/02 3 3 meV\n", and VH and VL get the same text.
    for (const char* mm : {"01", "02"}) table += std::string(nn) + "/" + mm + " 3 3 meV\n";
    box.write(std::string("VH") + nn + ".dat", table);
    box.write(std::string("VL") + nn + ".dat", table);
  }
  box.write("NM-e.dat", "modes\n");
  box.write("NM-h.dat", "modes\n");
}

}  // namespace quask::ct_setup::testing
