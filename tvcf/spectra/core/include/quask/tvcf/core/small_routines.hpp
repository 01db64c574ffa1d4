// Small numeric helpers of the correlation-function core that no program
// of the suite calls: exchange, ordering, sign counting and the product of
// two matrices whose result is known to be symmetric.
#pragma once

#include <complex>

namespace quask::tvcf {

using cplx = std::complex<double>;

// Exchanges a and b.
void swap(double& a, double& b);

// p = a * b for n x n column-major complex matrices, formed on and below
// the diagonal (j <= i) and mirrored above it: exactly a * b whenever that
// product is symmetric. p must not alias a or b.
void zsymm2(int n, const cplx* a, const cplx* b, cplx* p);

// 1 when x < x0, otherwise -1 (also when either is NaN).
int theta1(double x, double x0);

// 1 for an even n, -1 for an odd n (of either sign).
int oddeven(int n);

// Sorts a[0..n) ascending in place by exchanges: for i < j, a[i] and a[j]
// are swapped when a[i] > a[j].
void sort(double* a, int n);

// (-1)^k, k the number of leading entries of a[0..n) that are not greater
// than b (counting stops at the first entry greater than b).
int funsign(double b, const double* a, int n);

}  // namespace quask::tvcf
