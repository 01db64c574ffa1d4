// Reordering of arrays by an index list, and the two integer routines of
// the math module.
#include <algorithm>

#include "quask/linalg/math.hpp"

namespace quask::linalg {

namespace {

// Block i of the result (width elements) is block indx[i] of the input.
template <class T>
void reorder(std::vector<T>& a, std::size_t width, const std::vector<int>& indx) {
  std::vector<T> work(a.size());
  for (std::size_t i = 0; i < indx.size(); ++i) {
    const std::size_t from = static_cast<std::size_t>(indx[i] - 1) * width;
    std::copy_n(a.begin() + static_cast<std::ptrdiff_t>(from), width,
                work.begin() + static_cast<std::ptrdiff_t>(i * width));
  }
  a = std::move(work);
}

}  // namespace

void sort_array_d(std::vector<double>& a, const std::vector<int>& indx) { reorder(a, 1, indx); }
void sort_array_i(std::vector<int>& a, const std::vector<int>& indx) { reorder(a, 1, indx); }
void sort_array_a(std::vector<std::string>& a, const std::vector<int>& indx) {
  reorder(a, 1, indx);
}
void sort_array_d3(std::vector<double>& a, const std::vector<int>& indx) { reorder(a, 3, indx); }
void sort_array_a3(std::vector<std::string>& a, const std::vector<int>& indx) {
  reorder(a, 3, indx);
}
void sort_matrix(Matrix& a, const std::vector<int>& indx) {
  reorder(a.a, static_cast<std::size_t>(a.rows), indx);
}

std::int64_t factorial(int n) {
  if (n < 0 || n > 10) return -1;
  std::int64_t f = 1;
  for (int i = 2; i <= n; ++i) f *= i;
  return f;
}

void reduction(int& m, int& n) {
  if (n == m) {
    m = 1;
    n = 1;
    return;
  }
  const int n1 = std::min(m, n);
  for (int i = 2; i <= n1; ++i) {
    if (n % i == 0 && m % i == 0) {
      n /= i;
      m /= i;
      reduction(m, n);
    }
  }
}

}  // namespace quask::linalg
