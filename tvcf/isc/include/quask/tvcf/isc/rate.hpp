// ISC rate spectra and the rates at a given energy gap.
#pragma once

#include <ostream>
#include <string>

#include "quask/tvcf/spectrum/spectrum_grid.hpp"

namespace quask::tvcf::isc {

// The value of the rate spectrum fo_isc(-nw..nw) at the grid energy
// i * dw nearest to ead3 (of two equally near points the lower; a target
// beyond the grid takes the edge point): iscw the grid energy, iscrate
// the value, isclifetime = 1 / iscrate. The results start at 0 and stay so
// when no point qualifies (a target that is not a number).
void get_isc_rate(int nw, const grid_array& fo_isc, double dw, double ead3, double& iscw, double& iscrate,
                  double& isclifetime);

// The two rate lines (ISC at ead3, reverse ISC at -ead3), each ended by a
// newline.
std::string isc_rate_lines(double ead3, double iscrate, double isclifetime, double riscrate,
                           double risclifetime);

// The rate-spectrum file: the two rate lines, the 14 column titles, then a
// row for every gap E = i * dw with emin <= E <= emax.
struct rate_spectra {
  const grid_array* fw_abs;
  const grid_array* fw_emi;
  const grid_array* fo_isc;
  const grid_array* fo_risc;
};
void write_rate_file(std::ostream& out, const std::string& rate_lines, const rate_spectra& sp, double dw,
                     double emin, double emax);

}  // namespace quask::tvcf::isc
