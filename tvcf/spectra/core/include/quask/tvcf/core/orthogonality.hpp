// How far a Duschinsky matrix is from orthogonal. The correlation
// functions assume S S^T = I; a matrix built from two sets of normal modes
// often misses that by a little, and the band intensities then move by
// about as much (in opposite directions for the two conventions of a pair).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quask::tvcf {

// Largest deviation of S^T S from I over all elements, and |det S|.
struct orthogonality {
  double max_deviation = 0.0;
  double abs_det = 1.0;
};

// Of an n x n matrix (column-major). A singular matrix has abs_det 0; a
// matrix with a non-finite element gives non-finite figures.
orthogonality measure_orthogonality(const std::vector<double>& s, int n);

// Deviations up to this are rounding, not a defect of the matrix.
inline constexpr double kOrthogonalityTolerance = 1e-6;

// When `s` deviates from orthogonal by more than the tolerance (or cannot
// be measured), one warning line naming the matrix `name`, both figures
// and the section key(s) `convention_keys` that choose the Duschinsky
// convention, on `log` and on `err`. Nothing otherwise.
void warn_if_not_orthogonal(const std::string& name, const std::vector<double>& s, int n,
                            const std::string& convention_keys, std::ostream& log,
                            std::ostream& err);

}  // namespace quask::tvcf
