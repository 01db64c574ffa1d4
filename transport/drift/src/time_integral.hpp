// Simpson's rule by successive trapezoid refinement, as the golden-rule
// rates integrate their correlation functions: at most 30 levels, a
// relative tolerance of 1e-5 between successive Simpson values, exact zeros
// accepted after level 6, and one line on standard output when 30 levels do
// not converge (the level-30 value is then used).
#pragma once

#include <cmath>
#include <iostream>

#include "quask/fortran_format.hpp"

namespace quask::drift {

// Refinement level nn (>= 1) of the trapezoid rule; ss holds the value of
// level nn - 1 on entry and that of level nn on return.
template <class F>
void integral_trapezia(const F& func, double min_x, double max_x, int nn, double& ss) {
  if (nn == 1) {
    ss = (func(min_x) + func(max_x)) * (0.5 * (max_x - min_x));
    return;
  }
  const long max_nx = 1L << (nn - 2);
  const double dx = (max_x - min_x) / static_cast<double>(max_nx);
  double x = min_x + 0.5 * dx;
  double sum_func = 0.0;
  for (long k = 0; k < max_nx; ++k) {
    sum_func += func(x);
    x += dx;
  }
  ss = 0.5 * (ss + dx * sum_func);
}

template <class F>
double integral_simpson(const F& func, double min_x, double max_x) {
  double ost = -1e30, os = -1e30, st = 0.0, ss = 0.0;
  for (int ii = 1; ii <= 30; ++ii) {
    integral_trapezia(func, min_x, max_x, ii, st);
    ss = (4.0 * st - ost) / 3.0;
    if (std::fabs(ss - os) < 1e-5 * std::fabs(os)) return ss;
    if (ss == 0.0 && os == 0.0 && ii > 6) return ss;
    os = ss;
    ost = st;
  }
  std::cout << fortran::list_write("TOO MANY STEPS IN INTEGRAL_SIMPSON") << '\n';
  return ss;
}

}  // namespace quask::drift
