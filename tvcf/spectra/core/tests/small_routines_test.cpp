// The small numeric and record helpers: exchange, ordering, signs, the
// symmetric product, the 80-column marker search and the case-folded search.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "quask/errors.hpp"
#include "quask/tvcf/core/numeric.hpp"
#include "quask/tvcf/core/record_scan.hpp"
#include "quask/tvcf/core/small_routines.hpp"

namespace qt = quask::tvcf;
using qt::cplx;

TEST(SmallRoutines, SignsExchangeAndSort) {
  double a = 1.5, b = -2.0;
  qt::swap(a, b);
  EXPECT_EQ(a, -2.0);
  EXPECT_EQ(b, 1.5);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Theta {
    double x, x0;
    int r;
  };
  for (const Theta& t : {Theta{1, 2, 1}, Theta{2, 2, -1}, Theta{3, 2, -1}, Theta{nan, 0, -1}}) {
    EXPECT_EQ(qt::theta1(t.x, t.x0), t.r) << t.x << " " << t.x0;
  }
  for (const auto& [n, r] : {std::pair{0, 1}, {1, -1}, {2, 1}, {-3, -1}, {-4, 1}}) {
    EXPECT_EQ(qt::oddeven(n), r) << n;
  }

  struct Sort {
    std::vector<double> in, out;
  };
  const Sort sorts[] = {{{}, {}},
                        {{3}, {3}},
                        {{3, -1, 2, -1, 0}, {-1, -1, 0, 2, 3}},
                        {{5, 4, 3, 2, 1}, {1, 2, 3, 4, 5}}};
  for (const Sort& s : sorts) {
    std::vector<double> v = s.in;
    qt::sort(v.data(), static_cast<int>(v.size()));
    EXPECT_EQ(v, s.out);
  }

  // (-1)^k, k the leading entries not greater than b; counting stops at the
  // first larger entry, whatever follows.
  struct Sign {
    double b;
    std::vector<double> a;
    int r;
  };
  const Sign signs[] = {
      {0.0, {}, 1},           {0.0, {1, -5, -5}, 1},     {1.0, {1}, -1},
      {2.0, {1, 2}, 1},       {2.0, {1, 3, 0, 0}, -1},   {2.5, {1, 2, 3}, 1},
      {10.0, {1, 2, 3}, -1},  {-1.0, {-2, -1, 0, -3}, 1},
  };
  for (const Sign& s : signs) {
    EXPECT_EQ(qt::funsign(s.b, s.a.data(), static_cast<int>(s.a.size())), s.r) << s.b;
  }
}

// zsymm2 forms the lower triangle of a * b and mirrors it: the product
// itself when that is symmetric, the mirrored lower half otherwise.
TEST(SmallRoutines, SymmetricProduct) {
  const int n = 3;
  // a symmetric, b = a^2 + I: a * b = a^3 + a is symmetric.
  const std::vector<cplx> a = {{1, 1}, {2, 0}, {0, -1}, {2, 0}, {3, 0.5}, {1, 0},
                               {0, -1}, {1, 0}, {-2, 0}};
  std::vector<cplx> a2(9), b(9), full(9), sym(9);
  auto product = [&](const std::vector<cplx>& x, const std::vector<cplx>& y, std::vector<cplx>& p) {
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        cplx s{};
        for (int k = 0; k < n; ++k) s += x[i + k * n] * y[k + j * n];
        p[i + j * n] = s;
      }
  };
  product(a, a, a2);
  b = a2;
  for (int i = 0; i < n; ++i) b[i + i * n] += 1.0;
  product(a, b, full);
  qt::zsymm2(n, a.data(), b.data(), sym.data());
  for (int k = 0; k < 9; ++k) EXPECT_LT(std::abs(sym[k] - full[k]), 1e-12) << k;

  // A product that is not symmetric: the upper triangle mirrors the lower.
  const std::vector<cplx> c = {{1, 0}, {0, 0}, {0, 0}, {5, 0}, {1, 0}, {0, 0},
                               {0, 0}, {0, 0}, {1, 0}};  // c(1,2) = 5
  qt::zsymm2(n, c.data(), c.data(), sym.data());
  EXPECT_EQ(sym[0 + 1 * n], cplx(0, 0));  // mirrored from c*c (2,1) = 0, not 10
  EXPECT_EQ(sym[1 + 0 * n], cplx(0, 0));
  EXPECT_EQ(sym[0], cplx(1, 0));
  qt::zsymm2(0, nullptr, nullptr, nullptr);  // n = 0 touches nothing
}

TEST(RecordHelpers, Scan1AndInline) {
  struct Case {
    const char* text;
    int i, j;
    const char* str;
    bool found;
    const char* line;  // first characters of the 80-character line
  };
  const std::string long_line = std::string(79, 'x') + "AB";  // the B lies beyond column 80
  const Case cases[] = {
      {"one\n  $END\nrest\n", 3, 6, "$END", true, "  $END"},
      {"one\n  $END\nrest\n", 3, 8, "$END", true, "  $END"},  // blank-padded comparison
      {"one\n$END\n", 3, 6, "$END", false, "$END"},           // end of file: last record read
      {"one\ntwo", 1, 3, "two", true, "two"},                 // last record without newline
      {"", 1, 3, "two", false, ""},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    std::string line = "unchanged";
    EXPECT_EQ(qt::scan1(in, c.i, c.j, c.str, line), c.found) << c.text;
    if (std::string(c.text).empty()) continue;
    EXPECT_EQ(line.size(), 80u);
    EXPECT_EQ(line.rfind(c.line, 0), 0u) << line;
  }
  {  // a record is cut to 80 characters
    std::istringstream in(long_line + "\n");
    std::string line;
    EXPECT_TRUE(qt::scan1(in, 80, 80, "A", line));
    EXPECT_EQ(line, std::string(79, 'x') + "A");
    std::istringstream again(long_line + "\n");
    EXPECT_THROW(qt::scan1(again, 80, 81, "AB", line), quask::Fatal);
  }

  // The line is upper-cased (a-z only), the searched text is taken as given.
  struct Find {
    const char* line;
    const char* s;
    int pos;
  };
  const Find finds[] = {
      {" energy = 1", "ENERGY", 2}, {" energy = 1", "energy", 0},    {"abc abc", "BC  ", 2},
      {"x_y", "X_Y", 1},            {"\xe9t\xe9", "T", 2},           {"xyz", "XYZW", 0},
      {"a b", "A B", 1},            {"", "A", 0},
      // a leading blank of the searched text is part of it
      {"abc b", " B", 4},           {"abc", " B", 0},            {"x  y", "  Y", 2},
  };
  for (const Find& f : finds) EXPECT_EQ(qt::inline_(f.line, f.s), f.pos) << f.line << "|" << f.s;
  EXPECT_THROW(qt::inline_("abc", "   "), std::invalid_argument);
}
