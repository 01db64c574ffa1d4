// Scaled products, complex argument, continuous square root and the triple
// matrix product.
#include "quask/tvcf/core/numeric.hpp"

#include <cmath>
#include <vector>

#include "quask/lapack.hpp"

namespace quask::tvcf {

void rdetm(double* a, int n, double det[2]) {
  det[0] = 1.0;
  det[1] = 0.0;
  for (int i = 0; i < n; ++i) {
    if (std::fabs(a[i]) < 1e-200) a[i] = 0.0;
    det[0] *= a[i];
    if (det[0] == 0.0) return;
    // An infinite or NaN factor can not be normalised: the product ends
    // here with the non-finite mantissa.
    if (!std::isfinite(det[0])) return;
    while (std::fabs(det[0]) < 1.0) {
      det[0] *= 10.0;
      det[1] -= 1.0;
    }
    while (std::fabs(det[0]) >= 10.0) {
      det[0] /= 10.0;
      det[1] += 1.0;
    }
  }
}

void zdetm(const cplx* a, int n, cplx det[2]) {
  det[0] = cplx(1.0, 0.0);
  det[1] = cplx(0.0, 0.0);
  for (int i = 0; i < n; ++i) {
    det[0] *= a[i];
    const double r = std::abs(det[0]);
    if (r == 0.0) return;
    if (!std::isfinite(r)) return;
    // Scale up, then down, each loop once: alternating tests could cycle
    // forever on a mantissa whose modulus rounds to >= 10 while a tenth of
    // it rounds to < 1.
    while (std::abs(det[0]) < 1.0) {
      det[0] *= 10.0;
      det[1] -= 1.0;
    }
    while (std::abs(det[0]) >= 10.0) {
      det[0] /= 10.0;
      det[1] += 1.0;
    }
  }
}

double theta(cplx c) {
  const double r = std::abs(c);
  double t = std::acos(c.real() / r);
  if (c.imag() < 0.0) t = -t;
  return t;
}

void dosqrt(int n, const cplx* in, cplx* out) {
  constexpr double kTwoPi = 6.283185307179586;
  double offset = 0.0;
  auto root = [&](cplx w, double angle) {
    return std::sqrt(std::abs(w)) * std::exp(cplx(0.0, 0.5 * (angle + offset)));
  };
  if (n < 1) return;
  out[0] = root(in[0], theta(in[0]));
  for (int i = 1; i < n; ++i) {
    const cplx z = in[i - 1];
    const cplx w = in[i];
    const double th = theta(w);
    if (z.imag() * w.imag() < 0.0 && w.real() < 0.0 && z.real() < 0.0) {
      if (w.imag() > z.imag()) {
        offset -= kTwoPi;
      } else if (z.imag() > w.imag()) {
        offset += kTwoPi;
      }
    }
    out[i] = root(w, th);
  }
}

void zsymm3(int n, const cplx* a, const cplx* b, const cplx* c, cplx* p) {
  if (n <= 0) return;
  std::vector<cplx> ab(static_cast<std::size_t>(n) * n);
  const cplx one(1.0, 0.0), zero(0.0, 0.0);
  zgemm_("N", "N", &n, &n, &n, &one, a, &n, b, &n, &zero, ab.data(), &n, 1, 1);
  zgemm_("N", "N", &n, &n, &n, &one, ab.data(), &n, c, &n, &zero, p, &n, 1, 1);
}

}  // namespace quask::tvcf
