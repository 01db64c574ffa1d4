// The order of a ct-setup run.
#include "setup_run.hpp"

#include <ostream>

#include "setup_settings.hpp"
#include "stage_scripts.hpp"
#include "unit_cell.hpp"

namespace quask::ct_setup {

int run_setup(std::ostream& out, std::ostream& err) {
  SetupSettings s = read_setup_settings("config.txt", out, err);
  const UnitCell cell = build_unit_cell(s, out, err);
  write_collection_scripts(s, cell, out);
  write_mobility_scripts(s, cell, out);
  write_monte_carlo_scripts(s, cell, out);
  write_master_equation_scripts(s, cell, out);
  write_prepare_script(s, cell, out);
  write_re_qsub_script(s, cell, out);
  write_walk_job_template(s, cell, out);
  write_drift_mobility_script(s, cell, out);
  write_walk_scan_job_template(s, cell, out);
  write_t_qsub_script(s, cell, out);
  out << "All scripts are generated!\n";
  return 0;
}

}  // namespace quask::ct_setup
