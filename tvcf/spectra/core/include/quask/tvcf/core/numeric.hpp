// Small numeric routines shared by the correlation-function programs:
// scaled products (mantissa and decimal exponent), the argument of a
// complex number, the continuous square root of a series and a triple
// matrix product.
#pragma once

#include <complex>
#include <vector>

namespace quask::tvcf {

using cplx = std::complex<double>;

// Product of a[0..n) as m * 10^x with 1 <= |m| < 10 (m = 0 when the
// product is 0). Entries below 1e-200 in magnitude are set to 0 in `a`
// and end the product. det[0] = m, det[1] = x. A non-finite factor ends the
// product at once with a non-finite mantissa and the exponent reached.
void rdetm(double* a, int n, double det[2]);

// Complex product of a[0..n) in the same form: det[0] the mantissa
// (1 <= |m| < 10, or 0), det[1] = (x, 0). Terminates on zero, infinite or
// NaN factors (the mantissa then carries the non-finite value).
void zdetm(const cplx* a, int n, cplx det[2]);

// Argument of c in (-pi, pi]: arccos(Re c / |c|), negated when Im c < 0.
double theta(cplx c);

// out[i] = square root of in[i] on the branch that is continuous along the
// series (the angle offset changes by 2 pi at crossings of the negative
// real axis). n >= 1.
void dosqrt(int n, const cplx* in, cplx* out);

// p = (a * b) * c for n x n column-major complex matrices (p must not alias
// a, b or c).
void zsymm3(int n, const cplx* a, const cplx* b, const cplx* c, cplx* p);

}  // namespace quask::tvcf
