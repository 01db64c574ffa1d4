// Orthogonality of the Duschinsky matrices read from a coupling file.
#include "quask/tvcf/core/orthogonality.hpp"

#include <cmath>
#include <cstdio>

#include "quask/lapack.hpp"

namespace quask::tvcf {

// s is column-major n x n. The result holds the largest |S^T S - I| entry and |det S|. For n <= 0
// the default-constructed result is returned.
orthogonality measure_orthogonality(const std::vector<double>& s, int n) {
  orthogonality o;
  if (n <= 0) return o;
  const auto un = static_cast<std::size_t>(n);
  // (S^T S)(i, j) = column i . column j
  for (std::size_t i = 0; i < un; ++i) {
    for (std::size_t j = 0; j < un; ++j) {
      double dot = 0.0;
      // Column i of s starts at offset i * un.
      for (std::size_t k = 0; k < un; ++k) dot += s[k + i * un] * s[k + j * un];
      const double dev = std::fabs(dot - (i == j ? 1.0 : 0.0));
      if (std::isnan(dev) || dev > o.max_deviation) o.max_deviation = dev;  // a NaN stays
    }
  }
  // The LU factorisation works on a copy so that s is untouched. Row swaps only change the sign of
  // the determinant, which fabs removes. An info above 0 means an exact zero pivot, so det is 0.
  std::vector<double> lu = s;
  std::vector<int> ipiv(un);
  int info = 0;
  dgetrf_(&n, &n, lu.data(), &n, ipiv.data(), &info);
  double det = 1.0;
  if (info > 0) {
    det = 0.0;
  } else {
    for (std::size_t i = 0; i < un; ++i) det *= lu[i + i * un];
  }
  o.abs_det = std::fabs(det);
  return o;
}

void warn_if_not_orthogonal(const std::string& name, const std::vector<double>& s, int n,
                            const std::string& convention_keys, std::ostream& log,
                            std::ostream& err) {
  const orthogonality o = measure_orthogonality(s, n);
  // A NaN deviation fails the <= test, so it warns, as does an infinite |det|.
  if (o.max_deviation <= kOrthogonalityTolerance && std::isfinite(o.abs_det)) return;
  char figures[128];
  std::snprintf(figures, sizeof figures, "max |S^T S - I| = %.3E, |det S| = %.6f", o.max_deviation,
                o.abs_det);
  const std::string line =
      " Warning: the Duschinsky matrix " + name + " is not orthogonal (" + figures +
      "); the correlation functions assume an orthogonal matrix, so intensities are uncertain"
      " by about that much and depend on the Duschinsky convention (" + convention_keys + ")\n";
  // The same line goes to the log and to the error stream, each flushed.
  log << line;
  log.flush();
  err << line;
  err.flush();
}

}  // namespace quask::tvcf
