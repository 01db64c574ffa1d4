// Index sort of the mode tables: ascending permutation by quicksort with
// median-of-three partitioning (equal values end in a fixed, documented
// order that the log tables show) and its in-place reversal.
#pragma once

namespace quask::tvcf {

// indx[0..n) := 1-based positions of arr[0..n) in ascending order of value;
// n <= 0 leaves both untouched (null arrays allowed).
void indexx(int n, const double* arr, int* indx);

// Reverses order[0..n) in place.
void reverse_order(int n, int* order);

}  // namespace quask::tvcf
