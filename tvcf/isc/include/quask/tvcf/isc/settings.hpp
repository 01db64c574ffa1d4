// Run settings of the intersystem-crossing programs: the "&isc_tvcf"
// section on the shared `inputfile` record (with `ntype`, `scalemode`,
// `hso` and `isisc` as keys, without `sd_type`), its defaults and derived
// values, and the coupling-file reader with the per-state frequency scale.
#pragma once

#include <ostream>

#include "quask/namelist.hpp"
#include "quask/tvcf/core/dushindata.hpp"
#include "quask/tvcf/core/inputfile.hpp"

namespace quask::tvcf::isc {

// Defaults: those of the optical programs, except edma = edme = 1,
// hso = -1 (no coupling given), ntype = 4, isisc = true, scalemode = 3.
void init(inputfile& in);

// The key group "input" of "&isc_tvcf": the 55 keys bound to `in` (which
// must outlive the table).
fortran::KeyTable isc_tvcf_keys(inputfile& in);

// Derived settings: those of the optical programs (nh, widths, nt), then
// semax := emax when semax < 0, and with isisc the gap and dipole
// cross-defaults: ead := ead3 when ead < 0, ead3 := ead when ead3 < 0,
// edma := hso when edma < 0, edme := hso when edme < 0 (a value of exactly
// 0 is kept).
void prepare_data(inputfile& in);

// The coupling-file reader of the optical programs with `freqscale`
// applied to the state(s) chosen by `scalemode`.
void readdushinout(inputfile& in, dushindata& r, std::ostream& log);

}  // namespace quask::tvcf::isc
