/*
 * Sets up the ISC settings on the shared record: init applies the optical defaults and then
 * overrides some of them, and prepare_data runs the optical derivation before it fills the unset
 * ISC values.
 */
#include "quask/tvcf/isc/settings.hpp"

#include "quask/tvcf/core/readdushin.hpp"

namespace quask::tvcf::isc {

void init(inputfile& in) {
  tvcf::init(in);
  in.edma = 1.0;
  in.edme = 1.0;
  in.hso = -1.0;
  in.ntype = 4;
  in.isisc = true;
  in.scalemode = 3;
}

fortran::KeyTable isc_tvcf_keys(inputfile& in) {
  fortran::KeyTable t;
  add_correlation_keys(t, in, kNameLength);
  t.add("hso", in.hso).add("isisc", in.isisc).add("ntype", in.ntype).add("scalemode", in.scalemode);
  add_spectrum_keys(t, in);
  return t;
}

void prepare_data(inputfile& in) {
  tvcf::prepare_data(in);
  if (in.semax < 0.0) in.semax = in.emax;
  if (in.isisc) {
    // A negative value means unset. With ead = -1 and ead3 = 0.1, ead becomes 0.1; if both are
    // negative, both stay negative.
    if (in.ead < 0.0) in.ead = in.ead3;
    if (in.ead3 < 0.0) in.ead3 = in.ead;
    if (in.edma < 0.0) in.edma = in.hso;
    if (in.edme < 0.0) in.edme = in.hso;
  }
}

void readdushinout(inputfile& in, dushindata& r, std::ostream& log) {
  ReadDushinOptions opt;
  opt.scalemode = in.scalemode;
  opt.convention_keys = "ntype";
  tvcf::readdushinout(in, r, log, opt);
}

}  // namespace quask::tvcf::isc
