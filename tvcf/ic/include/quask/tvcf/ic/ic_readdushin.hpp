// The coupling-file reader of the IC programs: the vibcouple layout
// (dushtype 1) through the shared reader, or the fixed-column layout
// (any other dushtype), then the shared settings step with the IC choices
// (index fields as written, no dd, the working pair fixed by d12 and
// dush12).
#pragma once

#include <istream>
#include <ostream>
#include <string_view>

#include "quask/tvcf/ic/ic_dushindata.hpp"
#include "quask/tvcf/ic/ic_inputfile.hpp"
#include "quask/tvcf/core/readdushin.hpp"

namespace quask::tvcf::ic {

// Reads one Fortran F field of a fixed-column record (blanks ignored, an
// all-blank field is 0, without a decimal point the last `decimals` digits
// of the number lie after the point). False when it is not a number.
bool read_f_field(std::string_view field, int decimals, double& out);

// The fixed-column layout from `file` (at its first line): mode count,
// 3 heading and 6 rigid-body records, one record per mode read with
// "(6X,F7.0,14X,F7.0,17X,F15.6)" (frequencies of both states in cm-1 and a
// dimensionless displacement), and with dushin the matrix after the
// "Dushin Matrix S" record as s1. Sets in.n3. Throws quask::Fatal on a
// missing mode count, a bad `mode`, n3all, a state-2 frequency <= 0 and
// any record that cannot be read.
coupling_modes read_fixed_column_file(ic_inputfile& in, std::istream& file);

// The whole reader on in.dsfile: fills r (and r.order, r.n3), writes the
// mode tables, per-mode lines and energies to `log`. Frequencies that are
// not positive (or too small to be used at the first time point) throw
// quask::Fatal.
void readdushinout(ic_inputfile& in, ic_dushindata& r, std::ostream& log);

}  // namespace quask::tvcf::ic
