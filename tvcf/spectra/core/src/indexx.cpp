// Index sort of the mode tables (quicksort over an index vector, median of
// three, insertion sort below 8 elements, explicit stack). The order in
// which equal values come out is part of the log layout.
#include "quask/tvcf/core/indexx.hpp"

#include <utility>

#include "quask/errors.hpp"

namespace quask::tvcf {

void indexx(int n, const double* arr_in, int* indx_out) {
  constexpr int kShort = 7;
  constexpr int kStack = 50;
  // Nothing to order (and no array to point into).
  if (n <= 0) return;
  // 1-based access without pointing before the arrays.
  auto indx_at = [&](int pos) -> int& { return indx_out[pos - 1]; };
  auto arr_at = [&](int pos) { return arr_in[pos - 1]; };
  auto value = [&](int pos) { return arr_at(indx_at(pos)); };

  for (int j = 1; j <= n; ++j) indx_at(j) = j;
  int istack[kStack + 1];
  int jstack = 0;
  int l = 1;
  int ir = n;
  for (;;) {
    if (ir - l < kShort) {
      for (int j = l + 1; j <= ir; ++j) {
        const int t = indx_at(j);
        const double a = arr_at(t);
        int i = j - 1;
        for (; i >= l; --i) {
          if (value(i) <= a) break;
          indx_at(i + 1) = indx_at(i);
        }
        indx_at(i + 1) = t;
      }
      if (jstack == 0) return;
      ir = istack[jstack];
      l = istack[jstack - 1];
      jstack -= 2;
    } else {
      const int k = (l + ir) / 2;
      std::swap(indx_at(k), indx_at(l + 1));
      if (value(l) > value(ir)) std::swap(indx_at(l), indx_at(ir));
      if (value(l + 1) > value(ir)) std::swap(indx_at(l + 1), indx_at(ir));
      if (value(l) > value(l + 1)) std::swap(indx_at(l), indx_at(l + 1));
      int i = l + 1;
      int j = ir;
      const int t = indx_at(l + 1);
      const double a = arr_at(t);
      for (;;) {
        do ++i; while (value(i) < a);
        do --j; while (value(j) > a);
        if (j < i) break;
        std::swap(indx_at(i), indx_at(j));
      }
      indx_at(l + 1) = indx_at(j);
      indx_at(j) = t;
      jstack += 2;
      if (jstack > kStack) throw Fatal(" NSTACK too small in indexx\n Stop");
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

void reverse_order(int n, int* order) {
  for (int i = 0; i < n / 2; ++i) std::swap(order[i], order[n - 1 - i]);
}

}  // namespace quask::tvcf
