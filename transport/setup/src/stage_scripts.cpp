// The stage scripts of the transport workflow, written into the working
// directory (the project root).
#include "stage_scripts.hpp"

#include <iostream>

#include "collection_scripts.hpp"
#include "master_equation_scripts.hpp"
#include "mobility_scripts.hpp"
#include "monte_carlo_scripts.hpp"
#include "stage_text.hpp"
#include "submission_scripts.hpp"
#include "walk_templates.hpp"

namespace quask::ct_setup {

void write_collection_scripts(const SetupSettings& s, const UnitCell& cell, std::ostream& out) {
  // The empty folder name puts the files in the working directory (see in_dir), and the pair ranks
  // are rebuilt from the settings and the cell on each call.
  write_collection_scripts("", s, pair_ranks(s, cell), out);
}

void write_mobility_scripts(const SetupSettings& s, const UnitCell&, std::ostream& out) {
  write_mobility_scripts("", s, out);
}

void write_monte_carlo_scripts(const SetupSettings& s, const UnitCell&, std::ostream& out) {
  // Warnings from this writer go to std::cerr instead of a stream supplied by the caller.
  write_monte_carlo_scripts("", s, out, std::cerr);
}

void write_master_equation_scripts(const SetupSettings& s, const UnitCell&, std::ostream& out) {
  write_master_equation_scripts("", s, out);
}

void write_prepare_script(const SetupSettings& s, const UnitCell& cell, std::ostream&) {
  // The console stream is unused because prepare.sh is written without an announcement.
  write_prepare("", pair_ranks(s, cell));
}

void write_re_qsub_script(const SetupSettings& s, const UnitCell&, std::ostream& out) {
  write_re_qsub("", s, out);
}

void write_walk_job_template(const SetupSettings& s, const UnitCell&, std::ostream& out) {
  write_walk_template("", s, out);
}

void write_drift_mobility_script(const SetupSettings& s, const UnitCell&, std::ostream&) {
  // Neither the cell nor the console stream reaches this writer, so nothing is announced.
  write_drift_mobility("", s);
}

void write_walk_scan_job_template(const SetupSettings& s, const UnitCell&, std::ostream& out) {
  write_walk_template_tscan("", s, out);
}

void write_t_qsub_script(const SetupSettings& s, const UnitCell& cell, std::ostream& out) {
  // Only the pair ranks are passed on; the settings serve just to build them.
  write_t_qsub("", pair_ranks(s, cell), out);
}

}  // namespace quask::ct_setup
