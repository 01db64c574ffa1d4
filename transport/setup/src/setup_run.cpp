// The order of a ct-setup run.
#include "setup_run.hpp"

#include <ostream>

#include "neighbour_table.hpp"
#include "pair_files.hpp"
#include "reorganization_files.hpp"
#include "setup_settings.hpp"
#include "stage_scripts.hpp"
#include "unit_cell.hpp"

namespace quask::ct_setup {

int run_setup(std::ostream& out, std::ostream& err) {
  // Every check of the configuration and of the molecules comes first:
  // nothing is written before the neighbour listing.
  SetupSettings s = read_setup_settings("config.txt", out, err);
  const UnitCell cell = build_unit_cell(s, out, err);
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
