// The order of a ct-setup run.
#include "setup_run.hpp"

#include <ostream>
#include <string>
#include <vector>

#include "quask/run_outputs.hpp"
#include "quask/transport/molecule_files.hpp"

#include "neighbour_table.hpp"
#include "pair_files.hpp"
#include "reorganization_files.hpp"
#include "setup_settings.hpp"
#include "stage_scripts.hpp"
#include "unit_cell.hpp"

namespace quask::ct_setup {

const std::vector<std::string>& setup_outputs() {
  static const std::vector<std::string> names = {
      "NEIGHBOR.dat", "SYS.dat",
      "re-mol1-neutral.com", "re-mol1-cation.com", "re-mol1-anion.com",
      "re-mol1-neutral.pbs", "re-mol1-cation.pbs", "re-mol1-anion.pbs",
      "dir-a.inp", "dir-b.inp", "dir-c.inp",
      "exp-inf.sh", "exp-mob.sh", "exp-re.sh", "h.sh", "l.sh",
      "ct-msdmob.sh", "ct-msdmob-tscan.sh", "ct-axismob.sh", "ct-axismob-tscan.sh", "mb-r2ntn.sh",
      "mc-prepare-temp.sh", "mc-track.sh", "mc-track-temp.sh",
      "ct-drift-setup.sh", "ct-drift-setup-tscan.sh", "me.pbs",
      "prepare.sh",
      "re-ef-neutral.com", "re-ef-cation.com", "re-ef-anion.com",
      "re-ef-neutral.pbs", "re-ef-cation.pbs", "re-ef-anion.pbs",
      "re-qsub.sh", "drovan.pbs", "rw-mobility.sh", "drift_mobility.sh", "drovan-temp.pbs",
      "t-qsub.sh"};
  return names;
}

int run_setup(std::ostream& out, std::ostream& err) {
  // No output may be an input through a link, and a run that stops leaves
  // no file of an earlier run under its names.
  std::vector<std::string> inputs = transport::molecule_file_names();
  inputs.push_back("config.txt");
  clear_run_outputs(setup_outputs(), inputs);
  // Every check of the configuration and of the molecules comes first:
  // nothing is written before the neighbour listing.
  SetupSettings s = read_setup_settings("config.txt", out, err);
  const UnitCell cell = build_unit_cell(s, out, err);
  // A study of one carrier leaves the other carrier's vibcouple input alone.
  std::vector<std::string> outputs = pair_file_names(s, cell);
  if (has_electrons(s)) outputs.push_back("vibcouple-e.inp");
  if (has_holes(s)) outputs.push_back("vibcouple-h.inp");
  clear_run_outputs(outputs, inputs);
  // The neighbour table, then the Gaussian inputs and jobs.
  write_neighbor_listing(cell);
  write_sys_table(cell);
  write_pair_files(s, cell);
  write_reorganization_files(s, cell);
  write_direction_and_vibcouple_files(s, out);
  // The stage scripts and job templates, in the order the files are
  // announced; the field-direction inputs come between them.
  write_collection_scripts(s, cell, out);
  write_mobility_scripts(s, cell, out);
  write_monte_carlo_scripts(s, cell, out);
  write_master_equation_scripts(s, cell, out);
  write_prepare_script(s, cell, out);
  write_field_direction_files(s, cell);
  write_re_qsub_script(s, cell, out);
  write_walk_job_template(s, cell, out);
  write_drift_mobility_script(s, cell, out);
  write_walk_scan_job_template(s, cell, out);
  write_t_qsub_script(s, cell, out);
  out << "All scripts are generated!\n";
  return 0;
}

}  // namespace quask::ct_setup
