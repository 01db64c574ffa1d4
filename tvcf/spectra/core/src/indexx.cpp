// Index sort of the mode tables: the common library's index sort, whose
// order of equal values is part of the log layout.
#include "quask/tvcf/core/indexx.hpp"

#include <utility>

#include "quask/sort_array.hpp"

namespace quask::tvcf {

void indexx(int n, const double* arr, int* indx) {
  if (n <= 0) return;
  const auto size = static_cast<std::size_t>(n);
  index_sort(std::span<const double>(arr, size), std::span<int>(indx, size), "indexx");
}

void reverse_order(int n, int* order) {
  for (int i = 0; i < n / 2; ++i) std::swap(order[i], order[n - 1 - i]);
}

}  // namespace quask::tvcf
