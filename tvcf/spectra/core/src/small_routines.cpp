// Exchange, ordering, sign counting and the symmetric matrix product.
#include "quask/tvcf/core/small_routines.hpp"

#include <cstddef>

namespace quask::tvcf {

void swap(double& a, double& b) {
  const double t = a;
  a = b;
  b = t;
}

// Column-major product of n×n matrices. Only the j <= i half of a·b is computed and then mirrored,
// so p equals a·b only when that product is symmetric; n <= 0 writes nothing.
void zsymm2(int n, const cplx* a, const cplx* b, cplx* p) {
  const std::size_t m = n > 0 ? static_cast<std::size_t>(n) : 0;
  for (std::size_t i = 0; i < m; ++i) {
    for (std::size_t j = 0; j <= i; ++j) {
      cplx sum{};
      for (std::size_t k = 0; k < m; ++k) sum += a[i + k * m] * b[k + j * m];
      p[i + j * m] = sum;
      p[j + i * m] = sum;
    }
  }
}

int theta1(double x, double x0) { return x < x0 ? 1 : -1; }

int oddeven(int n) { return n % 2 == 0 ? 1 : -1; }

// In-place ascending exchange sort; n below 2 does nothing.
void sort(double* a, int n) {
  for (int i = 0; i < n - 1; ++i) {
    for (int j = i + 1; j < n; ++j) {
      if (a[i] > a[j]) swap(a[i], a[j]);
    }
  }
}

// Flips the sign once for each leading a[i] <= b and stops at the first larger value. Example: a =
// {1, 2, 5} and b = 3 flip twice, giving 1.
int funsign(double b, const double* a, int n) {
  int sign = 1;
  for (int i = 0; i < n; ++i) {
    if (a[i] > b) break;
    sign = -sign;
  }
  return sign;
}

}  // namespace quask::tvcf
