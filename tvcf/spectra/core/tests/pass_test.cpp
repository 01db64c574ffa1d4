// Working Duschinsky matrix, displacement and frequencies of each pass, and
// the report of a run.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "quask/errors.hpp"
#include "quask/tvcf/core/kernel.hpp"
#include "quask/tvcf/core/numeric.hpp"
#include "quask/tvcf/core/run_flow.hpp"
#include "quask/units.hpp"

namespace qt = quask::tvcf;
using qt::cplx;

namespace {

// Self-consistent two-state model: Q1 = S1 Q2 + D1 with S2 = S1^T and
// D2 = -S1^T D1, different frequencies in the two states.
qt::dushindata model(int n, double angle) {
  qt::dushindata r;
  qt::allocatedushindata(r, n, 10);
  std::vector<double> s = qt::identity_matrix(n);
  const double c = std::cos(angle), sn = std::sin(angle);
  for (int k = 0; k + 1 < n; ++k)
    for (int row = 0; row < n; ++row) {
      const double a = s[row + k * n], b = s[row + (k + 1) * n];
      s[row + k * n] = c * a - sn * b;
      s[row + (k + 1) * n] = sn * a + c * b;
    }
  r.s1 = s;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) qt::at(r.s2, n, i, j) = qt::at(s, n, j, i);
  for (int k = 0; k < n; ++k) {
    r.omegag[k] = (500.0 + 400.0 * k) / quask::units::au2cm;
    r.omegae[k] = (540.0 + 380.0 * k) / quask::units::au2cm;
    r.d1[k] = 12.0 - 5.0 * k;
  }
  for (int i = 1; i <= n; ++i) {
    double sum = 0.0;
    for (int j = 1; j <= n; ++j) sum += qt::at(s, n, j, i) * r.d1[j - 1];
    r.d2[i - 1] = -sum;
  }
  r.s = qt::identity_matrix(n);
  r.d = r.d1;
  for (auto& x : r.iscal) x = 1;
  return r;
}

qt::inputfile settings(int sd_type) {
  qt::inputfile in;
  qt::init(in);
  in.sd_type = sd_type;
  in.temp = 300.0;
  in.dt = 25.0;
  in.edma = 1.0;
  in.edme = 1.0;
  return in;
}

std::vector<cplx> run_pass(const qt::inputfile& in, qt::dushindata& r, qt::Pass pass, int nt) {
  qt::set_pass(in, r, pass);
  std::vector<cplx> u(nt + 1), f(nt + 1), x(nt + 1), y(nt + 1), root(nt + 1);
  qt::getintegratedata(in, r, nt + 1, 0, nt, u.data(), f.data(), x.data(), y.data(),
                       pass == qt::Pass::emi ? "emi" : "abs");
  qt::dosqrt(nt + 1, u.data(), root.data());
  for (int i = 0; i <= nt; ++i) f[i] *= root[i];
  return f;
}

}  // namespace

TEST(Passes, AllConventionsAgreeOnASelfConsistentModel) {
  const int n = 4, nt = 80;
  std::vector<cplx> ref_emi, ref_abs;
  for (int sd : {4, 1, 2, 3}) {
    SCOPED_TRACE(sd);
    qt::dushindata r = model(n, 0.4);
    const qt::inputfile in = settings(sd);
    const auto emi = run_pass(in, r, qt::Pass::emi, nt);
    const auto abs = run_pass(in, r, qt::Pass::abs, nt);
    if (ref_emi.empty()) {
      ref_emi = emi;
      ref_abs = abs;
      // Emission and absorption are different functions here.
      EXPECT_GT(std::abs(emi[nt / 2] - abs[nt / 2]), 1e-3);
      continue;
    }
    for (int i = 0; i <= nt; ++i) {
      EXPECT_LT(std::abs(emi[i] - ref_emi[i]), 1e-9) << "emi point " << i;
      EXPECT_LT(std::abs(abs[i] - ref_abs[i]), 1e-9) << "abs point " << i;
    }
  }
}

TEST(Passes, WorkingFieldsOfEachConvention) {
  const int n = 3;
  qt::dushindata base = model(n, 0.3);
  // sd_type 1 emission: s = S1^T, d = -S1^T D1 (= D2 on this model).
  {
    qt::dushindata r = base;
    qt::set_pass(settings(1), r, qt::Pass::emi);
    for (int i = 1; i <= n; ++i) {
      EXPECT_NEAR(r.d[i - 1], base.d2[i - 1], 1e-12);
      for (int j = 1; j <= n; ++j) EXPECT_EQ(qt::at(r.s, n, i, j), qt::at(base.s1, n, j, i));
    }
  }
  // dushin false: identity, d1 then d2; absorption exchanges the
  // frequencies unless samefreq.
  {
    qt::dushindata r = base;
    qt::inputfile in = settings(2);
    in.dushin = false;
    qt::set_pass(in, r, qt::Pass::emi);
    EXPECT_EQ(r.s, qt::identity_matrix(n));
    EXPECT_EQ(r.d, base.d1);
    qt::set_pass(in, r, qt::Pass::abs);
    EXPECT_EQ(r.d, base.d2);
    EXPECT_EQ(r.omegag, base.omegae);
    EXPECT_EQ(r.omegae, base.omegag);
    qt::dushindata r2 = base;
    in.samefreq = true;
    qt::set_pass(in, r2, qt::Pass::abs);
    EXPECT_EQ(r2.omegag, base.omegag);
  }
  // The table of conventions on a model whose second block and displacement
  // are unrelated to the first (so that no two entries coincide), and with
  // herz the dipole terms: the a-set for emission, the b-set for absorption.
  {
    qt::dushindata m = base;
    m.s2 = model(n, 0.7).s1;
    m.d2 = {2.0, -7.0, 4.5};
    m.mua0 = 0.3;
    m.mub0 = 0.4;
    m.mua1 = {0.1, 0.2, 0.3};
    m.mub1 = {-0.1, -0.2, -0.3};
    m.mua2.assign(n * n, 1.0);
    m.mub2.assign(n * n, 2.0);
    auto transposed = [n](const std::vector<double>& a) {
      std::vector<double> t(a.size());
      for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) qt::at(t, n, i, j) = qt::at(a, n, j, i);
      return t;
    };
    auto minus_transposed_times = [n](const std::vector<double>& a, const std::vector<double>& v) {
      std::vector<double> out(n, 0.0);
      for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) out[i - 1] -= qt::at(a, n, j, i) * v[j - 1];
      return out;
    };
    struct Entry {
      std::vector<double> s, d;
    };
    const Entry s1d1{m.s1, m.d1}, s2d2{m.s2, m.d2};
    const Entry inv1{transposed(m.s1), minus_transposed_times(m.s1, m.d1)};
    const Entry inv2{transposed(m.s2), minus_transposed_times(m.s2, m.d2)};
    struct Case {
      int sd_type;
      Entry emi, abs;
    };
    const Case cases[] = {{1, inv1, inv2}, {2, s2d2, s1d1}, {3, inv2, inv1}, {4, s1d1, s2d2}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.sd_type);
      qt::inputfile in = settings(c.sd_type);
      in.herz = true;
      qt::dushindata r = m;
      qt::set_pass(in, r, qt::Pass::emi);
      EXPECT_EQ(r.s, c.emi.s);
      for (int i = 0; i < n; ++i) EXPECT_NEAR(r.d[i], c.emi.d[i], 1e-13);
      EXPECT_EQ(r.mu0, m.mua0);
      EXPECT_EQ(r.mu1, m.mua1);
      EXPECT_EQ(r.mu2, m.mua2);
      qt::set_pass(in, r, qt::Pass::abs);
      EXPECT_EQ(r.s, c.abs.s);
      for (int i = 0; i < n; ++i) EXPECT_NEAR(r.d[i], c.abs.d[i], 1e-13);
      EXPECT_EQ(r.mu0, m.mub0);
      EXPECT_EQ(r.mu1, m.mub1);
      EXPECT_EQ(r.mu2, m.mub2);
    }
  }
  // An sd_type outside 1..4 leaves s and d as the reader left them.
  {
    qt::dushindata r = base;
    qt::set_pass(settings(5), r, qt::Pass::abs);
    EXPECT_EQ(r.s, qt::identity_matrix(n));
    EXPECT_EQ(r.d, base.d1);
  }
}

TEST(Passes, ThermalFactorsStayFiniteOrEndAtZeroTemperature) {
  qt::dushindata r = model(3, 0.0);
  qt::inputfile in = settings(2);
  qt::set_pass(in, r, qt::Pass::emi);
  EXPECT_TRUE(std::isfinite(r.invz2det[0]));
  in.temp = 0.0;
  qt::set_pass(in, r, qt::Pass::emi);  // must return (infinite factors)
  EXPECT_FALSE(std::isfinite(r.invz2det[0]));
}

// The report of singular points on the log and the refusal of values that
// are not finite beyond them, shared by every family.
TEST(RunReport, SingularPointsPerPassInTheOrderGiven) {
  std::ostringstream log;
  qt::write_singular_report(log, {{"emi", {0, -1}}, {"abs", {2, 5}}, {"IC", {1, 0}}});
  EXPECT_EQ(log.str(),
            " Warning: singular b+a or b-a matrix at 2 time point(s) of the abs pass (first at point 5); "
            "their values are NaN\n"
            " Warning: singular b+a or b-a matrix at 1 time point(s) of the IC pass (first at point 0); "
            "their values are NaN\n");
  std::ostringstream none;
  qt::write_singular_report(none, {{"emi", {}}, {"abs", {}}});
  EXPECT_EQ(none.str(), "");
}

TEST(RunReport, ValuesNotFiniteBeyondTheSingularPointsAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Two functions over -3..3; only the points 0..3 count, and a point counts
  // once however many of its values are not finite.
  std::vector<cplx> a(7, cplx(1.0, 0.0)), b(7, cplx(0.5, 0.5));
  a[0] = cplx(nan, 0.0);  // point -3: the mirror, not counted
  a[4] = cplx(nan, 0.0);  // point 1
  b[4] = cplx(0.0, inf);  // point 1 again
  b[6] = cplx(inf, 0.0);  // point 3
  const std::vector<const cplx*> values = {a.data() + 3, b.data() + 3};
  EXPECT_NO_THROW(qt::require_finite_outside_singular(values, 3, 2, "the functions are"));
  try {
    qt::require_finite_outside_singular(values, 3, 1, "the functions are");
    ADD_FAILURE() << "accepted";
  } catch (const quask::Fatal& f) {
    EXPECT_EQ(std::string(f.what()),
              " Error: the functions are not finite at 2 of the 4 time points, beyond the 1 singular one(s) "
              "the log reports; check temp, freqscale, dscale and the data files, stop!");
  }
}
