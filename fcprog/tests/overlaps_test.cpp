// One-mode overlaps: the stable evaluation against the closed forms, the
// Poisson limit, completeness and the high-quantum regime where the closed
// forms cancel.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "quask/fcprog/overlaps.hpp"
#include "quask/units.hpp"

using namespace quask::fcprog;

namespace {

// Multiplying by cm turns a frequency in cm-1 into atomic units.
constexpr double cm = 1.0 / quask::units::au2cm;

// Returns the out vector that francon_ladder fills, indexed by u = 0..maxvib, which the tests
// compare with francon(u, 0, ...).
std::vector<double> ladder(int maxvib, double frequ, double freqv, double d) {
  std::vector<double> out;
  francon_ladder(maxvib, frequ, freqv, d, out);
  return out;
}

}  // namespace

// At 20 quanta the closed form is still accurate, so the ladder must match it within 1e-10
// relative or 1e-12 absolute near zero. A truncated sum of squares may not exceed 1.
TEST(Overlaps, LadderEqualsClosedFormWhereThatIsAccurate) {
  struct Case {
    const char* what;
    double frequ, freqv, d;
  };
  const Case cases[] = {
      {"equal frequencies, displaced", 1000 * cm, 1000 * cm, 12.0},
      {"equal frequencies, negative displacement", 800 * cm, 800 * cm, -20.0},
      {"different frequencies, not displaced", 1200 * cm, 900 * cm, 0.0},
      {"different frequencies, displaced", 1200 * cm, 900 * cm, 15.0},
      {"different frequencies, negative displacement", 500 * cm, 700 * cm, -25.0},
      {"strong distortion", 300 * cm, 1500 * cm, 8.0},
  };
  std::vector<double> fact;
  get_factorial(20, fact);
  for (const Case& c : cases) {
    const std::vector<double> got = ladder(20, c.frequ, c.freqv, c.d);
    double norm = 0.0;
    for (int u = 0; u <= 20; ++u) {
      const double ref = francon(u, 0, c.frequ, c.freqv, c.d, fact);
      EXPECT_NEAR(got[u], ref, 1e-12 + 1e-10 * std::fabs(ref)) << c.what << ", u = " << u;
      norm += got[u] * got[u];
    }
    EXPECT_LE(norm, 1.0 + 1e-12) << c.what;
  }
}

TEST(Overlaps, ClosedFormSpecialValues) {
  std::vector<double> fact;
  get_factorial(4, fact);
  const double w = 1000 * cm;
  EXPECT_EQ(francon(0, 0, w, w, 0.0, fact), 1.0);
  // With equal frequencies, the 0-0 overlap is exp(-w d^2 / 4), so d = 10 gives exp(-25 w).
  EXPECT_DOUBLE_EQ(francon(0, 0, w, w, 10.0, fact), std::exp(-w * 100.0 / 4.0));
  EXPECT_EQ(ladder(0, w, w, 0.0)[0], 1.0);
  // An odd quantum of an undisplaced distorted mode has no overlap.
  EXPECT_EQ(francon(3, 0, w, 2 * w, 0.0, fact), 0.0);
  EXPECT_EQ(ladder(3, w, 2 * w, 0.0)[3], 0.0);
  EXPECT_EQ(pr(-1), 1);
  EXPECT_EQ(pr(4), 0);
}

// For equal frequencies, d = sqrt(2 s / w) gives the Huang-Rhys factor s. Each FC2 must then equal
// Poisson(s, n), the amplitude is negative exactly for odd n, and 201 terms sum to 1 even at s =
// 40.
TEST(Overlaps, EqualFrequenciesGivePoissonWeights) {
  const double w = 1000 * cm;
  for (double s : {0.3, 2.5, 40.0}) {
    const double d = std::sqrt(2.0 * s / w);
    const std::vector<double> fc = ladder(200, w, w, d);
    double sum = 0.0;
    for (int n = 0; n <= 200; ++n) {
      const double poisson = std::exp(-s + n * std::log(s) - std::lgamma(n + 1.0));
      EXPECT_NEAR(fc[n] * fc[n], poisson, 1e-13 + 1e-11 * poisson) << "S = " << s << ", n = " << n;
      EXPECT_EQ(std::signbit(fc[n]), n % 2 == 1) << "S = " << s << ", n = " << n;
      sum += fc[n] * fc[n];
    }
    EXPECT_NEAR(sum, 1.0, 1e-12) << "S = " << s;
  }
}

TEST(Overlaps, HighQuantaStayBoundedAndComplete) {
  // S = 40: the alternating closed-form sums lose every digit near u = 140;
  // the recursion keeps |overlap| <= 1 and the squares summing to 1.
  const struct {
    double frequ, freqv, s;
  } cases[] = {{1000 * cm, 1000 * cm, 40.0}, {1000 * cm, 900 * cm, 40.0},
               {400 * cm, 1300 * cm, 40.0}, {1000 * cm, 1000 * cm, 3000.0},
               {700 * cm, 650 * cm, 3000.0}};
  for (const auto& c : cases) {
    // d is built from freqv. maxvib is 6000 when s = 3000, which reaches well past the weight peak
    // near n = 3000, and 400 when s = 40.
    const double d = std::sqrt(2.0 * c.s / c.freqv);
    const int maxvib = c.s > 100 ? 6000 : 400;
    const std::vector<double> fc = ladder(maxvib, c.frequ, c.freqv, d);
    double sum = 0.0;
    for (int u = 0; u <= maxvib; ++u) {
      ASSERT_TRUE(std::isfinite(fc[u])) << "u = " << u;
      ASSERT_LE(std::fabs(fc[u]), 1.0) << "u = " << u;
      sum += fc[u] * fc[u];
    }
    EXPECT_NEAR(sum, 1.0, 1e-9) << "S = " << c.s << ", frequ = " << c.frequ / cm;
  }
}

TEST(Overlaps, UndisplacedDistortedModeEvenSquaresSumToOne) {
  // With no displacement only even quanta couple, so odd entries must be exactly zero and the even
  // squares alone sum to 1.
  const std::vector<double> fc = ladder(400, 1500 * cm, 600 * cm, 0.0);
  double sum = 0.0;
  for (int u = 0; u <= 400; ++u) {
    if (u % 2 == 1) {
      EXPECT_EQ(fc[u], 0.0);
    }
    sum += fc[u] * fc[u];
  }
  EXPECT_NEAR(sum, 1.0, 1e-12);
}

// The ladder is not symmetric in its two frequencies: swapping 1000 and 1400 cm-1 shifts the u = 2
// overlap by more than 1e-3.
TEST(Overlaps, SwappingTheFrequenciesChangesTheOverlaps) {
  const double w1 = 1000 * cm, w2 = 1400 * cm, d = 10.0;
  const std::vector<double> a = ladder(4, w2, w1, d);
  const std::vector<double> b = ladder(4, w1, w2, d);
  EXPECT_GT(std::fabs(a[2] - b[2]), 1e-3);
}

// get_factorial(n, f) fills f with 0!..n!. n = 0 gives one entry, and a second call on the same
// vector reaches 10! = 3628800.
TEST(Overlaps, FactorialTable) {
  std::vector<double> f;
  get_factorial(0, f);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0], 1.0);
  get_factorial(10, f);
  EXPECT_EQ(f[10], 3628800.0);
}
