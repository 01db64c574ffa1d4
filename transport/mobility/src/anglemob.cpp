// ct-anglemob: mobility along every direction of a grid of polar and
// azimuthal angles over the half sphere.
#include <cmath>
#include <string>

#include "analyser_inputs.hpp"
#include "analysers.hpp"
#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/transport/generated_text.hpp"
#include "quask/transport/run_files.hpp"

namespace quask::mobility {

namespace {

// pi as a single-precision number, held in double precision.
constexpr double pii = 3.1415927410125732;

// Cleared at the start of a run, then given its header before the tracks are read, so a refused
// run leaves either no table or the header alone.
const char* const kTable = "mob-direction-all.dat";
const char* const kHeader = "fai thet xx yy zz mob error[cm^2/Vs]:\n";

// Reads a single integer step in degrees from delta.inp; a missing file stops the run with the
// message below.
int read_angle_step() {
  std::ifstream in;
  if (!transport::open_input(in, "delta.inp")) throw Fatal("***** DELTA.INP NOT FOUND *****");
  int step = 0;
  transport::InputReader(in, "delta.inp")(step);
  return step;
}

}  // namespace

int run_anglemob(transport::SeedSource& seeds) {
  // Runs before any input is read, so a run refused on its inputs leaves no table from an earlier
  // run.
  clear_analyser_outputs({kTable});
  const AnalyserSettings s = read_analyser_config({.vectors = true, .temp = true});
  require_carrier(read_charge_word());
  require_temperature(s.temp, s.temp_set, "config.txt");
  const double temp = s.temp;
  const int N = read_walk_total();
  // The table holds its header alone until the grid is done.
  transport::write_generated(kTable, kHeader);
  const Tracks tracks = read_tracks(s.M, N, false);
  const int step = read_angle_step();
  // The header is already on disk here, so a cancelled grid leaves a table holding only the
  // header.
  if (step == 0) throw Fatal("STOP ct-anglemob canceled!", 1, true);

  std::string table = kHeader;
  static const fortran::Format row("(2i8,5e20.10)");
  transport::ClockRandom rng(seeds);
  // The curves share the tracks' times; r2 holds one value per snapshot per walk and is
  // overwritten for each direction.
  Curves c{s.M, N, tracks.time, std::vector<double>(tracks.x.size())};
  auto direction = [&](int fai, int thet) {
    // fai is the polar angle from z and thet the azimuth. Using the single-precision pi, fai = 180
    // gives sin(a) of about -8.74e-8 rather than 0, which shows up in the xx column of that pole
    // row.
    const double a = (static_cast<double>(fai) * pii) / 180.0;
    const double b = (static_cast<double>(thet) * pii) / 180.0;
    const double xx = std::sin(a) * std::cos(b);
    const double yy = std::sin(a) * std::sin(b);
    const double zz = std::cos(a);
    for (std::size_t k = 0; k < tracks.x.size(); ++k) {
      const Vec3& x = tracks.x[k];
      // Projection on the unit direction; its square is the one-dimensional measure whose slope
      // gives the mobility along that direction.
      const double p = (x[0] * xx + x[1] * yy) + x[2] * zz;
      c.r2[k] = p * p;
    }
    const Estimate e = estimate_mobility(
        c, [temp](double slope) { return axis_mobility(slope, temp); }, rng);
    table += row(fai, thet, xx, yy, zz, e.mobility, e.error) + "\n";
  };
  // A negative step writes no rows. A step above 180 keeps only fai = 0. For example, step 90
  // gives fai 0 (one row), fai 90 (thet 0, 90, 180) and fai 180 (one row): five rows.
  if (step > 0) {
    for (long fai = 0; fai <= 180; fai += step) {
      // At a pole every azimuth names the same direction, so only thet = 0 is computed.
      if (fai == 0 || fai == 180) {
        direction(static_cast<int>(fai), 0);
      } else {
        for (long thet = 0; thet <= 180; thet += step)
          direction(static_cast<int>(fai), static_cast<int>(thet));
      }
    }
  }
  // Rows are collected in memory and written once, so an estimate that stops the run leaves the
  // header-only table on disk.
  transport::write_generated(kTable, table);
  return 0;
}

}  // namespace quask::mobility
