// Checks between set-up and the passes: a selection without modes, the
// number of test states, the cost estimate, and the creation of the pass
// arrays.
#pragma once

#include <array>
#include <ostream>

#include "quask/fcprog/model.hpp"
#include "quask/fcprog/settings.hpp"

namespace quask::fcprog {

// 1 (after the two lines on standard output and in the log) when no mode
// is selected, else 0.
int check_cal_nmode(const InputFile& in, const CalVibData& cal, std::ostream& log);

// Lowers testpoints to the emission state count, with four log lines.
void check_testpoints(InputFile& in, const FcData& fc, std::ostream& log);

// Times the emission evaluation of the first testpoints states and writes
// the estimate of the whole emission pass to the log.
void check_cal_time(const InputFile& in, const VibData& vib, const FcData& fc, std::ostream& log);

// Creates the pass arrays (absorption, emission, and internal conversion
// when computed). Returns 0, or the number of the first array that cannot
// be had: its size overflows, it would exceed the machine's memory, or the
// reservation fails.
int allocate_trans_variable(const InputFile& in, const FcData& fc,
                            std::array<Transitions, 3>& pass);

}  // namespace quask::fcprog
