// Settings of the optical correlation programs: defaults, the "&spec_tvcf"
// key group, derived values and the checks of a correlation run.
#include "quask/tvcf/core/inputfile.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

#include "quask/checked_io.hpp"
#include "quask/errors.hpp"
#include "quask/file.hpp"
#include "quask/strings.hpp"
#include "quask/units.hpp"

namespace quask::tvcf {

// Defaults for the keys that add_correlation_keys registers; init runs this first and then sets
// the spectrum keys. The four FWHM widths and degauss start at -1.0 because derive_widths counts
// only a value above 0 as given.
void init_shared_defaults(inputfile& in) {
  in.samemode = 0;
  in.mode = 0;
  in.nscale = 1;
  in.ilog = 45;
  in.dushin = true;
  in.samefreq = false;
  in.samed = false;
  in.n3all = false;
  in.freqscale = 1.0;
  in.dscale = 1.0;
  in.dmin[0] = 0.0;
  in.dmin[1] = 0.0;
  in.fwhm = -1.0;
  in.fwhmt = -1.0;
  in.fwhm_w = -1.0;
  in.fwhm_t = -1.0;
  in.degauss = -1.0;
  in.broadentype = "gaussian";
  in.broadenfunc = "time";
}

// Shared defaults first, then the fields that only add_spectrum_keys and spec_tvcf_keys register.
// The dipoles, ead, ead3, de and semax start at -1.0.
void init(inputfile& in) {
  init_shared_defaults(in);
  in.dd = 0;
  in.sd_type = 2;
  in.herz = false;
  in.dstick = false;
  in.spectra0 = false;
  in.isisc = false;
  in.rate_matrix = false;
  in.edma = -1.0;
  in.edme = -1.0;
  in.ead = -1.0;
  in.ead3 = -1.0;
  in.de = -1.0;
  in.semax = -1.0;
  in.hso = 0.0;
  in.emin = 0.0;
  in.intemin = 0.0;
  in.tmfs = 0.0;
  in.dtfs = 0.0;
  in.logfile = "spec.log";
  in.iscfile = "isc.dat";
  in.prefix = "prefix";
}

// Pairs each key name of the correlation group with the field of in that it sets. name_length is
// passed to the string keys only.
void add_correlation_keys(fortran::KeyTable& t, inputfile& in, int name_length) {
  const int L = name_length;
  t.add("dushin", in.dushin)
      .add("temp", in.temp)
      .add("tmin", in.tmin)
      .add("tmax", in.tmax)
      .add("dt", in.dt)
      .add("samemode", in.samemode)
      .add("ead", in.ead)
      .add("dsfile", in.dsfile, L)
      .add("ftfile", in.ftfile, L)
      .add("debug", in.debug)
      .add("mode", in.mode)
      .add("logfile", in.logfile, L)
      .add("freqscale", in.freqscale)
      .add("samed", in.samed)
      .add("samefreq", in.samefreq)
      .add("dscale", in.dscale)
      .add("gfile", in.gfile, L)
      .add("isgauss", in.isgauss)
      .add("degauss", in.degauss)
      .add("fwhm", in.fwhm)
      .add("fwhmt", in.fwhmt)
      .add("fwhm_w", in.fwhm_w)
      .add("fwhm_t", in.fwhm_t)
      .add("lifetime", in.lifetime)
      .add("broadentype", in.broadentype, L)
      .add("broadenfunc", in.broadenfunc, L)
      .add("emax", in.emax)
      .add("deltan", in.deltan)
      .add("fofile", in.fofile, L)
      .add("fosfile", in.fosfile, L)
      .add("nscale", in.nscale)
      .add("n3all", in.n3all);
}

// dmin takes two values: readdushin filters the D1 table by dmin[0] and the D2 table by dmin[1].
// The prefix is sized by kPrefixLength, the file names by kNameLength.
void add_spectrum_keys(fortran::KeyTable& t, inputfile& in) {
  t.add("ead3", in.ead3)
      .add("edma", in.edma)
      .add("edme", in.edme)
      .add("ddplfile", in.ddplfile, kNameLength)
      .add("herz", in.herz)
      .add("dstick", in.dstick)
      .add_array("dmin", in.dmin, 2)
      .add("tmfs", in.tmfs)
      .add("dtfs", in.dtfs)
      .add("dd", in.dd)
      .add("emin", in.emin)
      .add("semax", in.semax)
      .add("de", in.de)
      .add("spectra0", in.spectra0)
      .add("intemin", in.intemin)
      .add("intemax", in.intemax)
      .add("emfile", in.emfile, kNameLength)
      .add("rate_matrix", in.rate_matrix)
      .add("prefix", in.prefix, kPrefixLength);
}

// sd_type is added here, between the two helper groups, and in neither helper.
fortran::KeyTable spec_tvcf_keys(inputfile& in) {
  fortran::KeyTable t;
  add_correlation_keys(t, in, kNameLength);
  t.add("sd_type", in.sd_type);
  add_spectrum_keys(t, in);
  return t;
}

namespace {

// The broadening widths completed from the first one given (isgauss).
void derive_widths(inputfile& in) {
  // The shape is trimmed before it is compared. Any shape other than these two returns at once, so
  // the widths stay as they were read.
  const std::string shape = trim(in.broadentype);
  bool gauss;
  if (shape == "lorentzian") {
    gauss = false;
  } else if (shape == "gaussian") {
    gauss = true;
  } else {
    return;
  }
  // The enumerators follow the order of given[], and the loop keeps the first value above 0.
  // Example: degauss -1, fwhm 0, fwhm_w 100 makes kFwhmW the winner.
  enum Winner { kDegauss, kFwhm, kFwhmW, kFwhmT, kFwhmt, kLifetime, kNone };
  const double given[6] = {in.degauss, in.fwhm, in.fwhm_w, in.fwhm_t, in.fwhmt, in.lifetime};
  int winner = kNone;
  for (int k = 0; k < 6; ++k) {
    if (given[k] > 0.0) {
      winner = k;
      break;
    }
  }
  // With no width above 0, nothing is derived and the -1 defaults stay.
  if (winner == kNone) return;

  const double ln4 = 1.3862943611198906;
  const double sqrt2 = 1.4142135623730951;
  // 2 sqrt(ln 4) is the Gaussian ratio FWHM / sigma.
  const double two_sqrt_ln4 = std::sqrt(ln4) + std::sqrt(ln4);
  const double w = given[winner];
  double sigma = 0.0;
  // Example: a Gaussian fwhm of 2.35482 gives sigma = 2.35482 / 2 / 1.17741 = 1.0. A Lorentzian
  // fwhm of 2 also gives sigma 1. The time widths fwhm_t and fwhmt invert this relation.
  switch (winner) {
    case kDegauss: sigma = w; break;
    case kFwhm:
    case kFwhmW: sigma = gauss ? w / 2.0 / std::sqrt(ln4) : w / 2.0; break;
    case kFwhmT:
    case kFwhmt: sigma = gauss ? two_sqrt_ln4 / w : ln4 / w; break;
    case kLifetime: sigma = gauss ? sqrt2 / w : 1.0 / w; break;
  }
  in.degauss = sigma;
  // Every other width is recomputed from sigma, so widths given later in the order are overwritten
  // to agree with the winner.
  const double lifetime = gauss ? sqrt2 / sigma : 1.0 / sigma;
  const double fwhm_w = gauss ? two_sqrt_ln4 * sigma : sigma + sigma;
  const double fwhm_t = gauss ? two_sqrt_ln4 / sigma : ln4 / sigma;
  if (winner != kLifetime) in.lifetime = lifetime;
  // The winner and its twin are copied as read rather than recomputed, so the given number
  // survives unrounded.
  if (winner == kFwhm) {
    in.fwhm_w = in.fwhm;
  } else if (winner == kFwhmW) {
    in.fwhm = in.fwhm_w;
  } else {
    in.fwhm_w = fwhm_w;
    in.fwhm = in.fwhm_w;
  }
  if (winner == kFwhmT) {
    in.fwhmt = in.fwhm_t;
  } else if (winner == kFwhmt) {
    in.fwhm_t = in.fwhmt;
  } else {
    in.fwhm_t = fwhm_t;
    in.fwhmt = in.fwhm_t;
  }
}

}  // namespace

// Returns nt, where the grid runs from -nt to nt. Example: tmin 0, tmax 1000, dt 0.1 gives nt
// 10000 and 20001 points.
int count_time_steps(double tmin, double tmax, double dt) {
  // The negated test also rejects a NaN dt.
  if (!(dt > 0.0) || !std::isfinite(dt)) {
    throw Fatal(" The time step dt must be positive and finite, stop!");
  }
  const double q = std::round((tmax - tmin) / dt);  // halves away from zero
  // The grid -nt..nt must be countable in 32 bits.
  const double limit = (static_cast<double>(std::numeric_limits<std::int32_t>::max()) - 1.0) / 2.0;
  // An infinite or NaN tmin or tmax ends up here.
  if (!std::isfinite(q)) {
    throw Fatal(" The number of time steps (tmax - tmin) / dt is not a finite number, stop!");
  }
  if (q > limit || q < -limit) {
    throw Fatal(" The number of time steps (tmax - tmin) / dt does not fit a 32-bit integer, stop!");
  }
  // The sign is tested after the range test. tmax == tmin gives 0, a grid of one point.
  if (q < 0.0) {
    throw Fatal(" tmax is below tmin: the number of time steps is negative, stop!");
  }
  return static_cast<int>(q);
}

// Must run after the key group is read. Widths are derived and nt is counted before the memory
// check, because that check needs nt.
void prepare_data(inputfile& in) {
  in.nh = in.herz ? 2 : 0;
  if (in.isgauss) derive_widths(in);

  in.nt = count_time_steps(in.tmin, in.tmax, in.dt);
  // The correlation functions of both passes, whole grid and block, with
  // their determinant factors: 16 bytes a value.
  const double orders = in.herz ? 3.0 : 1.0;
  // The point count is formed in double, and in long long for the text, so it cannot overflow int.
  const double points = 2.0 * in.nt + 1.0;
  // Without herz this is 8 values a point, with herz 16. Example: nt 10000 without herz gives
  // 20001 * 16 * 8 = 2560128 bytes.
  check_memory(points * 16.0 * (4.0 * orders + 4.0),
               "the time grid of " + std::to_string(2LL * in.nt + 1) + " points", "tmax - tmin or raise dt");
}

// Each output is checked against every input, then against the outputs before it, and the first
// match is returned. Two inputs with the same name are not checked against each other.
std::optional<file_clash> find_file_clash(const std::vector<named_file>& inputs,
                                          const std::vector<named_file>& outputs) {
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    for (std::size_t i = 0; i < inputs.size(); ++i) {
      if (same_file(outputs[k].name, inputs[i].name)) return file_clash{k, i, false};
    }
    // Because l < k, each pair of outputs is compared once and no output is compared with itself.
    for (std::size_t l = 0; l < k; ++l) {
      if (same_file(outputs[k].name, outputs[l].name)) return file_clash{k, l, true};
    }
  }
  return std::nullopt;
}

void check_correlation_settings(const inputfile& in, const std::string& control,
                                const std::vector<run_input>& more_inputs) {
  std::vector<run_input> inputs = {{"coupling file", "dsfile", trim(in.dsfile)}};
  if (in.herz) inputs.push_back({"dipole file", "ddplfile", trim(in.ddplfile)});
  for (const run_input& more : more_inputs) inputs.push_back({more.role, more.key, trim(more.name)});
  const std::string ftfile = trim(in.ftfile);
  const std::string logfile = trim(in.logfile);

  auto require = [](const std::string& role, const std::string& key, const std::string& name) {
    if (name.empty()) throw Fatal(" The " + role + " (key " + key + ") is not given, stop!");
  };
  // The checks go in this order: coupling file, F(t) file, log file, then the extra inputs. The
  // first empty name in that order is the one reported.
  require(inputs[0].role, inputs[0].key, inputs[0].name);
  require("F(t) file", "ftfile", ftfile);
  require("log file", "logfile", logfile);
  for (std::size_t k = 1; k < inputs.size(); ++k) require(inputs[k].role, inputs[k].key, inputs[k].name);

  // The control file sits at index 0, so clash->other indexes named and is offset by one from
  // inputs.
  std::vector<named_file> named = {{"control file", control}};
  for (const run_input& i : inputs) named.push_back({i.role, i.name});
  const std::vector<named_file> outputs = {{"F(t) file", ftfile}, {"log file", logfile}};
  if (const auto clash = find_file_clash(named, outputs)) {
    // outputs has only two entries, so an output clash can only be the F(t) file against the log
    // file.
    if (clash->with_output) {
      throw Fatal(" The F(t) file and the log file have the same name " + ftfile + ", stop!");
    }
    const named_file& out = outputs[clash->output];
    throw Fatal(" The " + out.key + " " + out.name + " would replace the " +
                named[clash->other].key + ", stop!");
  }
  // The negated test also rejects a NaN temp. A temp of exactly 0 is accepted.
  if (!(in.temp >= 0.0) || !std::isfinite(in.temp)) {
    throw Fatal(" The temperature temp must be a finite value not below 0, stop!");
  }
}

void require_gap_in_cm(double hartree, const std::string& key) {
  // A gap that is finite in hartree can still leave the range of doubles once converted to cm-1.
  if (units::finite_in_cm(hartree)) return;
  throw Fatal(" The energy gap " + key + " = " + units::energy_text(hartree) +
              " hartree is beyond the range of numbers once converted to cm-1, stop!");
}

}  // namespace quask::tvcf
