// The stage scripts and job templates of the transport workflow, one call
// per step of the run (the steps between and after the Gaussian inputs).
// Each writes its files into the working directory and prints its console
// lines on `out`.
#pragma once

#include <iosfwd>

#include "setup_settings.hpp"
#include "unit_cell.hpp"

namespace quask::ct_setup {

// exp-inf.sh, exp-mob.sh, exp-re.sh, h.sh, l.sh
void write_collection_scripts(const SetupSettings& s, const UnitCell& cell, std::ostream& out);
// ct-msdmob.sh, ct-msdmob-tscan.sh, ct-axismob.sh, ct-axismob-tscan.sh, mb-r2ntn.sh
void write_mobility_scripts(const SetupSettings& s, const UnitCell& cell, std::ostream& out);
// mc-prepare-temp.sh, mc-track.sh, mc-track-temp.sh
void write_monte_carlo_scripts(const SetupSettings& s, const UnitCell& cell, std::ostream& out);
// ct-drift-setup.sh, ct-drift-setup-tscan.sh, me.pbs
void write_master_equation_scripts(const SetupSettings& s, const UnitCell& cell,
                                   std::ostream& out);
// prepare.sh
void write_prepare_script(const SetupSettings& s, const UnitCell& cell, std::ostream& out);
// re-qsub.sh
void write_re_qsub_script(const SetupSettings& s, const UnitCell& cell, std::ostream& out);
// drovan.pbs, rw-mobility.sh
void write_walk_job_template(const SetupSettings& s, const UnitCell& cell, std::ostream& out);
// drift_mobility.sh
void write_drift_mobility_script(const SetupSettings& s, const UnitCell& cell,
                                 std::ostream& out);
// drovan-temp.pbs
void write_walk_scan_job_template(const SetupSettings& s, const UnitCell& cell,
                                  std::ostream& out);
// t-qsub.sh
void write_t_qsub_script(const SetupSettings& s, const UnitCell& cell, std::ostream& out);

}  // namespace quask::ct_setup
