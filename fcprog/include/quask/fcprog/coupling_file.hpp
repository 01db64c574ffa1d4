// Reading the coupling file (atom count and per-mode data of both states),
// deriving the per-mode ratios and energies, and selecting the modes that
// take part in the sum over states.
#pragma once

#include <ostream>
#include <string>

#include "quask/fcprog/model.hpp"
#include "quask/fcprog/settings.hpp"

namespace quask::fcprog {

// Atom count from the record after "BEGIN_BASIC_INFO" (columns 1-16).
// A missing file or marker, or an unreadable count, throws Fatal.
void read_atom(const std::string& fn, int& natom);

// Reads nmode = vib.nmode mode records after "BEGIN_OUTPUT_1" (columns
// 3-16), converts them, applies freqsame/dsame, derives the ratios and
// energies and selects the modes; writes the error line of each candidate
// with a non-positive frequency to log and counts it in in.nerr.
void read_dush(InputFile& in, VibData& vib, CalVibData& cal, std::ostream& log);

// Copies the selected modes into cal.
void get_cal_dush(const InputFile& in, const VibData& vib, CalVibData& cal);

// The log tables of all modes and of the selected modes.
void output_dush(const InputFile& in, const VibData& vib, std::ostream& log);
void output_cal_dush(const InputFile& in, const VibData& vib, const CalVibData& cal,
                     std::ostream& log);

}  // namespace quask::fcprog
