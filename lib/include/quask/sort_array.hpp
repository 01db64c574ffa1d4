// Index sort of a real array: a median-of-three quicksort on the index
// array with straight insertion for ranges of at most 7 elements. The order
// of equal values is the one this procedure gives (the normal-mode tables
// depend on it).
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace quask {

// The procedure itself: indx[0..n) := the 1-based ascending permutation of
// arr[0..n). `routine` names the caller in the stack-overflow message
// ("NSTACK too small in <routine>").
void index_sort(std::span<const double> arr, std::span<int> indx, std::string_view routine);

// Returns the 1-based permutation indx with arr(indx(1)), arr(indx(2)), ...
// ascending, or descending when itype is -1 (the ascending permutation
// reversed). Pending ranges beyond the 50-entry stack end the program with
// "NSTACK too small in sort_array".
std::vector<int> sort_array(std::span<const double> arr, int itype);

}  // namespace quask
