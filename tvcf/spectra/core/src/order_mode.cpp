// Row-to-column matching of a Duschinsky matrix in sweeps of growing
// allowed distance, and the permutation of frequencies and columns by it.
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "quask/errors.hpp"
#include "quask/tvcf/core/dushindata.hpp"

namespace quask::tvcf {

void order_mode(int nmode, std::vector<double>& s, std::vector<double>& w, std::vector<int>& order) {
  if (nmode <= 0) {
    order.clear();
    return;
  }
  const std::size_t n = static_cast<std::size_t>(nmode);
  if (s.size() != n * n || w.size() < n) {
    throw std::invalid_argument("order_mode: s must be nmode x nmode and w hold nmode values");
  }
  order.assign(n, 0);
  std::vector<bool> taken(n, false);
  std::size_t matched = 0;
  // By the sweep of distance nmode - 1 every column is near enough, so a
  // row with a non-zero free entry is matched at the latest there.
  for (int k = 0; matched < n; ++k) {
    for (int i = 1; i <= nmode; ++i) {
      if (order[i - 1] != 0) continue;
      int best = 0;
      double largest = 0.0;
      for (int j = 1; j <= nmode; ++j) {
        if (taken[j - 1]) continue;
        const double v = std::fabs(at(s, nmode, i, j));
        if (v > largest) {
          largest = v;
          best = j;
        }
      }
      if (best == 0) {
        throw Fatal(" Error in order_mode: row " + std::to_string(i) +
                    " of the Duschinsky matrix has no non-zero entry left among the columns "
                    "not yet matched");
      }
      if (std::abs(best - i) <= k) {
        order[i - 1] = best;
        taken[best - 1] = true;
        ++matched;
      }
    }
  }
  const std::vector<double> w_old(w.begin(), w.begin() + static_cast<std::ptrdiff_t>(n));
  const std::vector<double> s_old = s;
  for (int i = 1; i <= nmode; ++i) {
    const int from = order[i - 1];
    w[i - 1] = w_old[from - 1];
    for (int r = 1; r <= nmode; ++r) at(s, nmode, r, i) = at(s_old, nmode, r, from);
  }
}

}  // namespace quask::tvcf
