// The optical correlation programs optkern and optkern-mpi: the absorption
// (pass "abs") and emission (pass "emi") correlation functions of the
// "&spec_tvcf" section, run through the shared correlation run and written
// to the optical F(t) file that optshape reads.
#pragma once

#include <fstream>
#include <string>

#include "quask/tvcf/core/dushindata.hpp"
#include "quask/tvcf/core/ftfile.hpp"
#include "quask/tvcf/core/inputfile.hpp"
#include "quask/tvcf/core/run_flow.hpp"

namespace quask::tvcf::optical {

// Titles of the optical F(t) file.
inline constexpr ft_titles kOpticalFtTitles = {
    "#time(fs)",   "abs_FC_Re",   "abs_FC_Im",   "emi_FC_Re", "emi_FC_Im",
    "abs_FCHT_Re", "abs_FCHT_Im", "emi_FCHT_Re", "emi_FCHT_Im", "abs_HT_Re",
    "abs_HT_Im",   "emi_HT_Re",   "emi_HT_Im"};

// init, the "&spec_tvcf" section of `control` (conversion report copied
// onto the log), the settings checks, prepare_data, the log opened for
// appending (left open in `log`), the coupling file and, with herz, the
// dipole file. Every input error throws quask::Fatal.
void read_optkern_input(const std::string& control, inputfile& in, dushindata& r,
                        std::ofstream& log);

// The whole optical correlation run on the control file `control`; `dist`
// decides which time points this process computes (the serial program:
// all of them).
void run_optkern(const std::string& control, Distribution& dist);

}  // namespace quask::tvcf::optical
