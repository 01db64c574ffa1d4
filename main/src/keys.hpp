// The do_ switches of the control file: one integer per step of the
// driver, a step runs when its switch is exactly 1.
#pragma once

#include <string>

#include "quask/namelist.hpp"

namespace quask::driver {

struct keys {
  int do_vibcouple = 0;
  int do_spec_tvcf_ft = 0;
  int do_spec_tvcf_spec = 0;
  int do_ic_tvcf_ft = 0;
  int do_ic_tvcf_spec = 0;
  int do_isc_tvcf_ft = 0;
  int do_isc_tvcf_spec = 0;
  int do_spec_sums = 0;
  int do_transport = 0;
  int do_prepare_calculation = 0;
  int do_submit_transfer_integral_calculation = 0;
  int do_submit_reorganization_energy_re_calculation = 0;
  int do_collect_transfer_integrals = 0;
  int do_analyze_reorganization_energy_vibcouple = 0;
  int do_run_monte_carlo_simulation = 0;
  int do_calculate_random_walk_mobilities = 0;
  int do_run_mc_simulation_temperature_dependence = 0;
  int do_calculate_rw_mobilities_td = 0;
  int do_calculate_drift_mobility_using_master_equation = 0;
  int do_run_master_equation_simulation_td = 0;
  int do_calculate_drift_mobilities_me_td = 0;
};

// The group "key" over the fields of k, in step order.
fortran::KeyTable key_table(keys& k);

// Reads the lines of the control file that begin with "do_" (after
// lower-casing and left-adjusting) as the group "key". A missing control
// file, a line naming no switch or a value that is no integer throws Fatal;
// on a bad line the work file ".tmp" with the group is left behind.
keys read_keys(const std::string& finp);

}  // namespace quask::driver
