// ct-axismob and ct-axismob-tscan: mobility along a, b and c.
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "analyser_inputs.hpp"
#include "analysers.hpp"
#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/transport/generated_text.hpp"
#include "quask/transport/lattice_vector.hpp"

namespace quask::mobility {

// Einstein relation in one dimension, mu = slope / (2 kB T), where 1.724e-4 is 2 x 8.62e-5 eV/K;
// 1e-16 turns Angstrom^2 into cm^2 and 1e-9 turns ns into s. Example: slope 2, T 300 gives 2 /
// 0.05172 = 38.67, times 1e-7, which is about 3.867e-6.
double axis_mobility(double slope, double temp) {
  return ((slope / (1.724e-4 * temp)) * 1e-16) / 1e-9;
}

int run_axismob(Twin twin, transport::SeedSource& seeds) {
  // The plain twin takes the temperature from config.txt and prints the charge line; the scan twin
  // reads temp.inp and prints no charge line.
  const bool plain = twin == Twin::Plain;
  const char* label[3] = {"-a", "-b", "-c"};
  std::vector<std::string> outputs;
  for (const char* l : label) {
    outputs.push_back(std::string("aver-track") + l + ".dat");
    outputs.push_back(std::string("mob") + l + ".dat");
  }
  // All six result files go before any input is read, so a refused run leaves none of them behind.
  clear_analyser_outputs(outputs);
  const AnalyserSettings s = read_analyser_config({.vectors = true, .temp = plain});
  const std::string word = read_charge_word();
  if (plain) {
    std::string shown = word;
    // resize pads a short word with blanks and cuts a longer one to eight characters, e.g. "h"
    // becomes "h" plus seven blanks.
    shown.resize(8, ' ');
    // Printed before require_carrier, so a rejected word is still shown.
    std::cout << "chargetype    " << shown << '\n';
  }
  require_carrier(word);
  double temp = s.temp;
  if (plain) {
    require_temperature(temp, s.temp_set, "config.txt");
  } else {
    temp = read_temp_inp();
    require_temperature(temp, true, "temp.inp");
  }
  const int N = read_walk_total();
  const char* key[3] = {"vector_a", "vector_b", "vector_c"};
  // Each of the three vectors must be set in config.txt and pass require_vector_length before any
  // track is read.
  for (int k = 0; k < 3; ++k) {
    if (!s.cell_set[k])
      throw Fatal(std::string(" Error: key ") + key[k] + " is not set in config.txt");
    transport::require_vector_length(s.cell[k], key[k], "config.txt");
  }
  const Tracks tracks = read_tracks(s.M, N, false);
  transport::ClockRandom rng(seeds);
  // All three estimates first: a mobility that is not a finite number
  // stops the run before any result is written.
  std::vector<Estimate> estimates;
  for (int i = 0; i < 3; ++i) {
    // Normalised to a unit vector, so the projection keeps the track's length scale. Example:
    // vector_b (1, 1.732, 0) has length 2 and becomes (0.5, 0.866, 0); a walk along x then
    // projects to half its x, so the slope and the mobility are a quarter of those along x.
    Vec3 d = s.cell[i];
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (double& c : d) c /= length;
    // A fresh curve set for each axis; only the time vector is shared with the tracks.
    Curves c{s.M, N, tracks.time, std::vector<double>(tracks.x.size())};
    for (std::size_t k = 0; k < tracks.x.size(); ++k) {
      const Vec3& x = tracks.x[k];
      const double p = x[0] * d[0] + x[1] * d[1] + x[2] * d[2];
      c.r2[k] = p * p;
    }
    estimates.push_back(estimate_mobility(
        c, [temp](double slope) { return axis_mobility(slope, temp); }, rng));
  }
  static const fortran::Format line_format("(a,f20.10,f20.10)");
  // Output order per axis: mean curve file, printed line, then the mob file holding that same
  // line.
  for (int i = 0; i < 3; ++i) {
    const Estimate& e = estimates[static_cast<std::size_t>(i)];
    write_mean_curve(std::string("aver-track") + label[i] + ".dat", tracks.time, e.mean);
    const std::string line =
        line_format(std::string("mob") + label[i] + "/error[cm^2/Vs]:", e.mobility, e.error);
    std::cout << line << '\n';
    transport::write_generated(std::string("mob") + label[i] + ".dat", line + "\n");
  }
  return 0;
}

}  // namespace quask::mobility
