// The mobility estimate shared by the track analysers: over N walks, the
// mean of a squared-displacement measure grows linearly with time; its
// slope through the origin, turned into a mobility by the Einstein
// relation, is the reported mobility, and half the spread of the
// mobilities of 100 bootstrap resamples of the walks is its error.
#pragma once

#include <functional>
#include <vector>

#include "quask/transport/clock_random.hpp"

namespace quask::mobility {

// The measure of every snapshot of every walk.
struct Curves {
  int M = 0;                 // snapshots per walk
  int N = 0;                 // walks
  std::vector<double> time;  // snapshot times, ns (M)
  std::vector<double> r2;    // measure, Angstrom^2: r2[w * M + j]
  double& at(int j, int w) {
    return r2[static_cast<std::size_t>(w) * static_cast<std::size_t>(M) +
              static_cast<std::size_t>(j)];
  }
};

// From a slope in Angstrom^2/ns to a mobility in cm^2/(V s).
using Conversion = std::function<double(double)>;

struct Estimate {
  std::vector<double> mean;  // mean curve over all walks (M)
  double mobility = 0;       // from the mean curve
  double error = 0;          // (largest - smallest resample mobility) / 2
};

constexpr int kResamples = 100;
constexpr double kBoltzmann = 8.62e-5;  // eV/K

// Slope of a(1..M) through the origin against the times: sum a*t / sum t^2.
double slope_through_origin(const double* a, const std::vector<double>& time);

// Mean over the walks at each snapshot, walks added in order.
std::vector<double> mean_curve(const Curves& c);

// Seeds the generator once, then draws the N walks of each resample (one
// number per walk, each preceded by more_random). Snapshot times that are
// all zero leave the slope undefined and stop the run with a message.
Estimate estimate_mobility(const Curves& c, const Conversion& convert, transport::ClockRandom& rng);

}  // namespace quask::mobility
