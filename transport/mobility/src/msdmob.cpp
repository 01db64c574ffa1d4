// ct-msdmob and ct-msdmob-tscan: mobility from the squared distance.
#include <iostream>

#include "analyser_inputs.hpp"
#include "analysers.hpp"
#include "quask/fortran_format.hpp"
#include "quask/transport/generated_text.hpp"

namespace quask::mobility {

// mu = slope / (2 dimen kB T), times 1e-16 / 1e-9 for the units. Example: slope 2, T 250, dimen 3
// gives 2/6 / 8.62e-5 / 250 = 0.01547, times 1e-7, which is about 1.547e-9.
double msd_mobility(double slope, double temp, int dimen) {
  const double c = 2.0 * dimen;
  return ((((slope / c) / kBoltzmann) / temp) * 1e-16) / 1e-9;
}

int run_msdmob(Twin twin, transport::SeedSource& seeds) {
  const bool plain = twin == Twin::Plain;
  clear_analyser_outputs({"aver-track.dat", "mob.dat"});
  AnalyserSettings s = read_analyser_config({.temp = plain, .dimen = true});
  // 300 K is the default when config.txt sets no temperature; the check still runs so a bad
  // configured value is refused.
  double temp = 300.0;
  if (plain) {
    if (s.temp_set) temp = s.temp;
    require_temperature(temp, true, "config.txt");
  } else {
    temp = read_temp_inp();
    require_temperature(temp, true, "temp.inp");
  }
  const int N = read_walk_total();
  Tracks tracks = read_tracks(s.M, N, true);
  // tracks.r2 is moved into the curves and must not be read after this; tracks.time is copied and
  // is used again for the mean curve file.
  const Curves c{s.M, N, tracks.time, std::move(tracks.r2)};
  transport::ClockRandom rng(seeds);
  const int dimen = s.dimen;
  const Estimate e = estimate_mobility(
      c, [temp, dimen](double slope) { return msd_mobility(slope, temp, dimen); }, rng);
  write_mean_curve("aver-track.dat", tracks.time, e.mean);
  static const fortran::Format line_format("(a,g20.10,g20.10)");
  std::cout << line_format("mob-av/error[cm**2/Vs]:", e.mobility, e.error) << '\n';
  // The printed label is the same for both twins; only the file's label differs for the scan twin.
  const char* file_label = plain ? "mob-av/error[cm**2/Vs]:" : "RWmob-av/error[cm**2/Vs]:";
  transport::write_generated("mob.dat", line_format(file_label, e.mobility, e.error) + "\n");
  return 0;
}

}  // namespace quask::mobility
