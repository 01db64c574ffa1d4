// The two-state harmonic mode record: frequencies, displacements and
// Duschinsky matrices of both electronic states, the working choice of the
// current pass, thermal factors, determinant roots and Herzberg-Teller
// dipole terms.
//
// Matrices are nmode x nmode, stored column by column (LAPACK order); use
// at(m, n, i, j) with 1-based i (row) and j (column).
#pragma once

#include <complex>
#include <vector>

namespace quask::tvcf {

using cplx = std::complex<double>;

struct dushindata {
  int nmode = 0;
  std::vector<int> sym_order;      // nmode x 2: symmetry indices (less 6 unless n3all)
  std::vector<int> iscal;          // nmode x nmode mask of Herzberg-Teller pairs (0/1)
  std::vector<double> omegae;      // state-2 frequencies (hartree); exchanged for absorption
  std::vector<double> omegag;      // state-1 frequencies (hartree)
  std::vector<double> d;           // working displacement of the pass
  std::vector<double> d1, d2;      // displacements of state 1 and state 2
  std::vector<double> s;           // working Duschinsky matrix of the pass
  std::vector<double> s1, s2;      // Duschinsky blocks 1 and 2 (identity without dushin)
  std::vector<double> hr;          // nmode x 2 Huang-Rhys factors
  std::vector<double> lam1, lam2;  // reorganisation energy per mode (hartree)
  double de00 = 0.0, e00 = 0.0, lamt1 = 0.0, lamt2 = 0.0;
  double invz2det[2] = {1.0, 0.0}; // scaled product of invz2 (mantissa, exponent)
  std::vector<double> invz2;       // 4 sinh^2(beta omegae / 2) per mode of the pass
  std::vector<cplx> sqrtdone_abs;  // 0..nt continuous roots of the determinant series
  std::vector<cplx> sqrtdone_emi;
  double mu0 = 0.0;                // working dipole terms of the pass
  std::vector<double> mu1, mu2;
  double mua0 = 0.0;               // a-set: derivatives as the dipole file gives them
  std::vector<double> mua1, mua2;
  double mub0 = 0.0;               // b-set: derivatives turned by s2
  std::vector<double> mub1, mub2;
};

// Element (i, j), 1-based, of an n x n column-major matrix.
inline double& at(std::vector<double>& m, int n, int i, int j) {
  return m[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * n];
}
inline double at(const std::vector<double>& m, int n, int i, int j) {
  return m[static_cast<std::size_t>(i - 1) + static_cast<std::size_t>(j - 1) * n];
}

// Sizes every array of the record for nmode modes and nt time steps (the
// determinant roots run over 0..nt). nmode <= 0 allocates nothing. A second
// allocation of the same record throws std::logic_error.
void allocatedushindata(dushindata& r, int nmode, int nt);

// Matches each row i of the nmode x nmode matrix s to a column: in sweeps
// of allowed distance k = 0, 1, 2, ... every row still unmatched picks,
// among the columns no row has taken, the one of largest |s(i, j)| (the
// first on ties; only values above 0 count) and keeps it when |j - i| <= k,
// which takes the column. Then order(i) is the column of row i (1-based),
// w(i) the old w(order(i)) and column i of s the old column order(i). A row
// left with no non-zero entry among the free columns can never be matched:
// quask::Fatal naming the row. s, w and order are indexed as the record's.
void order_mode(int nmode, std::vector<double>& s, std::vector<double>& w, std::vector<int>& order);

// The n x n identity, column-major.
std::vector<double> identity_matrix(int n);

}  // namespace quask::tvcf
