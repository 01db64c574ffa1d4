// Centred discrete Fourier transform of a sampled correlation function
// through FFTW 3: the transform buffers (fftw_in, fftw_out, 2M + 1 samples,
// element k standing for index k - M), scaled by the time step.
//
// One transform object holds one transform size; the FFTW plan of each sign
// is made on first use and reused by every later call of that sign.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <fftw3.h>

namespace quask::tvcf {

class fftw_transform {
 public:
  fftw_transform() = default;
  ~fftw_transform();
  fftw_transform(const fftw_transform&) = delete;
  fftw_transform& operator=(const fftw_transform&) = delete;

  // Allocates fftw_in and fftw_out with fftw_n samples (always odd, 2M + 1).
  // fftw_n < 1 throws quask::Fatal " FFTW_N = <n> is invalid !"; a second
  // allocation without release throws std::logic_error.
  void fftw_allocate(std::int64_t fftw_n, double fftw_delta);
  // Releases both buffers and the plans. Buffers that are not allocated
  // throw quask::Fatal " FFTW_IN or FFTW_OUT is not allocated !".
  void fftw_deallocate();
  bool allocated() const { return in_ != nullptr; }

  std::int64_t fftw_n() const { return n_; }
  double fftw_delta() const { return delta_; }
  std::complex<double>* fftw_in() { return reinterpret_cast<std::complex<double>*>(in_); }
  const std::complex<double>* fftw_out() const {
    return reinterpret_cast<const std::complex<double>*>(out_);
  }

  // fftw_out(M + f) = delta * sum_{tau=-M}^{M-1} fftw_in(M + tau) *
  //                   exp(for_back * 2 pi i f tau / (2M)),  f = -M..M-1,
  // and fftw_out(2M) = fftw_out(0). for_back is +1 (FFTW_BACKWARD) or -1
  // (FFTW_FORWARD); flags are FFTW planner flags (FFTW_ESTIMATE = 64).
  // fftw_in is left unchanged.
  void get_fftw(int for_back, unsigned flags = FFTW_ESTIMATE);

 private:
  fftw_plan plan_for(int for_back, unsigned flags);

  std::int64_t n_ = 0;
  double delta_ = 0.0;
  fftw_complex* in_ = nullptr;
  fftw_complex* out_ = nullptr;
  fftw_complex* y_ = nullptr;  // rotated input, length 2M
  fftw_complex* ft_ = nullptr; // raw transform, length 2M
  fftw_plan plan_[2] = {nullptr, nullptr};  // [0]: sign -1, [1]: sign +1
  unsigned plan_flags_[2] = {0, 0};
};

}  // namespace quask::tvcf
