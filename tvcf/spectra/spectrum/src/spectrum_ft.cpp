/*
 * Reads the correlation functions F(t) of absorption and emission from a text file onto the time
 * grid, checks that the file fits that grid, and transforms one column to the frequency grid.
 * readft fills both correlation arrays and applies time damping when it is selected.
 * check_ft_titles tells files of different kinds apart by their title line. transform_column
 * zero-pads one order into the FFT input and keeps the real part of the centred result.
 */
#include "quask/tvcf/spectrum/spectrum_ft.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "quask/checked_io.hpp"
#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/list_read.hpp"
#include "quask/strings.hpp"
#include "quask/units.hpp"

namespace quask::tvcf {

namespace {

// The time column holds F14.5 values: half a unit of the fifth decimal,
// with room for the rounding of the product itself.
bool same_time(double in_file, double expected) {
  // For example, an expected 12.3456749 fs written as 12.34567 differs by 4.9e-6 and is accepted.
  return std::abs(in_file - expected) <= 0.5e-5 * (1.0 + 1e-6) + 1e-15 * std::abs(expected);
}

}  // namespace

void readft(bool herz, int nh, const std::string& fname, int nt, double dt, correlation_array& ft_abs,
            correlation_array& ft_emi, const broaden_settings& shape) {
  const std::string name = trim(fname);
  refuse_irregular_input(name, "F(t) file");
  std::ifstream in(name, std::ios::in | std::ios::binary);
  if (name.empty() || !in) throw Fatal(" Can not open the F(t) file '" + name + "' !", 1, true);
  {
    // Each row holds at least its numbers and their separators: a file far
    // too short for the grid is refused before its arrays are made.
    std::error_code ec;
    // The size check is skipped when the size cannot be read.
    const double size = static_cast<double>(std::filesystem::file_size(name, ec));
    const double rows = 2.0 * nt + 1.0;
    // The lower bound allows two bytes per number (one digit and one separator), with the time
    // plus 4 or 12 values on each row. For nt = 1000 without herz that is 2001 × 2 × 5 = 20010
    // bytes.
    if (!ec && size < rows * 2.0 * ((herz ? 12 : 4) + 1)) {
      throw Fatal(" The F(t) file '" + name + "' is too short for the " + std::to_string(2LL * nt + 1) +
                      " rows of this time grid; was it written with another dt, tmin or tmax ?",
                  1, true);
    }
  }
  // The arrays are replaced only after the file has opened and passed the length check.
  ft_abs = correlation_array(nt, nh);
  ft_emi = correlation_array(nt, nh);

  fortran::ListReader reader(in);
  // Two lines, the head and the title line, come before the data.
  if (reader.skip(2) != fortran::ReadStatus::Ok)
    throw Fatal(" The F(t) file '" + name + "' ends before its first row !", 1, true);

  // The values come in absorption-emission pairs, one pair per order: pairs 0 and 1 belong to
  // order 0, 2 and 3 to order 1, and 4 and 5 to order 2.
  const int npairs = herz ? 6 : 2;
  double time = 0.0;
  std::vector<double> v(static_cast<std::size_t>(2 * npairs), 0.0);
  std::vector<fortran::Target> targets;
  targets.emplace_back(time);
  for (auto& x : v) targets.emplace_back(x);

  const std::int64_t rows = 2 * static_cast<std::int64_t>(nt) + 1;
  for (int itau = -nt; itau <= nt; ++itau) {
    const auto status = reader.read(targets);
    const std::int64_t row = itau + static_cast<std::int64_t>(nt) + 1;
    if (status == fortran::ReadStatus::End)
      throw Fatal(" The F(t) file '" + name + "' ends at row " + std::to_string(row) + " of " +
                      std::to_string(rows) + " (" + std::to_string(herz ? 12 : 4) +
                      " values after the time on each row) !",
                  1, true);
    if (status == fortran::ReadStatus::Error)
      throw Fatal(" Error reading the F(t) file '" + name + "': " + reader.message(), 1, true);
    // A NaN or infinity would spread over the whole transformed spectrum.
    require_finite_record(v.begin(), v.end(), "F(t) file", name, reader.records());
    // Only the first, centre and last rows are compared with the time grid; another dt, tmin or
    // tmax would shift at least the end rows.
    if (itau == -nt || itau == 0 || itau == nt) {
      const double expected = itau * dt * units::au2fs;
      if (!same_time(time, expected))
        throw Fatal(" The F(t) file '" + name + "' does not belong to this time grid: row " +
                    std::to_string(row) + " (line " + std::to_string(reader.records()) + ") holds the time " +
                    fortran::edit_f(time, 0, 5) + " fs where " + fortran::edit_f(expected, 0, 5) +
                    " fs is expected (nt = " + std::to_string(nt) +
                    "); was it written with another dt, tmin or tmax ?");
    }
    for (int p = 0; p < npairs; ++p) {
      const std::complex<double> z(v[static_cast<std::size_t>(2 * p)], v[static_cast<std::size_t>(2 * p + 1)]);
      const int order = p / 2;
      // Orders above nh are read but dropped.
      if (order > nh) break;
      if (p % 2 == 0)
        ft_abs(itau, order) = z;
      else
        ft_emi(itau, order) = z;
    }
  }
  in.close();

  // Damping is applied only after all rows are in, and gauft also writes the damping file.
  if (shape.time_damping()) gauft(ft_abs, ft_emi, shape, dt, herz);
}

// Compares the second word of the second line with first_title and throws on a mismatch. A file
// that cannot be opened passes here, which leaves the error to readft.
void check_ft_titles(const std::string& fname, const std::string& first_title, const std::string& kind) {
  const std::string name = trim(fname);
  refuse_irregular_input(name, "F(t) file");
  std::ifstream in(name, std::ios::in | std::ios::binary);
  if (name.empty() || !in) return;
  std::string head, titles;
  std::getline(in, head);
  std::getline(in, titles);
  std::istringstream words(titles);
  std::string time, first;
  words >> time >> first;
  if (first == first_title) return;
  throw Fatal(" Error: the F(t) file '" + name + "' is not " + kind + " F(t) file: its first title after the time is '" +
                  first + "' where '" + first_title + "' is expected",
              1, true);
}

// Places order k of ft centred at index M of the FFT input, with zeros around it. It then
// transforms in direction for_back and keeps the real part at frequencies -nw..nw. The time grid
// must fit in M (nt <= M, which nscale >= 1 gives), and nw must not exceed M.
void transform_column(fftw_transform& fft, const correlation_array& ft, int k, int for_back, grid_array& fo) {
  const std::int64_t n = fft.fftw_n();
  const std::int64_t m = (n - 1) / 2;
  std::complex<double>* in = fft.fftw_in();
  // Zeroing comes first because nscale > 1 leaves points beyond ±nt, and these must hold padding,
  // not values from an earlier column.
  for (std::int64_t j = 0; j < n; ++j) in[j] = 0.0;
  const int nt = ft.nt();
  const std::complex<double>* col = ft.column(k);
  for (int i = -nt; i <= nt; ++i) in[m + i] = col[i + nt];
  fft.get_fftw(for_back, FFTW_ESTIMATE);
  const std::complex<double>* out = fft.fftw_out();
  const int nw = fo.nw();
  for (int i = -nw; i <= nw; ++i) fo(i) = out[m + i].real();
}

}  // namespace quask::tvcf
