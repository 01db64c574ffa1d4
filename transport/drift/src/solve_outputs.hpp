// The result file exp_data.dat and the diagnostic tables of a solver run.
#pragma once

#include <string>

#include "me_pointer.hpp"
#include "occupation.hpp"
#include "unit_cell.hpp"

namespace quask::drift {

// Largest |(hopout - hopin) / hopout| over the slots of molecule t with a
// non-zero outgoing rate; 0 when there is none.
double field_driven_ratio(const UnitCell& cell, int t);

// The mobility line (in cm^2/(V s)) and the density line of exp_data.dat,
// also written on standard output.
std::string mobility_line(const DriftResult& r);
std::string density_line(const DriftResult& r);

// The text of exp_data.dat up to (not including) its timing line.
std::string result_text(const DriftResult& r, const UnitCell& cell);
// Its timing line, for `hour` hours of run time.
std::string timing_line(double hour);

// Writes a whole output file in place of an old one (a link of that name is
// replaced, not followed). When it cannot be written, says "error opening"
// and the name on standard output and returns false.
bool write_output(const std::string& name, const std::string& text);

// The six diagnostic tables; returns false when one could not be written.
bool write_tables(const MePointer& mp);

}  // namespace quask::drift
