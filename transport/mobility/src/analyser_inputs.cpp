// Reading the analysers' inputs.
#include "analyser_inputs.hpp"

#include <cmath>
#include <cstdio>

#include "quask/checked_io.hpp"
#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/run_outputs.hpp"
#include "quask/transport/config.hpp"
#include "quask/transport/generated_text.hpp"
#include "quask/transport/run_files.hpp"
#include "quask/transport/snapshots.hpp"

namespace quask::mobility {

using transport::ConfigKey;
using transport::InputReader;
using transport::Match;

// Binds each wanted key to a field of the settings, so `read_config` fills the fields in place,
// and fields of keys it never sees keep their defaults.
AnalyserSettings read_analyser_config(const AnalyserKeys& wanted) {
  transport::ConfigFile file;
  if (!transport::load_config("config.txt", 100, file))
    throw Fatal("***** CONFIG.TXT NOT FOUND *****");
  AnalyserSettings s;
  std::vector<ConfigKey> keys;
  // The vector keys are pushed first and only when asked for, so `keys[0..2]` are vector_a,
  // vector_b and vector_c exactly when `wanted.vectors` is set; the later `cell_set` loop relies
  // on that order.
  if (wanted.vectors) {
    const char* names[3] = {"vector_a", "vector_b", "vector_c"};
    for (int k = 0; k < 3; ++k)
      keys.push_back({names[k], Match::Prefix, {s.cell[k][0], s.cell[k][1], s.cell[k][2]}, {}});
  }
  if (wanted.temp) keys.push_back({"temp", Match::Prefix, {s.temp}, {}});
  keys.push_back({"tsimu", Match::Prefix, {s.tsimu}, {}});
  keys.push_back({"tsnap", Match::Prefix, {s.tsnap}, {}});
  if (wanted.dimen) keys.push_back({"dimen", Match::Prefix, {s.dimen}, {}});
  // A key absent from the file keeps `set_at` at 0, which is how the required keys and the `*_set`
  // flags below tell "not given" from "given".
  transport::read_config(file, keys);
  transport::require_finite_keys(file, keys);
  for (const char* required : {"tsimu", "tsnap"})
    if (transport::find_key(keys, required)->set_at == 0) transport::missing_key(file, required);
  if (wanted.vectors) {
    for (int k = 0; k < 3; ++k) s.cell_set[k] = keys[k].set_at != 0;
  }
  if (wanted.temp) s.temp_set = transport::find_key(keys, "temp")->set_at != 0;
  // The snapshot count comes from `tsimu` and `tsnap`; for example, `tsimu` 1.0 with `tsnap` 0.25
  // gives `M` = 4.
  s.M = transport::snapshot_count(s.tsimu, s.tsnap);
  // `dimen` defaults to 3, so this check passes when the analyser does not read the key.
  if (s.dimen < 1 || s.dimen > 3)
    throw Fatal(" Error: dimen must be 1, 2 or 3 (config.txt gives " + std::to_string(s.dimen) +
                ")");
  return s;
}

// The names of all 9999 possible track files are listed as inputs so that `clear_run_outputs`
// refuses an output naming any of them, whatever `SIMU.dat` later says.
void clear_analyser_outputs(const std::vector<std::string>& outputs) {
  std::vector<std::string> inputs = {"config.txt", "charge.inp", "temp.inp", "SIMU.dat",
                                     "delta.inp"};
  for (int w = 1; w <= 9999; ++w) inputs.push_back(track_name(w));
  clear_run_outputs(outputs, inputs);
}

std::string read_charge_word() {
  std::ifstream in;
  if (!transport::open_input(in, "charge.inp")) throw Fatal("***** CHARGE.INP NOT FOUND *****");
  std::string word;
  // Only the first whitespace-separated word is taken; `require_carrier` checks it.
  InputReader(in, "charge.inp")(word);
  return word;
}

void require_carrier(const std::string& word) {
  if (word != "e" && word != "h")
    throw Fatal("STOP ***** Warning: chargetype is not correctly set *****\n" +
                    transport::valid_words_line("the carrier of charge.inp", {"e", "h"}),
                1, true);
}

double read_temp_inp() {
  std::ifstream in;
  if (!transport::open_input(in, "temp.inp")) throw Fatal("***** TEMP.INP NOT FOUND *****");
  double t = 0;
  InputReader(in, "temp.inp")(t);
  return t;
}

void require_temperature(double temp, bool set, const char* source) {
  if (!set) throw Fatal(std::string(" Error: key temp is not set in ") + source);
  // The negated comparison also rejects NaN, because NaN > 0 is false; `isfinite` rejects
  // infinity. The message names the key when the source is config.txt and the file otherwise.
  if (!(temp > 0.0) || !std::isfinite(temp))
    throw Fatal(std::string(" Error: ") +
                (std::string(source) == "config.txt" ? "key temp of config.txt"
                                                     : std::string("the temperature of ") + source) +
                " must be a number above 0 (temperature, K); it is" + fortran::list_write(temp));
}

int read_walk_total() {
  std::ifstream in;
  if (!transport::open_input(in, "SIMU.dat")) throw Fatal("***** SIMU.DAT NOT FOUND *****");
  int simu0 = 0, nsimu = 0;
  InputReader(in, "SIMU.dat")(simu0, nsimu);
  // The upper bound matches the four-digit track names and the 9999 names reserved in
  // `clear_analyser_outputs`.
  if (nsimu < 1 || nsimu > 9999)
    throw Fatal(" Error: SIMU.dat gives " + std::to_string(nsimu) +
                " walks; the track files are numbered 1 .. 9999");
  return nsimu;
}

std::string track_name(int walk) {
  char nnnn[16];
  // `%04d` pads to four digits; larger numbers still fit the 16-byte buffer.
  std::snprintf(nnnn, sizeof nnnn, "%04d", walk);
  return std::string("track/track") + nnnn + ".dat";
}

Tracks read_tracks(int M, int N, bool with_r2) {
  Tracks t;
  t.M = M;
  t.N = N;
  // Positions and squared distances read, and one measure per direction.
  check_memory(static_cast<double>(M) * N * (sizeof(Vec3) + 2 * sizeof(double)),
               "the track tables", "tsimu / tsnap or the number of walks in SIMU.dat");
  // The tables are walk-major: with `M` = 5, record 3 of the third walk (w = 2) sits at 2 * 5 + 3
  // = 13.
  const std::size_t total = static_cast<std::size_t>(M) * static_cast<std::size_t>(N);
  t.time.resize(static_cast<std::size_t>(M));
  t.x.resize(total);
  if (with_r2) t.r2.resize(total);
  for (int w = 0; w < N; ++w) {
    const std::string name = track_name(w + 1);
    std::ifstream in;
    if (!transport::open_input(in, name)) throw Fatal(" Error: " + name + " cannot be opened");
    InputReader r(in, name);
    for (int j = 0; j < M; ++j) {
      const std::size_t at =
          static_cast<std::size_t>(w) * static_cast<std::size_t>(M) + static_cast<std::size_t>(j);
      // `r2` starts at 0, so the finiteness test passes for it when the column is not read.
      double time = 0, r2 = 0;
      Vec3& x = t.x[at];
      if (with_r2)
        r(time, x[0], x[1], x[2], r2);
      else
        r(time, x[0], x[1], x[2]);
      if (!std::isfinite(time) || !std::isfinite(x[0]) || !std::isfinite(x[1]) ||
          !std::isfinite(x[2]) || !std::isfinite(r2))
        throw Fatal(" Error: " + name + " record " + std::to_string(j + 1) +
                    " holds a value that is not a finite number");
      // Each walk overwrites `time[j]`, so the times kept are those of the last walk read.
      t.time[j] = time;
      if (with_r2) t.r2[at] = r2;
    }
  }
  return t;
}

void write_mean_curve(const std::string& path, const std::vector<double>& time,
                      const std::vector<double>& mean) {
  std::string text;
  // Writes one list-directed line per entry of `time`, so `mean` must hold at least as many
  // values.
  for (std::size_t j = 0; j < time.size(); ++j)
    text += fortran::list_write(time[j], mean[j]) + "\n";
  transport::write_generated(path, text);
}

}  // namespace quask::mobility
