// Steps of the ISC correlation programs, shared by tripkern and
// tripkern-mpi.
#include "quask/tvcf/isc/tripkern_flow.hpp"

#include "quask/errors.hpp"
#include "quask/tvcf/core/getdpl.hpp"
#include "quask/tvcf/isc/settings.hpp"

namespace quask::tvcf::isc {

namespace {

// Settings that make no run: rejected before the log is started, so that a
// refused run leaves no half-written log behind.
void check_tripkern_settings(const inputfile& in, const std::string& control) {
  check_correlation_settings(in, control);
  if (in.dushin && (in.ntype < 1 || in.ntype > 4)) {
    throw Fatal(" ntype = " + std::to_string(in.ntype) +
                " is not a Duschinsky convention: use 1, 2, 3 or 4 with dushin, stop!");
  }
}
}  // namespace

void read_tripkern_input(const std::string& control, inputfile& in, dushindata& r,
                         std::ofstream& log) {
  isc::init(in);
  read_section_to_run_log(control, "&isc_tvcf", isc_tvcf_keys(in), in,
                           [&] { check_tripkern_settings(in, control); });
  isc::prepare_data(in);
  open_run_log(in, log);
  isc::readdushinout(in, r, log);
  if (in.herz) {
    getdpl(in, r);
    use_one_dipole_set(r);
  }
}

void use_one_dipole_set(dushindata& r) {
  r.mua0 = r.mu0;
  r.mua1 = r.mu1;
  r.mua2 = r.mu2;
  r.mub0 = r.mu0;
  r.mub1 = r.mu1;
  r.mub2 = r.mu2;
}

inputfile pass_settings(const inputfile& in, const dushindata& r) {
  inputfile k = in;
  k.sd_type = in.ntype;
  k.samefreq = in.samefreq && r.omegag == r.omegae;
  return k;
}

void run_tripkern(const std::string& control, Distribution& dist) {
  run_correlation(control, dist, CorrelationFamily{read_tripkern_input, pass_settings, kIscFtTitles});
}

}  // namespace quask::tvcf::isc
