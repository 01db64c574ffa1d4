// Per-mode overlaps of every kind and the quanta each mode keeps.
#pragma once

#include <ostream>

#include "quask/fcprog/model.hpp"
#include "quask/fcprog/settings.hpp"

namespace quask::fcprog {

// Fills fc with the overlaps of quanta 0..maxvib of every selected mode,
// the kept quanta per mode and kind, the state counts and strides, and sets
// vib.e00_ic. A state count that overflows 64 bits throws Fatal.
void get_fc(const InputFile& in, const CalVibData& cal, VibData& vib, FcData& fc);

// The absorption and emission selection tables of the log.
void output_fc(const InputFile& in, const FcData& fc, std::ostream& log);

}  // namespace quask::fcprog
