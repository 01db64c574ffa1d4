// The tables of the double-double sine, cosine and exponential: 128-bit
// values of sin and cos at j/1024 and of 2^(j/1024), each rounded to a
// double-double.
#include "double_double.hpp"

#include <quadmath.h>

namespace quask::transport::dd {

namespace {

DD from_quad(__float128 v) {
  const double hi = static_cast<double>(v);
  return {hi, static_cast<double>(v - hi)};
}

Tables make_tables() {
  Tables t;
  for (int j = 0; j < sin_entries; ++j) {
    const __float128 a = static_cast<__float128>(j) / sin_steps;
    t.sin[j] = from_quad(sinq(a));
    t.cos[j] = from_quad(cosq(a));
  }
  for (int j = 0; j < exp_steps; ++j) t.exp2[j] = from_quad(exp2q(static_cast<__float128>(j) / exp_steps));
  t.one_sixth = from_quad(static_cast<__float128>(1) / 6);
  return t;
}

}  // namespace

const Tables tables = make_tables();

}  // namespace quask::transport::dd
