// One-mode Franck-Condon overlaps between two displaced, distorted harmonic
// oscillators, the factorial table and the parity test.
#pragma once

#include <vector>

namespace quask::fcprog {

// Tolerance for equal frequencies and for a zero displacement.
inline constexpr double overlap_eps = 1e-6;

// factorial[0..n] = 0!, 1!, ..., n! (only 0! when n < 1).
void get_factorial(int n, std::vector<double>& factorial);

// n AND 1: 1 for odd n, 0 for even n.
inline int pr(int n) { return n & 1; }

// Closed-form overlap <u; freqv, centred at d | v; frequ, centred at 0> as
// the sums over Hermite coefficients give it. Accurate for small quanta
// only: the alternating sums cancel at high quanta. Kept as the reference
// the stable evaluation is checked against.
double francon(int u, int v, double frequ, double freqv, double d,
               const std::vector<double>& factorial);

// Overlaps out[u] = <u; freqv, centred at d | 0; frequ, centred at 0> for
// u = 0..maxvib, by the ladder-operator recursion in u carried in log scale:
// equal to the closed form where that is accurate, stable at any quantum
// and displacement, never above 1 in magnitude.
void francon_ladder(int maxvib, double frequ, double freqv, double d, std::vector<double>& out);

}  // namespace quask::fcprog
