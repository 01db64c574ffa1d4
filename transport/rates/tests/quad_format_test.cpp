/*
 * Checks that edit_f_q and edit_e_q render __float128 values as Fortran F10.4 and E20.10E3 fields.
 * The values come from a fixed table of edge cases and from a gfortran REAL(16) program compiled
 * and run during the test, when a compiler is named.
 */
#include "quask/transport/quad_format.hpp"

#include <gtest/gtest.h>
#include <quadmath.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "quask/test_support.hpp"

namespace qt = quask::transport;
namespace ts = quask::test_support;

TEST(QuadFormat, FieldsOfTheRateRecords) {
  struct Case {
    __float128 v;
    std::string f104, e2010;
  };
  const __float128 inf = 1.0Q / 0.0Q;
  const std::vector<Case> cases = {
      {0.0Q, "    0.0000", "   0.0000000000E+000"},
      {-0.0Q, "   -0.0000", "  -0.0000000000E+000"},
      {12.3456Q, "   12.3456", "   0.1234560000E+002"},
      {-0.00001Q, "   -0.0000", "  -0.1000000000E-004"},
      {0.03125Q, "    0.0312", "   0.3125000000E-001"},
      {9.99999999995e99Q, "**********", "   0.1000000000E+101"},
      {1.5e1000Q, "**********", "********************"},
      {inf, "  Infinity", "            Infinity"},
      {-inf, " -Infinity", "           -Infinity"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qt::edit_f_q(c.v, 10, 4), c.f104) << c.e2010;
    EXPECT_EQ(qt::edit_e_q(c.v, 20, 10, 3), c.e2010) << c.f104;
  }
  // NaN is right-justified in the 20-wide field.
  EXPECT_EQ(qt::edit_e_q(nanq(""), 20, 10, 3), "                 NaN");
}

// Differential test against gfortran's REAL(16) output.
TEST(QuadFormat, AgreesWithGfortran) {
  // The test is skipped unless QUASK_GFORTRAN names a compiler.
  const char* gf = std::getenv("QUASK_GFORTRAN");
  if (gf == nullptr || *gf == '\0') GTEST_SKIP() << "gfortran (QUASK_GFORTRAN) not available";
  ts::TempDir dir("quask-quadfmt");
  std::vector<__float128> values = {0.5Q, 2.4189e-17Q, 1.0Q / 3.0Q, -7.25Q, 99999.99995Q,
                                    0.00005Q, 1e-300Q, 4.5e300Q};
  std::mt19937_64 rng(7);
  for (int i = 0; i < 400; ++i) {
    // m lies in [-0.3, 0.7) and e in [-40, 39], which spreads the values over 80 decades.
    const double m = std::ldexp(static_cast<double>(rng() >> 11), -53) - 0.3;
    const int e = static_cast<int>(rng() % 80) - 40;
    __float128 v = static_cast<__float128>(m) * powq(10.0Q, e);
    // The factor moves each value by up to about 9e-15 relative, off the double grid, so the
    // digits depend on the extra bits of the 128-bit value.
    v = v * (1.0Q + static_cast<__float128>(static_cast<double>(rng() >> 11)) * 1e-30Q);
    values.push_back(v);
  }
  std::string input;
  for (__float128 v : values) {
    char buf[80];
    // 41 significant digits, more than the 36 a binary128 value needs to be read back exactly.
    quadmath_snprintf(buf, sizeof buf, "%.40Qe", v);
    input += std::string(buf) + "\n";
  }
  dir.write("values.txt", input);
  // Prints both fields of each value joined by '|', in the same form as compared below.
  dir.write("fmt.f90",
            "program fmt\n"
            "  real(16) :: x\n"
            "  integer :: ios\n"
            "  open(1, file='values.txt')\n"
            "  do\n"
            "    read(1, *, iostat=ios) x\n"
            "    if (ios /= 0) exit\n"
            "    write(*, '(f10.4,a,e20.10e3)') x, '|', x\n"
            "  end do\n"
            "end program\n");
  ASSERT_EQ(ts::run_in(dir.path(), {gf, "fmt.f90", "-o", "fmt"}).status, 0);
  const ts::RunResult run = ts::run_in(dir.path(), {dir.file("fmt")});
  ASSERT_EQ(run.status, 0);
  const std::vector<std::string> lines = ts::split_lines(run.out);
  // The Fortran program must print exactly one line per value.
  ASSERT_EQ(lines.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(qt::edit_f_q(values[i], 10, 4) + "|" + qt::edit_e_q(values[i], 20, 10, 3), lines[i])
        << i;
  }
}
