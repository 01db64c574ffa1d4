// Frequency grid of the spectrum programs and the arrays that live on it:
// a transform of 2M samples (M = nscale * nt) gives spectrum values at the
// angular frequencies i * dw, i = -nw..nw (nw = M), dw = pi / (M dt).
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quask::tvcf {

struct spectrum_grid {
  std::int64_t nex = 0;     // M = nscale * nt
  std::int64_t fftw_n = 1;  // 2M + 1
  double fftw_delta = 0.0;  // dt
  double dw = 0.0;          // frequency step, 2 pi / ((fftw_n - 1) dt)
  double dw_out = 0.0;      // output step: de, raised to dw
  int nw = 0;               // spectrum arrays run over -nw..nw
  int iemin = 0;            // window [emin, emax] in grid indices on the axis
  int iemax = 0;            //   i * dw + ead, clipped to -nw..nw
  double fwhm_max = 0.0;    // 10 * fwhm
  int km = -1;              // half width of the broadening kernel in steps
};

// The settings that fix the grid.
struct grid_settings {
  int nt = 0;
  int nscale = 1;
  double dt = 0.0;
  double de = -1.0;
  double emin = 0.0;
  double emax = 0.0;
  double ead = 0.0;
  double fwhm = -1.0;
};

// Refuses, with quask::Fatal and a clear message, settings on which no
// transform can be made: nscale < 1, nt = 0, a point count nscale * nt that
// does not fit a 4-byte integer, a transform size below 1 (the
// " FFTW_N = ... is invalid !" message), a dt that is not positive, or a
// broadening kernel whose size does not fit a 4-byte integer.
void check_grid_settings(const grid_settings& s);

// The grid of a run (after check_grid_settings).
spectrum_grid setup_grid(const grid_settings& s);

// A real array over the spectrum indices -nw..nw.
class grid_array {
 public:
  grid_array() = default;
  explicit grid_array(int nw, double value = 0.0)
      : nw_(nw), v_(static_cast<std::size_t>(2 * static_cast<std::int64_t>(nw) + 1), value) {}
  double& operator()(int i) { return v_[static_cast<std::size_t>(i + nw_)]; }
  double operator()(int i) const { return v_[static_cast<std::size_t>(i + nw_)]; }
  int nw() const { return nw_; }
  double* data() { return v_.data(); }
  const double* data() const { return v_.data(); }
  void fill(double value) { v_.assign(v_.size(), value); }

 private:
  int nw_ = 0;
  std::vector<double> v_;
};

// Correlation functions of a run: complex, time index -nt..nt by order
// 0..nh (0 Franck-Condon, 1 cross term, 2 Herzberg-Teller); each order is
// one contiguous column.
class correlation_array {
 public:
  correlation_array() = default;
  correlation_array(int nt, int nh)
      : nt_(nt), nh_(nh),
        v_(static_cast<std::size_t>(2 * static_cast<std::int64_t>(nt) + 1) * static_cast<std::size_t>(nh + 1)) {}
  std::complex<double>& operator()(int itau, int k) { return v_[index(itau, k)]; }
  const std::complex<double>& operator()(int itau, int k) const { return v_[index(itau, k)]; }
  // Column of order k, element 0 standing for time index -nt.
  std::complex<double>* column(int k) { return v_.data() + index(-nt_, k); }
  const std::complex<double>* column(int k) const { return v_.data() + index(-nt_, k); }
  int nt() const { return nt_; }
  int nh() const { return nh_; }

 private:
  std::size_t index(int itau, int k) const {
    return static_cast<std::size_t>(itau + nt_) +
           static_cast<std::size_t>(k) * static_cast<std::size_t>(2 * static_cast<std::int64_t>(nt_) + 1);
  }
  int nt_ = 0;
  int nh_ = 0;
  std::vector<std::complex<double>> v_;
};

}  // namespace quask::tvcf
