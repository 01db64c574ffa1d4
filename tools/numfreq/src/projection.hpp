// Mass weighting of a Cartesian force-constant matrix and the projection of
// the rigid-body translations and rotations out of the mass-weighted one.
// Matrices are 3N x 3N by columns; coordinate 3 (a - 1) + c belongs to
// atom a and axis c.
#pragma once

#include <vector>

#include "quask/linalg/matrix.hpp"

namespace quask::numfreq {

using linalg::Matrix;

// direction 1: fcm(j,i) = fc(j,i) / sqtmass(j) / sqtmass(i) from the upper
// triangle of fc, mirrored; direction -1: the reverse, fc from fcm. info: 0,
// -1 for n3 < 1, -2 for another direction (nothing changed).
void fc_to_fcm(int n3, const std::vector<double>& sqtmass, Matrix& fc, Matrix& fcm, int direction,
               int& info);

// Moves the positions x (3 per atom) so that the centre of mass is at the
// origin; info -1 for a negative count.
void com(int n, const std::vector<double>& mass, std::vector<double>& x, int& info);

double sprod(int n, const double* v1, const double* v2);
void vscal(int n, double skal, double* v);

// The six mass-weighted rigid-body vectors (3 translations, rotations about
// x, y, z) of the centred positions xc, in v (3N x 6 by columns), made
// orthonormal by modified Gram-Schmidt; a vector that vanishes (the
// rotation about the axis of a linear molecule, all rotations of one atom)
// is left zero.
void formtrm1(int n, const std::vector<double>& mass, const std::vector<double>& xc,
              std::vector<double>& v);

// hess := P hess P with P = I - sum t_k t_k^T over the rigid-body vectors
// of the positions x (not changed) and masses.
void projtrm_rot(int n, const std::vector<double>& x, const std::vector<double>& mass,
                 Matrix& hess, int& info);

}  // namespace quask::numfreq
