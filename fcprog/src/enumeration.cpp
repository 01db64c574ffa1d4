#include "quask/fcprog/enumeration.hpp"

#include <cmath>

#include "quask/fcprog/spectrum.hpp"

namespace quask::fcprog {

void get_vj(std::int64_t a, std::vector<int>& uj, int k, const FcData& fc) {
  const int nm = fc.cal_nmode;
  uj.assign(static_cast<std::size_t>(nm), 0);
  std::int64_t b = a - 1;
  for (int i = nm - 1; i >= 0; --i) {
    const std::int64_t stride = fc.jpoints[k][i];
    uj[i] = static_cast<int>(b / stride);
    b -= uj[i] * stride;
  }
}

double get_trans(std::int64_t first, std::int64_t last, int k, const FcData& fc,
                 const TransConstants& c, const TransOut& out) {
  const int nm = fc.cal_nmode;
  const std::size_t stride = static_cast<std::size_t>(fc.maxvib + 1);
  const int* vj = fc.vj[k].data();
  const double* ene = fc.cal_ene[k].data();
  const double* fc2 = fc.cal_fc2[k].data();
  const int* nj = fc.nj[k].data();

  // No state to evaluate (a kind without states has strides of 0, so
  // nothing may be decoded).
  if (first > last) return 0.0;
  // Decode the first state once, then count on like an odometer: the same
  // positions the mixed-radix decoding gives for each following number.
  std::vector<int> uj;
  get_vj(first, uj, k, fc);
  double rate = 0.0;
  std::int32_t* vj_out = out.vj;
  for (std::int64_t a = first, t = 0; a <= last; ++a, ++t) {
    double e = 0.0;
    double f = 1.0;
    for (int m = 0; m < nm; ++m) {
      const std::size_t q = static_cast<std::size_t>(m) * stride + static_cast<std::size_t>(uj[m]);
      vj_out[m] = vj[q];
      e += ene[q];
      f *= fc2[q];
    }
    vj_out += nm;
    double spec;
    double energy;
    if (k == kEmi) {
      energy = c.e00 - e;
      const double de = std::fabs(c.e00 - e);
      spec = c.coeff_emi * (de * de * de) * f;
    } else if (k == kAbs) {
      energy = c.e00 + e;
      spec = std::fabs(c.e00 + e) * c.coeff_abs * f;
    } else {
      energy = e;
      spec = broad_ic(c.e00_ic - e, c.fwhm) * f;
    }
    out.ene[t] = energy;
    out.fc2[t] = f;
    out.spec[t] = spec;
    if (spec > 0.0) rate += spec;
    // Next state: raise mode 0, carrying into the following modes.
    for (int m = 0; m < nm; ++m) {
      if (++uj[m] < nj[m]) break;
      uj[m] = 0;
    }
  }
  return rate;
}

}  // namespace quask::fcprog
