// Synthetic coupling and dipole files in the vibcouple layout.
#include "quask/coupling_fixture.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "quask/units.hpp"

namespace quask::testing {

// Starts from the identity and right-multiplies it by the plane rotation G(k, k+1) for k = 0 ..
// n-2 in turn, so each step mixes only columns k and k+1 of every row. For n = 2 the result is
// [[c, s], [-s, c]]. For n of 1 the loop does not run and the identity comes back, and for n of 0
// the vector is empty.
std::vector<double> rotation_matrix(int n, double angle) {
  std::vector<double> m(static_cast<std::size_t>(n) * n, 0.0);
  for (int i = 0; i < n; ++i) m[static_cast<std::size_t>(i) * n + i] = 1.0;
  const double c = std::cos(angle), s = std::sin(angle);
  for (int k = 0; k + 1 < n; ++k) {
    // m := m * G(k, k+1)
    for (int r = 0; r < n; ++r) {
      // Both old column entries are read before either is written, so each new value is built from
      // the entries before this rotation.
      const double a = m[static_cast<std::size_t>(r) * n + k];
      const double b = m[static_cast<std::size_t>(r) * n + k + 1];
      m[static_cast<std::size_t>(r) * n + k] = c * a - s * b;
      m[static_cast<std::size_t>(r) * n + k + 1] = s * a + c * b;
    }
  }
  return m;
}

// Element (r, c) of m becomes element (c, r) of t, for the first n x n entries.
std::vector<double> transpose(const std::vector<double>& m, int n) {
  std::vector<double> t(m.size());
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) t[static_cast<std::size_t>(c) * n + r] = m[static_cast<std::size_t>(r) * n + c];
  return t;
}

// Both states get the same evenly spaced frequencies. The displacements shrink by 0.6 k / n and
// alternate in sign: n = 3, dmax = 1 gives 1, -0.8, 0.6. sym1 and sym2 stay empty, so the writer
// numbers the modes itself.
CouplingModel make_model(int n, double f_lo, double f_hi, double dmax, double angle) {
  CouplingModel m;
  for (int k = 0; k < n; ++k) {
    // The n == 1 case avoids dividing by n - 1 = 0. For n = 3 from 100 to 300 cm-1 this gives 100,
    // 200, 300.
    const double f = n == 1 ? f_lo : f_lo + (f_hi - f_lo) * k / (n - 1);
    m.freq1.push_back(f);
    m.freq2.push_back(f);
    m.d1.push_back(dmax * (1.0 - 0.6 * k / std::max(1, n)) * (k % 2 ? -1.0 : 1.0));
  }
  m.s1 = rotation_matrix(n, angle);
  m.s2 = transpose(m.s1, n);
  m.d2.assign(n, 0.0);
  for (int i = 0; i < n; ++i) {
    double sum = 0.0;
    // s1[j*n + i] is element (j, i), so the sum runs down column i and gives (S1^T d1)_i, which is
    // then negated.
    for (int j = 0; j < n; ++j) sum += m.s1[static_cast<std::size_t>(j) * n + i] * m.d1[j];
    m.d2[i] = -sum;
  }
  return m;
}

namespace {

// %.16E prints 17 significant digits, enough for a double to read back to the same value.
std::string num(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.16E", x);
  return buf;
}

// Writes an n3 x n3 matrix under a "row r" line per row. The first off = n3 - nvib rows and
// columns, the rigid-body modes, are identity and are not coupled to the vibrational block, which
// comes from s. An empty s gives the identity there too. Values wrap after per_line per line, and
// each row ends with a line end: n3 = 9 with 5 per line gives lines of 5 and 4.
void write_block(std::ostream& os, const char* marker, const std::vector<double>& s, int nvib,
                 int n3, int per_line) {
  const int off = n3 - nvib;
  os << "  " << marker << "\n";
  os << "  Duschinsky matrix (rows: modes of state 1)\n";
  for (int r = 0; r < n3; ++r) {
    os << "  row " << r + 1 << "\n";
    for (int c = 0; c < n3; ++c) {
      double v;
      if (r < off || c < off) {
        v = r == c ? 1.0 : 0.0;
      } else if (s.empty()) {
        v = r == c ? 1.0 : 0.0;
      } else {
        v = s[static_cast<std::size_t>(r - off) * nvib + (c - off)];
      }
      os << ' ' << num(v);
      if ((c + 1) % per_line == 0 || c + 1 == n3) os << "\n";
    }
  }
}

}  // namespace

// n3 is nvib + 6 unless all3n, so the atom count is n3 / 3 in integer division, for example 3
// vibrational modes give 9 modes and 3 atoms. freq2, d1 and d2 are indexed up to nvib, and so are
// sym1 and sym2 when they are not empty, so all must hold at least that many entries.
std::string coupling_file_text(const CouplingModel& m) {
  const int nvib = static_cast<int>(m.freq1.size());
  const int n3 = m.all3n ? nvib : nvib + 6;
  std::ostringstream os;
  os << " Synthetic coupling file for tests\n";
  os << "BEGIN_BASIC_INFO\n";
  os << "  " << n3 / 3 << "   atoms\n";
  char line[64];
  std::snprintf(line, sizeof line, "%7d num of modes", n3);
  os << line << "\n";
  os << "  BEGIN_OUTPUT_1\n";
  os << "  header line 1\n  header line 2\n  header line 3\n";
  // One state's frequency, D, g = D sqrt(w), S = g^2 / 2 and lambda = S freq.
  auto state = [&](double f, double d) {
    // fabs keeps zero or negative frequencies from giving NaN. Dividing by units::au2cm turns cm-1
    // into hartree: with f equal to au2cm and d = 2, g = 2, S = 2 and lambda = 2 au2cm.
    const double g = d * std::sqrt(std::fabs(f) / units::au2cm);
    const double hr = g * g / 2.0;
    os << num(f) << ' ' << num(d) << ' ' << num(g) << ' ' << num(hr) << ' ' << num(hr * f);
  };
  auto record = [&](int idx, double f1, double d1, double f2, double d2, int sy1, int sy2) {
    os << "  " << idx << "  A  x ";
    state(f1, d1);
    os << " y ";
    state(f2, d2);
    os << ' ' << sy1 << ' ' << sy2 << "\n";
  };
  if (!m.all3n) {
    // The six rigid-body records carry all-zero values and symmetry indices 1 to 6.
    for (int k = 0; k < 6; ++k) record(k + 1, 0.0, 0.0, 0.0, 0.0, k + 1, k + 1);
  }
  for (int k = 0; k < nvib; ++k) {
    const int off = m.all3n ? 0 : 6;
    const int sy1 = m.sym1.empty() ? k + 1 + off : m.sym1[k];
    const int sy2 = m.sym2.empty() ? k + 1 + off : m.sym2[k];
    // Vibrational records are numbered after the rigid-body ones, so they start at 7 unless all3n
    // is set.
    record(k + 1 + off, m.freq1[k], m.d1[k], m.freq2[k], m.d2[k], sy1, sy2);
  }
  os << "  END_OUTPUT_1\n";
  if (m.write_dushin) {
    write_block(os, "BEGIN_DUSH_DATA_1", m.s1, nvib, n3, m.values_per_line);
    write_block(os, "BEGIN_DUSH_DATA_2", m.s2, nvib, n3, m.values_per_line);
  }
  os << "  END\n";
  return os.str();
}

// The flush check reports a failed write before the stream closes without a report.
void write_coupling_file(const std::string& path, const CouplingModel& m) {
  std::ofstream os(path);
  if (!os) throw std::runtime_error("cannot write " + path);
  os << coupling_file_text(m);
  if (!os.flush()) throw std::runtime_error("cannot write " + path);
}

// mu must point to three values. The file has a "dipole" line, then lines "d1", "d2" and so on,
// one for each entry of dmu.
void write_dipole_file(const std::string& path, const double mu[3],
                       const std::vector<std::array<double, 3>>& dmu) {
  std::ofstream os(path);
  if (!os) throw std::runtime_error("cannot write " + path);
  os << "dipole " << num(mu[0]) << ' ' << num(mu[1]) << ' ' << num(mu[2]) << "\n";
  for (std::size_t k = 0; k < dmu.size(); ++k) {
    os << "d" << k + 1 << ' ' << num(dmu[k][0]) << ' ' << num(dmu[k][1]) << ' ' << num(dmu[k][2])
       << "\n";
  }
}

}  // namespace quask::testing
