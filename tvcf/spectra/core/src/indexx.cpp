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
  // 1-based views.
  const double* arr = arr_in - 1;
  int* indx = indx_out - 1;
  auto value = [&](int pos) { return arr[indx[pos]]; };

  for (int j = 1; j <= n; ++j) indx[j] = j;
  int istack[kStack + 1];
  int jstack = 0;
  int l = 1;
  int ir = n;
  for (;;) {
    if (ir - l < kShort) {
      for (int j = l + 1; j <= ir; ++j) {
        const int t = indx[j];
        const double a = arr[t];
        int i = j - 1;
        for (; i >= l; --i) {
          if (value(i) <= a) break;
          indx[i + 1] = indx[i];
        }
        indx[i + 1] = t;
      }
      if (jstack == 0) return;
      ir = istack[jstack];
      l = istack[jstack - 1];
      jstack -= 2;
    } else {
      const int k = (l + ir) / 2;
      std::swap(indx[k], indx[l + 1]);
      if (value(l) > value(ir)) std::swap(indx[l], indx[ir]);
      if (value(l + 1) > value(ir)) std::swap(indx[l + 1], indx[ir]);
      if (value(l) > value(l + 1)) std::swap(indx[l], indx[l + 1]);
      int i = l + 1;
      int j = ir;
      const int t = indx[l + 1];
      const double a = arr[t];
      for (;;) {
        do ++i; while (value(i) < a);
        do --j; while (value(j) > a);
        if (j < i) break;
        std::swap(indx[i], indx[j]);
      }
      indx[l + 1] = indx[j];
      indx[j] = t;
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
