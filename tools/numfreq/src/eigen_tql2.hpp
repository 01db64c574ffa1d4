// Eigenvalues and eigenvectors of a real symmetric matrix: Householder
// reduction to tridiagonal form with the transformation accumulated
// (tred2e), then the QL method with implicit shifts (tql2e), eigenvalues in
// ascending order. Matrices by columns with leading dimension nm; only the
// lower triangle of a is read.
#pragma once

#include <vector>

namespace quask::numfreq {

void tred2e(int nm, int n, const std::vector<double>& a, std::vector<double>& d,
            std::vector<double>& e, std::vector<double>& z);

// ierr: 0, or the index (from 1) of the eigenvalue whose iteration did not
// converge in 30 steps.
void tql2e(int nm, int n, std::vector<double>& d, std::vector<double>& e, std::vector<double>& z,
           int& ierr);

}  // namespace quask::numfreq
