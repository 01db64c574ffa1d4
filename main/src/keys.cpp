/*
 * Turns the control file's do_ switches into a keys value. read_keys keeps only the lines that
 * begin with "do_" once they are lower-cased and left-adjusted, and wraps them in a group "key".
 * It passes that text to the namelist reader with the table from key_table, and the reader writes
 * each value into the fields of a fresh keys. The table is built over the same object that
 * read_keys returns, so values read through it land in the result.
 */
#include "keys.hpp"

#include <filesystem>

#include "quask/checked_io.hpp"
#include "quask/errors.hpp"
#include "quask/file.hpp"
#include "quask/strings.hpp"
#include "quask/work_file.hpp"

namespace quask::driver {

// Each field of keys is entered under its own name. A control line naming a switch that has no
// entry here is refused as unknown, so a new step needs a field, an entry here and a branch in
// task.
fortran::KeyTable key_table(keys& k) {
  fortran::KeyTable t;
  t.add("do_vibcouple", k.do_vibcouple)
      .add("do_spec_tvcf_ft", k.do_spec_tvcf_ft)
      .add("do_spec_tvcf_spec", k.do_spec_tvcf_spec)
      .add("do_ic_tvcf_ft", k.do_ic_tvcf_ft)
      .add("do_ic_tvcf_spec", k.do_ic_tvcf_spec)
      .add("do_isc_tvcf_ft", k.do_isc_tvcf_ft)
      .add("do_isc_tvcf_spec", k.do_isc_tvcf_spec)
      .add("do_spec_sums", k.do_spec_sums)
      .add("do_transport", k.do_transport)
      .add("do_prepare_calculation", k.do_prepare_calculation)
      .add("do_submit_transfer_integral_calculation", k.do_submit_transfer_integral_calculation)
      .add("do_submit_reorganization_energy_re_calculation",
           k.do_submit_reorganization_energy_re_calculation)
      .add("do_collect_transfer_integrals", k.do_collect_transfer_integrals)
      .add("do_analyze_reorganization_energy_vibcouple",
           k.do_analyze_reorganization_energy_vibcouple)
      .add("do_run_monte_carlo_simulation", k.do_run_monte_carlo_simulation)
      .add("do_calculate_random_walk_mobilities", k.do_calculate_random_walk_mobilities)
      .add("do_run_mc_simulation_temperature_dependence",
           k.do_run_mc_simulation_temperature_dependence)
      .add("do_calculate_rw_mobilities_td", k.do_calculate_rw_mobilities_td)
      .add("do_calculate_drift_mobility_using_master_equation",
           k.do_calculate_drift_mobility_using_master_equation)
      .add("do_run_master_equation_simulation_td", k.do_run_master_equation_simulation_td)
      .add("do_calculate_drift_mobilities_me_td", k.do_calculate_drift_mobilities_me_td);
  return t;
}

keys read_keys(const std::string& finp) {
  const std::string name = trim(finp);
  // The control file is only read: a missing one is refused, never created;
  // a device or FIFO would be read without end.
  refuse_irregular_input(name, "control file");
  std::error_code err;
  // This runs after refuse_irregular_input, and is_regular_file follows links. The error_code
  // overload returns false instead of throwing when the lookup fails.
  if (!std::filesystem::is_regular_file(name, err)) {
    throw Fatal("  Error: the control file " + name + " does not exist, stop!", 1);
  }
  std::vector<std::string> lines;
  if (!read_text_lines(name, lines))
    throw Fatal("  Error: the control file " + name + " cannot be read, stop!", 1);

  // Program sections such as "&spec_tvcf ... /" and comment lines never reach this reader. For
  // example, "   DO_SPEC_TVCF_SPEC = 1" enters the group as "do_spec_tvcf_spec = 1". A line with
  // two assignments stays whole, and a later assignment to the same switch overrides an earlier
  // one.
  std::string group = "&key\n";
  for (const std::string& line : lines) {
    std::string low = trim(adjustl(string::strlowcase(line)));
    // rfind with position 0 only tests for a prefix.
    if (low.rfind("do_", 0) == 0) group += low + "\n";
  }
  group += "/\n";

  keys k;
  // The table is built over k, so read_namelist fills the k that is returned.
  const fortran::KeyTable table = key_table(k);
  try {
    fortran::read_namelist(group, "key", table);
  } catch (const fortran::NamelistError& e) {
    // Leave the group behind for inspection, as the reading step wrote it.
    const std::string work = ".tmp";
    // .tmp is not written when it names the control file itself, so the group never replaces the
    // input. A failure while writing it is swallowed so that the namelist error is the one
    // reported.
    try {
      if (!same_file(work, name)) write_file_in_place(work, group);
    } catch (const Fatal&) {
      // the switches' error below is the one to report
    }
    throw Fatal(" Error in reading the do_ switches of " + name + ": " + e.what(), 2, true);
  }
  return k;
}

}  // namespace quask::driver
