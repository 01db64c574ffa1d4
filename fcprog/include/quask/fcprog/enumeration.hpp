// Combined vibronic states: mixed-radix numbering over the kept quanta of
// every selected mode, evaluation of a range of states as transitions, and
// the split of a range over processes.
#pragma once

#include <cstdint>
#include <vector>

#include "quask/fcprog/model.hpp"
#include "quask/point_split.hpp"

namespace quask::fcprog {

// Positions uj[i] (0..nj-1) of state a (1..npoints[k]) of kind k; mode 0
// varies fastest.
void get_vj(std::int64_t a, std::vector<int>& uj, int k, const FcData& fc);

// Where get_trans writes: count states from ene/fc2/spec[0] and vj[0].
struct TransOut {
  std::int32_t* vj;
  double* ene;
  double* fc2;
  double* spec;
};

// Constants of the transition evaluation.
struct TransConstants {
  double e00 = 0.0;
  double e00_ic = 0.0;
  double coeff_emi = 0.0;
  double coeff_abs = 0.0;
  double fwhm = 0.0;
};

// Evaluates the states first..last of kind k in increasing order: quanta,
// energy, squared-overlap product and intensity (IC: weight). Returns the
// sum of the positive intensities. An empty range (last < first) touches
// nothing and gives 0.
double get_trans(std::int64_t first, std::int64_t last, int k, const FcData& fc,
                 const TransConstants& c, const TransOut& out);

// Splits first..last into np contiguous ranges, the last ranks one more.
using quask::getmpinodepoints;

}  // namespace quask::fcprog
