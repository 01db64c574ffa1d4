/*
 * Defaults, key binding, derived values and pre-read checks of the IC settings record. init resets
 * the whole record, applies the shared defaults and then the IC values; ic_tvcf_keys binds the
 * fields by reference for the section reader; check_ic_settings runs once the section is read;
 * prepare_data follows and derives evert, nt and nt64.
 */
#include "quask/tvcf/ic/ic_inputfile.hpp"

#include <vector>

#include "quask/checked_io.hpp"

namespace quask::tvcf::ic {

// Starting from a fresh record means a reused record keeps nothing from an earlier run.
void init(ic_inputfile& in) {
  in = ic_inputfile{};
  // Shared defaults first, so the IC values below override those it shares, such as temp and
  // logfile.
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
  // The shared correlation keys first, then the IC ones; text keys are limited to L characters.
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
  // With evert left at 0 the old coupling layout falls back to ead and, if that is 0 too, is
  // refused.
  if (in.evert == 0.0) in.evert = in.ead;
  in.nt = count_time_steps(in.tmin, in.tmax, in.dt);
  // nt64 holds nt for the 8-byte first record of the unformatted file; for nt = 1000 the estimate
  // below is 2001 × 16 × 4 = 128064 bytes.
  in.nt64 = in.nt;
  // The IC function over -nt..nt, its determinant factors and a block of
  // each: 16 bytes a value.
  check_memory((2.0 * in.nt + 1.0) * 16.0 * 4.0, "the time grid of " + std::to_string(2 * in.nt64 + 1) + " points",
               "tmax - tmin or raise dt");
}

void check_ic_settings(const ic_inputfile& in, const std::string& control) {
  // coulfile is always checked; dcouplfile only when it will be read.
  std::vector<run_input> more = {{"non-adiabatic coupling file", "coulfile", in.coulfile}};
  if (in.if_dcoupl) more.push_back({"derivative-coupling file", "dcouplfile", in.dcouplfile});
  check_correlation_settings(in, control, more);
}

}  // namespace quask::tvcf::ic
