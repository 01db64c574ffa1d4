// Mean curve, bootstrap, fit through the origin and range.
#include "estimate.hpp"

#include <algorithm>
#include <cmath>

#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"

namespace quask::mobility {

// With all times zero, s2 is zero and the quotient is not finite; estimate_mobility rejects that
// case before calling this. Example: a = {2,4,6,9}, t = {1,2,3,4} gives s1 = 64, s2 = 30, slope
// 2.1333.
double slope_through_origin(const double* a, const std::vector<double>& time) {
  double s1 = 0.0, s2 = 0.0;
  for (std::size_t j = 0; j < time.size(); ++j) {
    s1 += a[j] * time[j];
    s2 += time[j] * time[j];
  }
  return s1 / s2;
}

// r2 is walk-major (r2[w*M + j]), so mean[j] averages column j across all N walks.
std::vector<double> mean_curve(const Curves& c) {
  std::vector<double> mean(static_cast<std::size_t>(c.M));
  for (int j = 0; j < c.M; ++j) {
    double sum = 0.0;
    for (int w = 0; w < c.N; ++w)
      sum += c.r2[static_cast<std::size_t>(w) * static_cast<std::size_t>(c.M) +
                  static_cast<std::size_t>(j)];
    mean[j] = sum / static_cast<double>(c.N);
  }
  return mean;
}

Estimate estimate_mobility(const Curves& c, const Conversion& convert,
                           transport::ClockRandom& rng) {
  // Checked before any draw, so the generator is left untouched when the run stops.
  if (std::all_of(c.time.begin(), c.time.end(), [](double t) { return t == 0.0; }))
    throw Fatal(" Error: all snapshot times of the tracks are zero; the mobility is undefined");
  const auto M = static_cast<std::size_t>(c.M);
  std::vector<double> sample(M);
  double mob[kResamples];
  rng.init_random_seed();
  for (int b = 0; b < kResamples; ++b) {
    std::fill(sample.begin(), sample.end(), 0.0);
    for (int k = 0; k < c.N; ++k) {
      rng.more_random();
      const double r = rng.draw();
      // The walk index is floor(N * r); it stays within 0..N-1 only while draw returns values in
      // [0, 1). Example: N = 3, r = 0.7 gives 2.1, so walk 2.
      const auto i = static_cast<std::size_t>(static_cast<int>(c.N * r));
      const double* walk = c.r2.data() + i * M;
      for (std::size_t j = 0; j < M; ++j) sample[j] += walk[j];
    }
    // Dividing the summed draws by N turns them into the mean curve of one resample, the same form
    // mean_curve gives for all walks.
    for (double& v : sample) v /= static_cast<double>(c.N);
    mob[b] = convert(slope_through_origin(sample.data(), c.time));
  }
  // The range starts from the first resample, so it is right at any size.
  double lo = mob[0], hi = mob[0];
  for (double m : mob)
    if (m < lo) lo = m;
  for (double m : mob)
    if (m > hi) hi = m;
  Estimate e;
  // The reported mobility comes from the mean over all walks, not from the resamples; these only
  // set the error.
  e.mean = mean_curve(c);
  e.mobility = convert(slope_through_origin(e.mean.data(), c.time));
  // With one walk, or identical walks, every resample is the same curve, so hi equals lo and the
  // error is exactly 0.
  e.error = (hi - lo) / 2.0;
  // Catches infinities and NaNs from any step, e.g. an extremely small temperature or a huge
  // coordinate whose square overflows.
  if (!std::isfinite(e.mobility) || !std::isfinite(e.error) ||
      !std::all_of(mob, mob + kResamples, [](double m) { return std::isfinite(m); }))
    throw Fatal(" Error: the mobility or its error is not a finite number (" +
                fortran::list_write(e.mobility, e.error) +
                "); check the temperature and the track files");
  return e;
}

}  // namespace quask::mobility
