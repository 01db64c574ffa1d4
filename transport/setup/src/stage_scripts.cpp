// The stage scripts of the transport workflow (written in a later change).
#include "stage_scripts.hpp"

namespace quask::ct_setup {

void write_collection_scripts(const SetupSettings&, const UnitCell&, std::ostream&) {}
void write_mobility_scripts(const SetupSettings&, const UnitCell&, std::ostream&) {}
void write_monte_carlo_scripts(const SetupSettings&, const UnitCell&, std::ostream&) {}
void write_master_equation_scripts(const SetupSettings&, const UnitCell&, std::ostream&) {}
void write_prepare_script(const SetupSettings&, const UnitCell&, std::ostream&) {}
void write_re_qsub_script(const SetupSettings&, const UnitCell&, std::ostream&) {}
void write_walk_job_template(const SetupSettings&, const UnitCell&, std::ostream&) {}
void write_drift_mobility_script(const SetupSettings&, const UnitCell&, std::ostream&) {}
void write_walk_scan_job_template(const SetupSettings&, const UnitCell&, std::ostream&) {}
void write_t_qsub_script(const SetupSettings&, const UnitCell&, std::ostream&) {}

}  // namespace quask::ct_setup
