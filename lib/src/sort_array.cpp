// The index sort of the mode tables.
#include "quask/sort_array.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "quask/errors.hpp"

namespace quask {

// Fills indx_out with the 1-based positions of arr_in in ascending order of value. It uses a
// quicksort on the index list with a median-of-three pivot and a stack of pending ranges in place
// of recursion. indx_out must hold at least arr_in.size() entries. Example: {3, 1, 2} gives {2, 3,
// 1}.
void index_sort(std::span<const double> arr_in, std::span<int> indx_out,
                std::string_view routine) {
  const int n = static_cast<int>(arr_in.size());
  if (n == 0) return;
  constexpr int m = 7;
  constexpr int nstack = 50;
  std::array<int, nstack + 1> istack{};
  // 1-based views of the values and of the permutation.
  auto arr = [&](int k) { return arr_in[static_cast<std::size_t>(k) - 1]; };
  auto indx = [&](int k) -> int& { return indx_out[static_cast<std::size_t>(k) - 1]; };
  for (int j = 1; j <= n; ++j) indx(j) = j;
  int jstack = 0;
  int l = 1;
  int ir = n;
  for (;;) {
    // Ranges with ir - l below m are finished by insertion sort; then the next pending range is
    // popped, and an empty stack ends the sort.
    if (ir - l < m) {
      for (int j = l + 1; j <= ir; ++j) {
        const int indxt = indx(j);
        const double a = arr(indxt);
        int i = j - 1;
        for (; i >= l; --i) {
          if (arr(indx(i)) <= a) break;
          indx(i + 1) = indx(i);
        }
        indx(i + 1) = indxt;
      }
      if (jstack == 0) break;
      ir = istack[jstack];
      l = istack[jstack - 1];
      jstack -= 2;
    } else {
      const int k = (l + ir) / 2;
      std::swap(indx(k), indx(l + 1));
      // These swaps leave arr(indx(l)) <= pivot <= arr(indx(ir)), which stops both scans below
      // inside the range.
      if (arr(indx(l)) > arr(indx(ir))) std::swap(indx(l), indx(ir));
      if (arr(indx(l + 1)) > arr(indx(ir))) std::swap(indx(l + 1), indx(ir));
      if (arr(indx(l)) > arr(indx(l + 1))) std::swap(indx(l), indx(l + 1));
      int i = l + 1;
      int j = ir;
      const int indxt = indx(l + 1);
      const double a = arr(indxt);
      for (;;) {
        do ++i; while (arr(indx(i)) < a);
        do --j; while (arr(indx(j)) > a);
        if (j < i) break;
        std::swap(indx(i), indx(j));
      }
      indx(l + 1) = indx(j);
      indx(j) = indxt;
      jstack += 2;
      if (jstack > nstack) {
        throw Fatal(" NSTACK too small in " + std::string(routine) + "\n Stop");
      }
      // The larger part is pushed and the smaller one is sorted next.
      if (ir - i + 1 >= j - l) {
        istack[jstack] = ir;
        istack[jstack - 1] = i;
        ir = j - 1;
      } else {
        istack[jstack] = j - 1;
        istack[jstack - 1] = l;
        l = i;
      }
    }
  }
}

std::vector<int> sort_array(std::span<const double> arr, int itype) {
  std::vector<int> out(arr.size());
  index_sort(arr, out, "sort_array");
  // itype -1 reverses the ascending result, so the order is descending and equal values also come
  // out reversed; any other itype stays ascending.
  if (itype == -1) std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace quask
