#include "quask/tvcf/ic/ic_inputfile.hpp"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "quask/checked_io.hpp"
#include "quask/errors.hpp"
#include "quask/file.hpp"
#include "quask/strings.hpp"

namespace quask::tvcf::ic {

void init(ic_inputfile& in) {
  in = ic_inputfile{};
  init_shared_defaults(in);
  in.dushtype = 1;
  in.d12 = 2;
  in.dush12 = 2;
  in.temp = 300.0;
  in.tmin = 0.0;
  in.tmax = 0.0;
  in.dt = 0.0;
  in.ead = 0.0;
  in.dsfile.clear();
  in.ftfile.clear();
  in.coulfile.clear();
  in.debug = false;
  in.ftbin = false;
  in.evert = 0.0;
  in.logfile = "log";
  in.electyp = "GAUSSIAN";
  in.gfile.clear();
  in.isgauss = false;
  in.lifetime = -1.0;
  in.fwhm_n = 10;
  in.emax = 0.0;
  in.scalemaxomega = 0.0;
  in.deltaomega = 0.0;
  in.deltan = 1;
  in.maxinttau = 0;
  in.fofile.clear();
  in.fosfile.clear();
  in.isorder = false;
  in.dcouplfile.clear();
  in.if_dcoupl = false;
  in.if_upcovert = false;
  in.is_exit = false;
  // The IC reader scales both frequency sets.
  in.scalemode = 3;
}

fortran::KeyTable ic_tvcf_keys(ic_inputfile& in) {
  const int L = kIcNameLength;
  fortran::KeyTable t;
  add_correlation_keys(t, in, L);
  t.add("dushtype", in.dushtype)
      .add("d12", in.d12)
      .add("dush12", in.dush12)
      .add("coulfile", in.coulfile, L)
      .add("ftbin", in.ftbin)
      .add("evert", in.evert)
      .add("electyp", in.electyp, L)
      .add("fwhm_n", in.fwhm_n)
      .add("scalemaxomega", in.scalemaxomega)
      .add("deltaomega", in.deltaomega)
      .add("maxinttau", in.maxinttau)
      .add("isorder", in.isorder)
      .add("dcouplfile", in.dcouplfile, L)
      .add("if_dcoupl", in.if_dcoupl)
      .add("if_upcovert", in.if_upcovert);
  return t;
}

void prepare_data(ic_inputfile& in) {
  if (in.evert == 0.0) in.evert = in.ead;
  if (!(in.dt > 0.0) || !std::isfinite(in.dt)) {
    throw Fatal(" Error: the time step dt must be positive, stop!");
  }
  const double q = (in.tmax - in.tmin) / in.dt;
  if (!std::isfinite(q)) throw Fatal(" Error: the time range tmin..tmax/dt is not finite, stop!");
  const double n = std::round(q);  // halves away from zero
  if (n < 0.0) {
    throw Fatal(" Error: tmax is below tmin, the number of time steps would be negative, stop!");
  }
  if (n + 1.0 > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    throw Fatal(" Error: too many time steps (tmax - tmin)/dt, stop!");
  }
  in.nt64 = static_cast<std::int64_t>(n);
  in.nt = static_cast<int>(n);
  // The IC function over -nt..nt, its determinant factors and a block of
  // each: 16 bytes a value.
  check_memory((2.0 * n + 1.0) * 16.0 * 4.0, "the time grid of " + std::to_string(2 * in.nt64 + 1) + " points",
               "tmax - tmin or raise dt");
}

namespace {

bool blank(const std::string& s) { return trim(s).empty(); }

}  // namespace

void check_ic_settings(const ic_inputfile& in, const std::string& control) {
  if (!(in.temp >= 0.0) || !std::isfinite(in.temp)) {
    throw Fatal(" Error: the temperature temp must be a finite value not below 0, stop!");
  }
  const std::pair<const char*, const std::string*> required[] = {
      {"dsfile", &in.dsfile}, {"coulfile", &in.coulfile}, {"ftfile", &in.ftfile},
      {"logfile", &in.logfile}};
  for (const auto& [key, value] : required) {
    if (blank(*value)) {
      throw Fatal(std::string(" Error: the key ") + key + " must name a file in &ic_tvcf, stop!");
    }
  }
  if (in.if_dcoupl && blank(in.dcouplfile)) {
    throw Fatal(" Error: if_dcoupl needs the key dcouplfile in &ic_tvcf, stop!");
  }
  std::vector<named_file> inputs = {
      {"control file", control}, {"dsfile", trim(in.dsfile)}, {"coulfile", trim(in.coulfile)}};
  if (in.if_dcoupl) inputs.push_back({"dcouplfile", trim(in.dcouplfile)});
  const std::vector<named_file> outputs = {{"ftfile", trim(in.ftfile)},
                                           {"logfile", trim(in.logfile)}};
  if (const auto clash = find_file_clash(inputs, outputs)) {
    if (clash->with_output) throw Fatal(" Error: ftfile and logfile name the same file, stop!");
    const named_file& out = outputs[clash->output];
    throw Fatal(" Error: " + out.key + " " + out.name + " would replace the " +
                inputs[clash->other].key + ", stop!");
  }
}

}  // namespace quask::tvcf::ic
