// The intersystem-crossing correlation programs tripkern and tripkern-mpi:
// the ISC function (kernel pass "emi") and the reverse-ISC function (pass
// "abs") of the "&isc_tvcf" section, written to the ISC F(t) file that
// tripshape reads.
//
// The family is a thin layer on the correlation core: the ISC settings and
// coupling-file reader (quask_isc), the core's kernel, pass set-up,
// completion and run (run_correlation) called with the ISC options.
#pragma once

#include <fstream>
#include <string>

#include "quask/tvcf/core/dushindata.hpp"
#include "quask/tvcf/core/ftfile.hpp"
#include "quask/tvcf/core/inputfile.hpp"
#include "quask/tvcf/core/run_flow.hpp"

namespace quask::tvcf::isc {

// isc::init, the "&isc_tvcf" section of `control` (conversion report
// copied onto the log), the settings checks, isc::prepare_data, the log
// opened for appending (left open in `log`), the coupling file (freqscale
// by scalemode) and, with herz, the dipole file. Every input error throws
// quask::Fatal.
void read_tripkern_input(const std::string& control, inputfile& in, dushindata& r,
                         std::ofstream& log);

// The settings with which the shared passes and kernel run the ISC
// functions: the Duschinsky convention ntype in place of the optical
// sd_type, and the exchange of the frequency sets before the reverse-ISC
// pass unless samefreq left both sets equal (after a one-sided freqscale
// they differ and are exchanged all the same). Call on every process once
// the model is known there.
inputfile pass_settings(const inputfile& in, const dushindata& r);

// Both ISC passes use the one dipole set of the dipole file: the set that
// the shared pass set-up takes for the reverse-ISC pass is made equal to it.
void use_one_dipole_set(dushindata& r);

// Titles of the ISC F(t) file, in the layout of the optical one: reverse
// ISC (pass "abs") in the first pair of value columns of each order, ISC
// (pass "emi") in the second.
inline constexpr ft_titles kIscFtTitles = {
    "#time(fs)",    "RISC_Re",      "RISC_Im",     "ISC_Re",      "ISC_Im",
    "RISC_FCHT_Re", "RISC_FCHT_Im", "ISC_FCHT_Re", "ISC_FCHT_Im", "RISC_HT_Re",
    "RISC_HT_Im",   "ISC_HT_Re",    "ISC_HT_Im"};

// The whole ISC correlation run on the control file `control`; `dist`
// decides which time points this process computes (the serial program:
// all of them).
void run_tripkern(const std::string& control, Distribution& dist);

}  // namespace quask::tvcf::isc
