// The occupation iteration: in-place sweeps over the sites in cell order,
// renormalisation to the target density and the drift evaluation.
#include "occupation.hpp"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

#include "quask/fortran_format.hpp"

namespace quask::drift {

using fortran::list_write;

namespace {

// What one call of the iteration works on: the sites in sweep order and the
// occupations as one contiguous array (site m at m), copied back to the
// sites at the end.
struct Work {
  const SolverSettings& s;
  MePointer& mp;
  std::vector<int> order;   // sweep order: cells i, j, k (k fastest), then their sites
  std::vector<double> den;  // 0..total
  std::vector<int> nnei;    // 0..total, slots in use
  std::vector<int> typed;   // sites with a molecule type, ascending
  std::vector<double> weight;  // drift weight of each slot (see drift_weights)
};

// Total rate out of site i.
double sub_sigma0(const MePointer& mp, int i) {
  const Slots& sl = mp.slots;
  const std::size_t base = sl.at(i, 1);
  double sigma = 0.0;
  for (int j = 0; j < mp.p[static_cast<std::size_t>(i)].nnei; ++j) sigma += sl.hopout[base + j];
  return sigma;
}

// Flow into site i from its occupied neighbours (sigma1) and rate out of i
// towards occupied neighbours (sigma2), in one pass over the slots.
inline void sub_sigma12(const Work& w, int i, double& sigma1, double& sigma2) {
  const Slots& sl = w.mp.slots;
  const std::size_t base = sl.at(i, 1);
  const int* snei = sl.snei.data() + base;
  const double* hin = sl.hopin.data() + base;
  const double* hout = sl.hopout.data() + base;
  const double* den = w.den.data();
  const int nnei = w.nnei[static_cast<std::size_t>(i)];
  double s1 = 0.0, s2 = 0.0;
  for (int j = 0; j < nnei; ++j) {
    const double dn = den[snei[j]];
    s1 += hin[j] * dn;
    s2 += hout[j] * dn;
  }
  sigma1 = s1;
  sigma2 = s2;
}

// Weight of each slot of site i in the drift: the outgoing rate times the
// hop's length along the field (Angstrom/s). Positions, images and rates
// are fixed during the iteration, so the weights are formed once.
void drift_weights(Work& w, int i) {
  const Slots& sl = w.mp.slots;
  const Particle& q = w.mp.p[static_cast<std::size_t>(i)];
  const Field& f = w.mp.f;
  const auto& A = w.s.dlatt[0];
  const auto& B = w.s.dlatt[1];
  const auto& C = w.s.dlatt[2];
  for (int j = 1; j <= q.nnei; ++j) {
    const std::size_t at = sl.at(i, j);
    const Particle& r = w.mp.p[static_cast<std::size_t>(sl.snei[at])];
    const double dx = (r.x - q.x) + sl.dnx[at] * A[0] + sl.dny[at] * B[0] + sl.dnz[at] * C[0];
    const double dy = (r.y - q.y) + sl.dnx[at] * A[1] + sl.dny[at] * B[1] + sl.dnz[at] * C[1];
    const double dz = (r.z - q.z) + sl.dnx[at] * A[2] + sl.dny[at] * B[2] + sl.dnz[at] * C[2];
    const double rz = (dx * f.x + dy * f.y) + dz * f.z;
    w.weight[at] = sl.hopout[at] * rz;
  }
}

// Outgoing flow of site i into empty neighbours, each hop weighted by its
// length along the field (Angstrom/s).
double sub_sigmadp(const Work& w, int i) {
  const Slots& sl = w.mp.slots;
  const std::size_t base = sl.at(i, 1);
  const int* snei = sl.snei.data() + base;
  const double* weight = w.weight.data() + base;
  const int nnei = w.nnei[static_cast<std::size_t>(i)];
  double sigmad = 0.0;
  for (int j = 0; j < nnei; ++j) sigmad += weight[j] * (1.0 - w.den[static_cast<std::size_t>(snei[j])]);
  return sigmad;
}

// Mean occupation of the typed sites (-1 when there is none); occupations
// outside 0..1 are reported.
double sub_pq0(const Work& w) {
  double sum = 0.0;
  for (int m : w.typed) {
    const double d = w.den[static_cast<std::size_t>(m)];
    if (d < 0.0 || d > 1.0) std::cout << list_write(d < 0.0 ? "p%den<0@" : "p%den>1@", m, d) << '\n';
    sum += d;
  }
  return w.typed.empty() ? -1.0 : sum / static_cast<double>(w.typed.size());
}

// Drift terms of the sites and, unless the mean occupation is 0, the
// density, mobility and current.
void evaluate(Work& w, double pq0, DriftResult& r) {
  const double sign = 2.0 * w.s.tag - 1.0;
  std::vector<double>& jhop = w.mp.jhop;
  for (int i : w.order) jhop[static_cast<std::size_t>(i)] = (sub_sigmadp(w, i) * w.den[static_cast<std::size_t>(i)]) * sign;
  if (pq0 == 0.0) {
    std::cout << list_write("pq0=0!") << '\n';
    return;
  }
  double sum_den = 0.0, sum_jhop = 0.0;
  for (int m = 1; m <= w.s.total; ++m) sum_den += w.den[static_cast<std::size_t>(m)];
  for (int m = 1; m <= w.s.total; ++m) sum_jhop += jhop[static_cast<std::size_t>(m)];
  const double amp = w.mp.f.amp;
  r.density = sum_den / (r.volsc * 1e-30);
  r.mu = (sum_jhop * 1e-10) / (sum_den * amp);
  r.current = ((1.602176e-19 * r.density) * r.mu) * amp;
}

// The iteration log, created afresh (an old file or a link of that name is
// removed first, so nothing else is written through it).
class IterLog {
 public:
  IterLog() {
    ::unlink(name);
    file_ = std::fopen(name, "wx");
    if (!file_) std::cout << list_write("error opening myiter.dat") << '\n';
  }
  ~IterLog() { close(); }
  IterLog(const IterLog&) = delete;
  IterLog& operator=(const IterLog&) = delete;
  void line(const std::string& text) {
    if (!file_) return;
    std::fputs(text.c_str(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
  }
  bool close() {
    if (!file_) return false;
    const bool ok = std::ferror(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    ok_ = ok && closed;
    return ok_;
  }
  bool ok() const { return ok_; }

 private:
  static constexpr const char* name = "myiter.dat";
  std::FILE* file_ = nullptr;
  bool ok_ = false;
};

}  // namespace

double cell_volume(const SolverSettings& s) {
  const auto& a = s.latt[0];
  const auto& b = s.latt[1];
  const auto& c = s.latt[2];
  return std::fabs((a[1] * b[2] - a[2] * b[1]) * c[0] + (a[2] * b[0] - a[0] * b[2]) * c[1] +
                   (a[0] * b[1] - a[1] * b[0]) * c[2]);
}

DriftResult sub_mu(const SolverSettings& s, MePointer& mp) {
  DriftResult r;
  const std::size_t n = static_cast<std::size_t>(s.total) + 1;
  Work w{s, mp, {}, std::vector<double>(n, 0.0), std::vector<int>(n, 0), {},
         std::vector<double>(mp.slots.hopout.size(), 0.0)};
  for (int m = 1; m <= s.total; ++m) {
    const Particle& q = mp.p[static_cast<std::size_t>(m)];
    w.den[static_cast<std::size_t>(m)] = q.den;
    w.nnei[static_cast<std::size_t>(m)] = q.nnei;
    if (q.kin != -1) w.typed.push_back(m);
  }
  for (int i = 1; i <= s.sc[0]; ++i)
    for (int j = 1; j <= s.sc[1]; ++j)
      for (int k = 1; k <= s.sc[2]; ++k) {
        const Index& c = mp.cell(i, j, k);
        for (int l = 0; l < c.num; ++l) w.order.push_back(c.ser[static_cast<std::size_t>(l)]);
      }
  std::fill(mp.jhop.begin(), mp.jhop.end(), 0.0);

  r.voluc = cell_volume(s);
  r.volsc = r.voluc * s.sc[0] * s.sc[1] * s.sc[2];
  std::vector<double> sigma0(static_cast<std::size_t>(s.total) + 1, 0.0);
  for (int i : w.order) {
    sigma0[static_cast<std::size_t>(i)] = sub_sigma0(mp, i);
    drift_weights(w, i);
  }

  IterLog log;
  // The mean occupation before the first renormalisation is the target.
  double pq0 = s.c0;
  const double capped = static_cast<double>(0.9999f);
  // NaN never counts as converged; the limit ends such a run.
  auto converged = [&] { return r.iter_max <= s.converge && r.iter_time >= s.frequency; };

  while (!converged()) {
    double largest = 0.0;
    bool nan = false;
    for (int i : w.order) {
      double& den = w.den[static_cast<std::size_t>(i)];
      const double before = den;
      double sigma1 = 0.0, sigma2 = 0.0;
      sub_sigma12(w, i, sigma1, sigma2);
      const double d = (sigma1 - sigma2) + sigma0[static_cast<std::size_t>(i)];
      if (d == 0.0) {
        den = s.c0;
        std::cout << list_write("Denominator=0 for site", i) << '\n';
      } else {
        den = sigma1 / d;
        if (den > 1.0) {
          den = capped;
          std::cout << list_write("p%den>1@ for site", i) << '\n';
        }
        if (den < 0.0) {
          std::cout << list_write("p%den<0@ for site", i) << '\n';
          den = 0.0;
        }
      }
      const double change = std::fabs(before - den);
      if (std::isnan(change)) nan = true;
      if (change > largest) largest = change;
    }
    r.iter_max = nan ? std::nan("") : largest;
    ++r.iter_time;
    if (r.iter_time % s.frequency == 0) {
      evaluate(w, pq0, r);
      log.line(list_write(r.iter_time, r.iter_max, r.current, r.mu));
    }
    pq0 = sub_pq0(w);
    for (int m = 1; m <= s.total; ++m) {
      double& den = w.den[static_cast<std::size_t>(m)];
      if (pq0 != 0.0) {
        den = (s.c0 * den) / pq0;
        if (den >= 1.0) den = 1.0;
      } else {
        std::cout << list_write("pq0=0!!!") << '\n';
      }
    }
    if (r.iter_time >= s.timeforiter) {
      std::cout << list_write("too many iterations in sub_mu") << '\n';
      if (!converged()) log.line(list_write("too many iterations in sub_mu"));
      break;
    }
  }
  r.converged = converged();

  evaluate(w, pq0, r);
  static const fortran::Format line("(i8,4x,e12.5,4x,e12.5,4x,e12.5)");
  std::cout << line(r.iter_time, r.iter_max, r.current, r.mu) << '\n';
  log.line(list_write(r.iter_time, r.iter_max, r.current, r.mu));
  r.log_written = log.close();
  for (int m = 1; m <= s.total; ++m) mp.p[static_cast<std::size_t>(m)].den = w.den[static_cast<std::size_t>(m)];
  return r;
}

}  // namespace quask::drift
