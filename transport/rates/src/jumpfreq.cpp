// Hopping rates of every neighbour pair of the unit cell: per molecule type
// the couplings and energy differences of both carriers are read, the
// integrand of each carrier is sampled (and must have died out at maxt),
// then the electron and the hole rate files are written.
#include "jumpfreq.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include <quadmath.h>

#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/run_outputs.hpp"
#include "quask/transport/config.hpp"
#include "quask/transport/golden_rule.hpp"
#include "rate_formulas.hpp"
#include "rate_inputs.hpp"

namespace quask::transport::rates {

namespace {

constexpr int nsample = 1000;
constexpr double divergence_threshold = 1e-10;

struct CarrierFiles {
  Carrier carrier;
  char p;             // 'L' electrons, 'H' holes
  const char* table;  // the mode table
};

constexpr CarrierFiles electron_files{Carrier::Electron, 'L', "NM-e.dat"};
constexpr CarrierFiles hole_files{Carrier::Hole, 'H', "NM-h.dat"};

std::string name(char kind, const CarrierFiles& c, const std::string& nn) {
  return std::string(1, kind) + c.p + nn + ".dat";
}

std::string sample_file(const CarrierFiles& c) { return std::string("fun") + c.p + ".dat"; }

// A rate that overflowed (a coupling of 1e308 meV) or lost its meaning is
// reported, never written as a result; the time of a zero rate is
// unbounded and stays allowed.
void check_rate(double w, const std::string& file, int pair) {
  if (std::isfinite(w) && std::isfinite(w / seconds_per_au_time)) return;
  throw Fatal(" Error: the rate of pair " + std::to_string(pair) + " of " + file +
              " is not a finite number (" + fortran::list_write(w) +
              " per atomic time unit); check the coupling and energy files");
}

// Removes the files this run is about to write, after refusing one that is
// an input through any name or link: a run that stops leaves no earlier
// result under a result's name.
void clear_outputs(const std::vector<CarrierFiles>& carriers, int mol_limit, RateVariant variant) {
  std::vector<std::string> outputs, inputs = {"config.txt", "SYS.dat"};
  if (variant == RateVariant::TemperatureScan) inputs.push_back("temp.inp");
  for (const CarrierFiles& c : carriers) {
    outputs.push_back(sample_file(c));
    inputs.push_back(c.table);
    for (int im = 1; im <= std::min(mol_limit, 99); ++im) {
      const std::string nn = type_label(im);
      outputs.push_back(name('W', c, nn));
      inputs.push_back(name('V', c, nn));
      inputs.push_back(name('E', c, nn));
    }
  }
  clear_run_outputs(outputs, inputs);
}

// The total reorganization energy of a carrier's modes: the sum of the
// non-negative mode values.
double total_reorganization(const std::vector<double>& lam) {
  double total = 0.0;
  for (double l : lam)
    if (l >= 0.0) total += l;
  return total;
}

void set_modes(Para& para, Carrier c, ModeTable t) {
  if (c == Carrier::Electron) {
    para.nnml = static_cast<int>(t.freq.size());
    para.freql = std::move(t.freq);
    para.laml = std::move(t.lam);
    para.sl = std::move(t.s);
  } else {
    para.nnmh = static_cast<int>(t.freq.size());
    para.freqh = std::move(t.freq);
    para.lamh = std::move(t.lam);
    para.sh = std::move(t.s);
  }
}

const std::vector<double>& mode_lam(const Para& para, Carrier c) {
  return c == Carrier::Electron ? para.laml : para.lamh;
}

// funL.dat / funH.dat: half the integrand for a coupling of 1 hartree at
// 1000 times up to maxt; the integrand must have died out at maxt.
void write_samples(Para& para, const CarrierFiles& c, const RateSettings& s) {
  OutputFile out(sample_file(c));
  if (marcus(s)) {
    out.stream() << " marcus rates use no time integral: no integrand is sampled\n";
    out.commit();
    return;
  }
  para.flagv = 1.0;
  GoldenRuleIntegrand f(para, c.carrier);
  double t = 0.0;
  for (int i = 1; i <= nsample; ++i) {
    t = sample_time(i, s.maxt);
    out.stream() << sample_record(t, f(t)) << '\n';
  }
  out.commit();
  // The envelope, not the signed value, tells whether the integrand is gone.
  const double envelope = f.sample(t).envelope;
  if (!(envelope <= divergence_threshold)) {
    throw Fatal(std::string("STOP ***** DIVERGENT AT FUN") + c.p + "! INCREASE MAXT! *****", 1,
                true);
  }
}

void write_marcus_report(const Para& para, const CarrierFiles& c) {
  const std::vector<double>& lam = mode_lam(para, c.carrier);
  for (std::size_t i = 0; i < lam.size(); ++i) {
    if (lam[i] < 0.0) {
      std::cout << fortran::list_write(std::string("Warning: lam") + c.p + "(i)<0 for",
                                       static_cast<int>(i + 1), lam[i])
                << '\n';
    }
  }
  const __float128 mev =
      static_cast<__float128>(para.lamda * ev_per_hartree) * static_cast<__float128>(1000.0);
  char buf[64];
  quadmath_snprintf(buf, sizeof buf, "%.20Qg", mev);
  std::cout << " Total reorganization energy is " << buf << " meV\n";
}

void write_rates(Para& para, const CarrierFiles& c, const std::string& nn, const RateSettings& s,
                 RateVariant variant, const std::vector<double>& v, const std::vector<double>& de) {
  const std::string file = name('W', c, nn);
  std::cout << "\n***** Writting " << file << ":\n\n";
  OutputFile out(file);
  if (marcus(s)) {
    para.lamda = total_reorganization(mode_lam(para, c.carrier));
    write_marcus_report(para, c);
  }
  for (std::size_t iv = 0; iv < v.size(); ++iv) {
    para.flagv = v[iv];
    if (variant == RateVariant::Standard || !marcus(s)) para.omega = de[iv];
    const int pair = static_cast<int>(iv) + 1;
    const double w = marcus(s) ? marcus_rate(para, variant)
                               : golden_rule_rate(para, c.carrier, s.maxt, {file, pair, name('V', c, nn)});
    check_rate(w, file, pair);
    const std::string record = rate_record(para.flagv, w);
    std::cout << record << '\n';
    out.stream() << record << '\n';
  }
  out.commit();
}

// The carrier's Marcus rates divide by its total reorganization energy.
void check_marcus_reorganization(const Para& para, const CarrierFiles& c) {
  if (total_reorganization(mode_lam(para, c.carrier)) > 0.0) return;
  throw Fatal(std::string(" Error: the total reorganization energy of ") + c.table +
              " is 0; marcus rates need a positive one");
}

}  // namespace

int run_jumpfreq(RateVariant variant) {
  ConfigFile config;
  if (!load_config("config.txt", 100, config)) throw Fatal("***** CONFIG.TXT NOT FOUND *****");
  RateSettings s = read_rate_settings(config, variant, std::cout);

  std::vector<CarrierFiles> carriers;
  if (electrons(s)) carriers.push_back(electron_files);
  if (holes(s)) carriers.push_back(hole_files);

  // The carriers and the type count name the rate files, which are cleared
  // before any input past config.txt is read, so a refusal leaves no
  // earlier rate file. Without a mol_limit the count is looked up in
  // SYS.dat here without a message; the inputs are then read, and refused,
  // in their order: temp.inp (scan), the mode tables, SYS.dat.
  const int named = s.mol_limit != 0 ? s.mol_limit : molecule_count_if_readable("SYS.dat").value_or(0);
  clear_outputs(carriers, named, variant);
  check_rate_settings(s, config, variant);
  if (variant == RateVariant::TemperatureScan) s.temp = read_scan_temperature("temp.inp");

  Para para;
  para.temp = s.temp;
  para.ratetype = s.ratetype;

  for (const CarrierFiles& c : carriers) set_modes(para, c.carrier, read_mode_table(c.table, !marcus(s)));
  const int numol = read_molecule_count("SYS.dat");
  const int mol_limit = s.mol_limit == 0 ? numol : s.mol_limit;
  if (marcus(s) && mol_limit > 0)
    for (const CarrierFiles& c : carriers) check_marcus_reorganization(para, c);

  for (int im = 1; im <= mol_limit; ++im) {
    const std::string nn = type_label(im);
    std::vector<std::vector<double>> v(carriers.size()), de(carriers.size());
    for (std::size_t k = 0; k < carriers.size(); ++k) v[k] = read_couplings(name('V', carriers[k], nn));
    for (std::size_t k = 0; k < carriers.size(); ++k) {
      de[k] = read_energy_differences(name('E', carriers[k], nn), static_cast<int>(v[k].size()));
      // A hole's energy difference is the negated value of its file.
      if (carriers[k].carrier == Carrier::Hole)
        for (double& x : de[k]) x = -x;
    }
    for (const CarrierFiles& c : carriers) write_samples(para, c, s);
    for (std::size_t k = 0; k < carriers.size(); ++k)
      write_rates(para, carriers[k], nn, s, variant, v[k], de[k]);
  }
  std::cout.flush();
  if (!std::cout) throw Fatal(" Error: writing standard output failed", 2, true);
  return 0;
}

}  // namespace quask::transport::rates
