// Inputs of the track analysers: their `config.txt` keys, the carrier word
// of `charge.inp`, the temperature of `temp.inp`, the walk total of
// `SIMU.dat` and the track files "track/trackNNNN.dat" of walks 1 .. N.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "estimate.hpp"

namespace quask::mobility {

using Vec3 = std::array<double, 3>;

// The keys an analyser reads besides tsimu and tsnap.
struct AnalyserKeys {
  bool vectors = false;  // vector_a, vector_b, vector_c
  bool temp = false;     // temp
  bool dimen = false;    // dimen
};

struct AnalyserSettings {
  std::array<Vec3, 3> cell{};
  std::array<bool, 3> cell_set{};
  double temp = 0;
  bool temp_set = false;
  double tsimu = 0, tsnap = 0;
  int dimen = 3;
  int M = 0;  // snapshots: tsimu / tsnap to the nearest whole number
};

// Keys in the order vector_a, vector_b, vector_c, temp, tsimu, tsnap,
// dimen (those the analyser reads). tsimu and tsnap are required and must
// give at least one snapshot; dimen must lie in 1 .. 3.
AnalyserSettings read_analyser_config(const AnalyserKeys& keys);

// Refuses an output that is one of the analysers' inputs (the track files
// of walks 1 .. 9999 included) through any name or link, then removes the
// outputs of an earlier run, before any input is read.
void clear_analyser_outputs(const std::vector<std::string>& outputs);

// The first word of `charge.inp`.
std::string read_charge_word();
// Stops the run unless the word is e or h.
void require_carrier(const std::string& word);
// The first value of `temp.inp`.
double read_temp_inp();
// Stops the run unless the temperature is set, positive and finite (naming
// the key temp of config.txt or the file temp.inp).
void require_temperature(double temp, bool set, const char* source);
// The walk total N, the second value of `SIMU.dat` (1 .. 9999).
int read_walk_total();

// "track/track0007.dat" for walk 7.
std::string track_name(int walk);

// The first M records of the tracks of walks 1 .. N: the times (of the
// last walk read) and the columns x, y, z, and r^2 when `with_r2`. Each
// value must be a finite number; tables beyond the machine's memory are
// refused before they are made.
struct Tracks {
  int M = 0, N = 0;
  std::vector<double> time;
  std::vector<Vec3> x;     // [w * M + j]
  std::vector<double> r2;  // [w * M + j], when read
};
Tracks read_tracks(int M, int N, bool with_r2);

// The mean-curve file: per snapshot the time and the mean, list-directed.
void write_mean_curve(const std::string& path, const std::vector<double>& time,
                      const std::vector<double>& mean);

}  // namespace quask::mobility
