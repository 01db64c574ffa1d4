/*
 * Builds the synthetic input files of the IC tests and evaluates the one-mode reference F(t) from
 * its formula. Each writer assembles the whole file in one string, using Fortran-style format
 * descriptors for the numbers, and then hands it to write_text in a single call.
 */
#include "ic_test_support.hpp"

#include <cmath>

#include "quask/fortran_format.hpp"
#include "quask/units.hpp"

namespace ictest {

void write_fixed_column_file(const std::string& path, const std::vector<double>& freq1,
                             const std::vector<double>& freq2, const std::vector<double>& delta,
                             const std::vector<double>& s) {
  using quask::fortran::Format;
  const int n = static_cast<int>(freq1.size());
  // n3 adds the six rigid-body records to the n vibrations; for example, n = 2 gives a mode count
  // of 8 and an 8 x 8 matrix.
  const int n3 = n + 6;
  std::string out = " fixed-column test file\n";
  out += Format("(I7,1X,A)")(n3, "num of modes") + "\n";
  out += " heading 1\n heading 2\n heading 3\n";
  const Format rec("(6X,F7.1,14X,F7.1,17X,F15.6)");
  // The rigid-body records come first, with all values zero, so the vibrations fill records 7
  // onward.
  for (int i = 0; i < 6; ++i) out += rec(0.0, 0.0, 0.0) + "\n";
  for (int i = 0; i < n; ++i) out += rec(freq1[i], freq2[i], delta[i]) + "\n";
  if (!s.empty()) {
    out += " some text before the matrix\nDushin Matrix S\n ---\n";
    for (int r = 1; r <= n3; ++r) {
      out += " row" + std::to_string(r) + "\n";
      for (int c = 1; c <= n3; ++c) {
        double v;
        // Rows and columns 1..6 form the identity. Element (r, c) of the vibrations is read from s
        // at (r-7)*n + (c-7); for example, n = 2, r = 8, c = 7 reads s[2].
        if (r <= 6 || c <= 6) {
          v = r == c ? 1.0 : 0.0;
        } else {
          v = s[static_cast<std::size_t>((r - 7) * n + (c - 7))];
        }
        out += Format("(ES24.16)")(v);
        // Four values go on each line, and the last column always ends the line, even when that
        // line is only partly filled.
        if (c % 4 == 0 || c == n3) out += "\n";
      }
    }
  }
  write_text(path, out);
}

void write_nac_new(const std::string& path, int n_local, const std::vector<double>& values,
                   bool with_rigid) {
  std::string out = "NACME " + std::to_string(n_local) + "\n";
  out += " Derivative Coupling (a.u.)\n";
  out += " mode freq irrep\n";
  out += " ---- ---- -----\n";
  if (with_rigid) {
    // The rigid-body lines take the numbers 1..6, so the couplings are numbered from 7 either way.
    for (int i = 0; i < 6; ++i) out.append(" ").append(std::to_string(i + 1)).append(" A 0.0 x 999.0\n");
  }
  for (std::size_t i = 0; i < values.size(); ++i) {
    out.append(" ").append(std::to_string(i + 7)).append(" A 100.0 x ");
    out.append(quask::fortran::Format("(ES24.16)")(values[i])).append("\n");
  }
  write_text(path, out);
}

void write_nac_old(const std::string& path, const std::vector<double>& values) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    out.append("m").append(std::to_string(i + 1)).append(" ");
    out.append(quask::fortran::Format("(ES24.16)")(values[i])).append("\n");
  }
  write_text(path, out);
}

std::complex<double> closed_form(double w, double D, double rc, double temp, double t) {
  using cplx = std::complex<double>;
  // At temp 0, m is set to 0 directly instead of going through expm1 with an infinite beta.
  const double beta = temp > 0 ? quask::units::kelvin_per_hartree / temp : INFINITY;
  const double m = temp > 0 ? 1.0 / std::expm1(beta * w) : 0.0;
  const double S = w * D * D / 2;
  const cplx em = std::exp(cplx(0, -w * t)), ep = std::exp(cplx(0, w * t));
  const cplx A = (2 * m + 1) - (m + 1) * em - m * ep;
  const cplx B = (m + 1) * em + m * ep;
  // At t = 0, em = ep = 1, so A = 0 and B = 2m+1, which gives F(0) = (w/2) rc^2 (2m+1).
  return (w / 2) * rc * rc * (B + S * A * A) * std::exp(-S * A);
}

}  // namespace ictest
