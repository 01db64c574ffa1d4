// Writes the input files of the bundled photophysics example: a synthetic
// 14-atom molecule (36 vibrations) with a mild Duschinsky rotation, a
// Herzberg-Teller transition dipole and per-mode non-adiabatic couplings.
//
//   make-photophysics <folder>
//
// writes <folder>/coupling.dat (the vibcouple layout), <folder>/dipole.dat
// and <folder>/nacme.dat. Everything is computed from fixed tables, so the
// files are the same on every machine.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int natom = 14;
constexpr int n3 = 3 * natom;  // all modes, the six rigid-body ones included
constexpr int nvib = n3 - 6;
constexpr double au2cm = 219474.6307;

// Ground-state (state 1) frequencies in cm-1, lowest first.
const double freq1[nvib] = {92,   148,  215,  287,  352,  418,  496,  565,  622,
                            708,  774,  836,  902,  968,  1012, 1068, 1124, 1176,
                            1232, 1288, 1334, 1378, 1432, 1476, 1524, 1588, 1612,
                            1654, 3021, 3048, 3062, 3075, 3089, 3102, 3118, 3134};

// Huang-Rhys factors of state 1: a few strongly coupled ring and skeletal
// modes, weak coupling elsewhere, almost none for the C-H stretches.
double huang_rhys(int k) {
  switch (k) {
    case 2: return 0.35;
    case 7: return 0.25;
    case 17: return 0.18;
    case 21: return 0.30;
    case 25: return 0.45;
    case 26: return 0.22;
    default: break;
  }
  if (freq1[k] > 2500) return 0.004;
  return 0.005 + 0.025 * ((k * 5) % 7) / 6.0;
}

// Excited-state (state 2) frequencies: mostly a few per cent softer.
double freq2_of(int k) { return freq1[k] * (0.955 + 0.01 * ((k * 7) % 6)); }

using Matrix = std::vector<std::vector<double>>;

// A mild Duschinsky rotation: Givens rotations of a few degrees between
// modes that lie close in frequency. The product is orthogonal.
Matrix duschinsky() {
  Matrix j(nvib, std::vector<double>(nvib, 0.0));
  for (int i = 0; i < nvib; ++i) j[i][i] = 1.0;
  auto rotate = [&](int a, int b, double theta) {
    const double c = std::cos(theta), s = std::sin(theta);
    for (int r = 0; r < nvib; ++r) {
      const double x = j[r][a], y = j[r][b];
      j[r][a] = c * x - s * y;
      j[r][b] = s * x + c * y;
    }
  };
  for (int i = 0; i + 1 < nvib; i += 2) rotate(i, i + 1, 0.04 + 0.06 * ((i * 3) % 5) / 4.0);
  for (int i = 1; i + 1 < nvib; i += 3) rotate(i, i + 1, -0.03 - 0.02 * (i % 3));
  for (int i = 0; i + 3 < 28; i += 4) rotate(i, i + 3, 0.02);
  return j;
}

struct Mode {
  double w1, w2;  // cm-1
  double d1, d2;  // displacements, atomic units
};

double as_au(double cm) { return cm / au2cm; }

std::vector<Mode> modes(const Matrix& j) {
  std::vector<Mode> m(nvib);
  for (int k = 0; k < nvib; ++k) {
    m[k].w1 = freq1[k];
    m[k].w2 = freq2_of(k);
    const double sign = (k % 3 == 1) ? -1.0 : 1.0;
    m[k].d1 = sign * std::sqrt(2.0 * huang_rhys(k) / as_au(freq1[k]));
  }
  // The same shift seen from the modes of state 2: D2 = J^T D1.
  for (int k = 0; k < nvib; ++k) {
    double s = 0.0;
    for (int r = 0; r < nvib; ++r) s += j[r][k] * m[r].d1;
    m[k].d2 = s;
  }
  return m;
}

FILE* open_out(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    std::fprintf(stderr, "make-photophysics: cannot write %s\n", path.c_str());
    std::exit(1);
  }
  return f;
}

void close_out(FILE* f, const std::string& path) {
  if (std::ferror(f) || std::fclose(f) != 0) {
    std::fprintf(stderr, "make-photophysics: error writing %s\n", path.c_str());
    std::exit(1);
  }
}

void write_state_fields(FILE* f, double w, double d) {
  const double wau = as_au(w);
  const double g = d * std::sqrt(wau);
  const double s = 0.5 * g * g;
  std::fprintf(f, " %11.4f %14.6f %11.6f %11.6f %11.4f", w, d, g, s, s * w);
}

void write_matrix(FILE* f, const char* marker, const Matrix& j, bool transpose) {
  std::fprintf(f, "  %s\n", marker);
  std::fprintf(f, "  Duschinsky matrix, rows and columns in mode order\n");
  for (int r = 0; r < n3; ++r) {
    std::fprintf(f, "  row %d\n", r + 1);
    for (int c = 0; c < n3; ++c) {
      double v;
      if (r < 6 || c < 6) {
        v = (r == c) ? 1.0 : 0.0;
      } else {
        v = transpose ? j[c - 6][r - 6] : j[r - 6][c - 6];
      }
      std::fprintf(f, "%14.9f", v);
      if (c % 6 == 5 || c == n3 - 1) std::fprintf(f, "\n");
    }
  }
}

void write_coupling(const std::string& path, const std::vector<Mode>& m, const Matrix& j) {
  FILE* f = open_out(path);
  std::fprintf(f, "  Electron-vibration coupling of a synthetic 14-atom molecule\n");
  std::fprintf(f, "  state 1: ground state S0, state 2: excited state S1\n");
  std::fprintf(f, "BEGIN_BASIC_INFO\n");
  std::fprintf(f, "%7d atoms\n", natom);
  std::fprintf(f, "%7d num of modes\n", n3);
  std::fprintf(f, "END_BASIC_INFO\n\n");
  std::fprintf(f, "  BEGIN_OUTPUT_1\n");
  std::fprintf(f, "  Frequencies (cm-1), displacements D (a.u.), dimensionless g,\n");
  std::fprintf(f, "  Huang-Rhys factors S and reorganization energies (cm-1)\n");
  std::fprintf(f, "  mode  state  freq  D  g  S  lambda  state  freq  D  g  S  lambda  idx1 idx2\n");
  for (int r = 0; r < n3; ++r) {
    std::fprintf(f, "%6d  mode  S0", r + 1);
    if (r < 6) {
      write_state_fields(f, 0.0, 0.0);
      std::fprintf(f, "  S1");
      write_state_fields(f, 0.0, 0.0);
    } else {
      const Mode& x = m[r - 6];
      write_state_fields(f, x.w1, x.d1);
      std::fprintf(f, "  S1");
      write_state_fields(f, x.w2, x.d2);
    }
    std::fprintf(f, " %5d %5d\n", r + 1, r + 1);
  }
  std::fprintf(f, "  END_OUTPUT_1\n\n");
  write_matrix(f, "BEGIN_DUSH_DATA_1", j, false);
  std::fprintf(f, "  END_DUSH_DATA_1\n\n");
  write_matrix(f, "BEGIN_DUSH_DATA_2", j, true);
  std::fprintf(f, "  END_DUSH_DATA_2\n");
  close_out(f, path);
}

// Transition dipole (a.u.) and its derivative along every vibration, in the
// order of the first index of the mode records.
void write_dipole(const std::string& path) {
  FILE* f = open_out(path);
  std::fprintf(f, "mu %14.8f %14.8f %14.8f\n", 1.2500, 0.3100, 0.0000);
  // Derivatives grow with the square root of the frequency, so that every
  // mode adds a comparable small Herzberg-Teller share; they point mostly
  // out of the plane of the transition dipole (intensity borrowed from
  // another state), which keeps the cross term small.
  for (int k = 1; k <= nvib; ++k) {
    const double a = 0.05 * std::sqrt(as_au(freq1[k - 1]));
    std::fprintf(f, "dmu%-3d %14.8f %14.8f %14.8f\n", k, 0.15 * a * std::sin(1.3 * k),
                 0.4 * a * std::cos(0.7 * k), a * std::sin(2.1 * k + 0.5));
  }
  close_out(f, path);
}

// Non-adiabatic couplings between the two states per vibration (a.u.).
void write_nacme(const std::string& path) {
  FILE* f = open_out(path);
  std::fprintf(f, "NACME %d\n", nvib);
  std::fprintf(f, " Derivative Coupling along the normal modes in atomic units\n");
  std::fprintf(f, "  mode  freq  irrep  coupling\n");
  std::fprintf(f, "  ------------------------------\n");
  for (int k = 0; k < nvib; ++k) {
    const double v = 1.0e-4 * std::sqrt(huang_rhys(k) / 0.05) * ((k % 4 == 2) ? -1.0 : 1.0);
    std::fprintf(f, "  mode %4d %10.2f  a %16.8e\n", k + 7, freq1[k], v);
  }
  close_out(f, path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-photophysics <folder>\n");
    return 1;
  }
  const std::string dir = argv[1];
  const Matrix j = duschinsky();
  write_coupling(dir + "/coupling.dat", modes(j), j);
  write_dipole(dir + "/dipole.dat");
  write_nacme(dir + "/nacme.dat");
  return 0;
}
