// Per-time-point determinant core of the two-state correlation functions,
// shared by the optical, ISC and IC kernels.
//
// For one real time t it forms the per-mode factors of the real-time state
// (frequencies omegag, time t) and of the thermal state (frequencies
// omegae, complex time -t - i*beta), the state matrices
//     a = diag(ag) + S^T diag(ae) S,   b = diag(bg) + S^T diag(be) S
// (with the thermal factors in the rotated position or on the diagonal),
// the LU factorisations of b + a and b - a, and the determinant prefactor
//     usqrt = prod_k ag(k) ae(k) 4 sinh^2(beta omegae(k)/2) / det(b+a) det(b-a)
// carried as mantissa and decimal exponent until the single final power.
//
// Numerics: every thermal quantity is evaluated through q = exp(-beta*w),
// so nothing overflows at low temperature and temp = 0 (q = 0) is the exact
// zero-temperature limit; the thermal factor 4 sinh^2 is folded into the
// per-mode ratio. b + a and b - a are built from the half-angle forms
// (b+a: w cot(wt/2), b-a: -w tan(wt/2) per mode) so that nothing cancels
// near wt = m*pi. The per-mode quotients are taken in real arithmetic
// (z / d as z conj(d) / |d|^2).
//
// The Duschinsky products S^T diag(x) S are real dgemm calls that write the
// complex matrix in place: with x complex, the column pair
// (Re x o S_i, Im x o S_i) of a real workspace W (n x 2n) gives
// S^T diag(x) S = W^T S read as 2n x n doubles, i.e. the interleaved
// real and imaginary parts of the complex n x n matrix; with x real, one
// n x n product is widened into the complex matrix. The products are
// symmetric: from 64 modes on they are formed in column panels from the
// diagonal block down and the blocks above are mirrored.
//
// All workspaces are allocated once, as one block, in the constructor;
// evaluate() does no allocation.
#pragma once

#include <complex>
#include <limits>
#include <vector>

#include "quask/tvcf/core/dushindata.hpp"

namespace quask::tvcf {

using cplx = std::complex<double>;

// What the core needs to know of a pass.
struct CoreModel {
  int n = 0;
  const double* omegag = nullptr;  // real-time frequencies (hartree), n
  const double* omegae = nullptr;  // thermal frequencies (hartree), n
  const double* s = nullptr;       // Duschinsky matrix, n x n column-major
  double temp = 0.0;               // kelvin, >= 0 (0: zero temperature)
  // true: the thermal (complex-time) factors enter through S and the
  // real-time ones on the diagonal (sd_type / ntype 1 or 2); false: the
  // reverse.
  bool thermal_rotated = true;
};

// The model of a mode record's pass: its frequencies and working Duschinsky
// matrix (the record must outlive the model).
CoreModel core_model(const dushindata& r, double temp, bool thermal_rotated);

// Which results a kernel wants beyond usqrt and the solve with b - a.
struct CoreWants {
  bool state_matrices = false;  // a, b, staes, stbes
  bool inverses = false;        // (b+a)^-1 and (b-a)^-1
};

class DeterminantCore {
 public:
  DeterminantCore(int n, CoreWants wants);
  // The arrays point into the object's own block.
  DeterminantCore(const DeterminantCore&) = delete;
  DeterminantCore& operator=(const DeterminantCore&) = delete;

  // Evaluates the point at real time t (t != 0; callers use a tiny t for
  // the first point). Returns false when b + a or b - a is exactly
  // singular; the results are then undefined (usqrt is NaN).
  bool evaluate(const CoreModel& m, double t);

  int n() const { return n_; }
  // Determinant prefactor, thermal product included.
  cplx usqrt() const { return usqrt_; }
  cplx det_mantissa() const { return det_[0]; }
  double det_exponent() const { return det_[1].real(); }

  // Per-mode factors in the arrangement of the pass: ag, bg on the
  // diagonal, ae, be in the rotated position; g = bg - ag, e = be - ae.
  const cplx* ag() const { return ag_; }
  const cplx* bg() const { return bg_; }
  const cplx* ae() const { return ae_; }
  const cplx* be() const { return be_; }
  const cplx* g() const { return g_; }
  const cplx* e() const { return e_; }
  // The per-mode sums in the same stable form: bg + ag (diagonal) and
  // be + ae (rotated).
  const cplx* pd() const { return pd_; }
  const cplx* pr() const { return pr_; }

  // With wants.state_matrices: a, b, S^T diag(ae) S, S^T diag(be) S.
  const cplx* a() const { return a_; }
  const cplx* b() const { return b_; }
  const cplx* staes() const { return staes_; }
  const cplx* stbes() const { return stbes_; }
  // With wants.inverses: (b + a)^-1 and (b - a)^-1.
  const cplx* inv_bpa() const { return bpa_; }
  const cplx* inv_bma() const { return bma_; }

  // y := (b - a)^-1 y (from the factors, or the inverse when formed).
  void solve_bma(cplx* y) const;

  // out = S^T diag(x) S (n x n, column-major) for per-mode factors x, e.g.
  // e() or pr() of the point in hand, formed like the core's own products
  // (in place, symmetric panels). It reuses the product workspace: call it
  // after evaluate(); every result of evaluate() stays valid.
  void rotated_product(const CoreModel& m, const cplx* x, cplx* out);

 private:
  // out = S^T diag(x) S (+ diag(d) when d is given), x complex or real.
  void rotate(const CoreModel& m, const cplx* x, bool complex_x, const cplx* d, cplx* out);
  int n_;
  CoreWants wants_;
  cplx usqrt_{};
  cplx det_[2];
  std::vector<cplx> block_;  // every array below lives here
  cplx *ag_, *bg_, *ae_, *be_, *g_, *e_, *ratio_;
  cplx *pd_, *pr_;            // bg + ag (diagonal), be + ae (rotated)
  cplx *a_, *b_, *staes_, *stbes_;
  cplx *bpa_, *bma_;          // factored, then (optionally) inverted
  cplx* work_;
  cplx* solve_tmp_;
  int lwork_ = 1;
  double *xre_, *xim_;        // Re x, Im x of the rotated factor in hand
  double* w_;                 // W, n x 2n, in the inversion workspace
  // exp(-beta w), 1 - exp(-beta w) of the thermal modes, for the
  // frequencies and beta they were computed with
  double *cache_q_, *cache_omq_, *cache_w_;
  double cache_beta_ = std::numeric_limits<double>::quiet_NaN();
  std::vector<int> ipiv1_, ipiv2_;
};

}  // namespace quask::tvcf
