/*
 * Wraps FFTW for a centred transform of a function sampled on N = 2M+1 points. fftw_allocate sizes
 * the input, output and work buffers once. get_fftw reorders the input so the time origin comes
 * first, runs a cached plan from plan_for over the 2M points, and puts the result back centred,
 * with zero frequency at index M. fftw_deallocate or the destructor releases the plans and
 * buffers. The buffers must be allocated before get_fftw, and only once between deallocations.
 */
#include "quask/tvcf/spectrum/fft_transform.hpp"

#include <cstring>
#include <new>
#include <stdexcept>

#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"

namespace quask::tvcf {

namespace {

// A non-positive count gives nullptr instead of a buffer; with N = 1 the work buffers are
// therefore absent, and get_fftw returns before it would touch them.
fftw_complex* alloc_complex(std::int64_t n) {
  if (n <= 0) return nullptr;
  auto* p = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * static_cast<std::size_t>(n)));
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

fftw_transform::~fftw_transform() {
  for (auto& p : plan_)
    if (p != nullptr) fftw_destroy_plan(p);
  fftw_free(in_);
  fftw_free(out_);
  fftw_free(y_);
  fftw_free(ft_);
}

void fftw_transform::fftw_allocate(std::int64_t fftw_n, double fftw_delta) {
  if (fftw_n < 1)
    throw Fatal(fortran::list_write(" FFTW_N = ", static_cast<long long>(fftw_n), " is invalid !"));
  if (in_ != nullptr) throw std::logic_error("fftw_allocate: transform buffers are already allocated");
  n_ = fftw_n;
  delta_ = fftw_delta;
  // M is the number of points on each side of the centre; the work buffers take 2M points, one
  // fewer than an odd N.
  const std::int64_t m = (fftw_n - 1) / 2;
  in_ = alloc_complex(fftw_n);
  out_ = alloc_complex(fftw_n);
  y_ = alloc_complex(2 * m);
  ft_ = alloc_complex(2 * m);
  // Only in and out are zeroed; y and ft are fully rewritten on each transform.
  std::memset(in_, 0, sizeof(fftw_complex) * static_cast<std::size_t>(fftw_n));
  std::memset(out_, 0, sizeof(fftw_complex) * static_cast<std::size_t>(fftw_n));
}

void fftw_transform::fftw_deallocate() {
  if (in_ == nullptr || out_ == nullptr)
    throw Fatal(" FFTW_IN or FFTW_OUT is not allocated !");
  for (auto& p : plan_) {
    if (p != nullptr) fftw_destroy_plan(p);
    p = nullptr;
  }
  fftw_free(in_);
  fftw_free(out_);
  fftw_free(y_);
  fftw_free(ft_);
  in_ = out_ = y_ = ft_ = nullptr;
  n_ = 0;
}

fftw_plan fftw_transform::plan_for(int for_back, unsigned flags) {
  // One plan is cached per direction: slot 1 for backward (for_back > 0) and slot 0 for forward. A
  // plan is rebuilt only when the flags change.
  const int slot = for_back > 0 ? 1 : 0;
  if (plan_[slot] != nullptr && plan_flags_[slot] == flags) return plan_[slot];
  if (plan_[slot] != nullptr) fftw_destroy_plan(plan_[slot]);
  const std::int64_t m = (n_ - 1) / 2;
  fftw_iodim64 dim{2 * m, 1, 1};
  // FFTW_ESTIMATE plans never touch the arrays; other planner flags would
  // overwrite them while measuring, before the input is formed.
  plan_[slot] = fftw_plan_guru64_dft(1, &dim, 0, nullptr, y_, ft_, for_back > 0 ? FFTW_BACKWARD : FFTW_FORWARD,
                                     flags);
  if (plan_[slot] == nullptr) throw std::runtime_error("FFTW could not make a transform plan");
  plan_flags_[slot] = flags;
  return plan_[slot];
}

void fftw_transform::get_fftw(int for_back, unsigned flags) {
  if (in_ == nullptr) throw Fatal(" FFTW_IN or FFTW_OUT is not allocated !");
  const std::int64_t m = (n_ - 1) / 2;
  auto* in = fftw_in();
  auto* out = reinterpret_cast<std::complex<double>*>(out_);
  // With N = 1 there is no step to transform, so the single output is set to zero.
  if (m == 0) {
    out[0] = 0.0;
    return;
  }
  fftw_plan plan = plan_for(for_back, flags);
  auto* y = reinterpret_cast<std::complex<double>*>(y_);
  const auto* ft = reinterpret_cast<const std::complex<double>*>(ft_);
  // Time origin first, the negative times after the non-negative ones; the
  // sample at +M takes no part.
  for (std::int64_t j = 0; j < m; ++j) {
    // For N = 5 and M = 2 the work buffer becomes in[2], in[3], in[0], in[1], and in[4] is
    // dropped.
    y[j] = in[m + j];
    y[m + j] = in[j];
  }
  fftw_execute_dft(plan, y_, ft_);
  // Undoes the reordering: frequencies 0..M-1 go to indices M..2M-1 and frequencies -M..-1 go to
  // 0..M-1. Each value is scaled by the time step delta so the sum approximates the integral.
  for (std::int64_t k = 0; k < m; ++k) {
    out[m + k] = ft[k] * delta_;
    out[k] = ft[m + k] * delta_;
  }
  // On the periodic 2M grid frequency +M equals -M, so the last point repeats the first.
  out[2 * m] = out[0];
}

}  // namespace quask::tvcf
