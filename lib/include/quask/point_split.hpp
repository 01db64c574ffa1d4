// The split of a range of points into contiguous blocks, one per process:
// the time points of the correlation programs and the state blocks of the
// sum-over-states program.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

namespace quask {

// Contiguous blocks of the points n1..n2 (n2 >= n1 - 1), one per process
// 0..np-1: every process m = n / np points, the last r = n mod np processes
// one more; sn first point, en last point (sn - 1 for an empty block), cn
// count.
template <class Int>
void getmpinodepoints(int np, std::vector<Int>& sn, std::vector<Int>& en, std::vector<Int>& cn,
                      std::type_identity_t<Int> n1, std::type_identity_t<Int> n2) {
  const auto unp = static_cast<std::size_t>(np);
  sn.assign(unp, 0);
  en.assign(unp, 0);
  cn.assign(unp, 0);
  const Int n = n2 - n1 + 1;
  const Int m = n / np;
  const Int r = n - m * np;
  Int next = n1;
  for (int k = 0; k < np; ++k) {
    const auto uk = static_cast<std::size_t>(k);
    cn[uk] = k >= np - r ? m + 1 : m;
    sn[uk] = next;
    en[uk] = next + cn[uk] - 1;
    next += cn[uk];
  }
}

}  // namespace quask
