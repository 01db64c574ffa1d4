// Marcus rates and rate records against the same formula written with
// gfortran's REAL(16).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "quask/test_support.hpp"
#include "rate_formulas.hpp"

namespace ts = quask::test_support;
namespace qr = quask::transport::rates;

TEST(RateRecords, MarcusRecordsMatchGfortranQuadPrecision) {
  const char* gf = std::getenv("QUASK_GFORTRAN");
  if (gf == nullptr || *gf == '\0') GTEST_SKIP() << "gfortran (QUASK_GFORTRAN) not available";
  struct Pair {
    double v, de, lam, t;
  };
  std::vector<Pair> pairs = {{0.0, 0.0, 0.005, 300.0}, {3.675e-4, -0.001, 0.005, 300.0},
                             {-1.2e-5, 0.002, 0.0031, 77.5}, {0.02, 0.0, 0.2, 1000.0}};
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int i = 0; i < 200; ++i)
    pairs.push_back({(u(rng) - 0.5) * 4e-3, (u(rng) - 0.5) * 0.02, 1e-3 + 0.02 * u(rng),
                     10.0 + 600.0 * u(rng)});
  std::string input;
  for (const Pair& p : pairs) {
    char line[160];
    std::snprintf(line, sizeof line, "%.17e %.17e %.17e %.17e\n", p.v, p.de, p.lam, p.t);
    input += line;
  }
  ts::TempDir dir("quask-marcus");
  dir.write("in.txt", input);
  dir.write("marcus.f90",
            "program marcus\n"
            "  implicit none\n"
            "  real(8) :: v, de, lam, t, w, a, b, c\n"
            "  real(8), parameter :: kb = 3.1677375952d-6, pi = 3.1415926d0, hba = 1.0d0\n"
            "  integer :: ios\n"
            "  open(1, file='in.txt')\n"
            "  do\n"
            "    read(1, *, iostat=ios) v, de, lam, t\n"
            "    if (ios /= 0) exit\n"
            "    a = v*v/hba\n"
            "    b = pi/(kb*lam*t)\n"
            "    c = (lam+de)*(lam+de)\n"
            "    w = real(a,16)*sqrt(real(b,16))*exp(-(real(c,16)/(4.0_16*real(kb,16)* &\n"
            "        real(t,16)*real(lam,16))))\n"
            "    write(*,'(f10.4,a,e20.10e3,a,e20.10e3,a)') real(v,16)/real(3.675d-5,16), ' meV', &\n"
            "      real(w,16)/real(2.4189d-17,16), ' 1/s', &\n"
            "      real(1.0d0/w,16)*real(1.0d9,16)*real(2.4189d-17,16), ' ns'\n"
            "  end do\n"
            "end program\n");
  ASSERT_EQ(ts::run_in(dir.path(), {gf, "marcus.f90", "-o", "marcus"}).status, 0);
  const ts::RunResult run = ts::run_in(dir.path(), {dir.file("marcus")});
  ASSERT_EQ(run.status, 0);
  const std::vector<std::string> lines = ts::split_lines(run.out);
  ASSERT_EQ(lines.size(), pairs.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    quask::transport::Para para;
    para.flagv = pairs[i].v;
    para.omega = pairs[i].de;
    para.lamda = pairs[i].lam;
    para.temp = pairs[i].t;
    const double w = qr::marcus_rate(para, qr::RateVariant::Standard);
    EXPECT_EQ(qr::rate_record(para.flagv, w), lines[i]) << i;
  }
}
