#include "quask/tvcf/isc/settings.hpp"

#include "quask/tvcf/readdushin.hpp"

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
  t.add("dushin", in.dushin)
      .add("temp", in.temp)
      .add("tmin", in.tmin)
      .add("tmax", in.tmax)
      .add("dt", in.dt)
      .add("samemode", in.samemode)
      .add("ead", in.ead)
      .add("ead3", in.ead3)
      .add("edma", in.edma)
      .add("edme", in.edme)
      .add("hso", in.hso)
      .add("isisc", in.isisc)
      .add("freqscale", in.freqscale)
      .add("dscale", in.dscale)
      .add("dsfile", in.dsfile, kNameLength)
      .add("ftfile", in.ftfile, kNameLength)
      .add("ddplfile", in.ddplfile, kNameLength)
      .add("debug", in.debug)
      .add("herz", in.herz)
      .add("samefreq", in.samefreq)
      .add("samed", in.samed)
      .add("mode", in.mode)
      .add("dstick", in.dstick)
      .add("logfile", in.logfile, kNameLength)
      .add_array("dmin", in.dmin, 2)
      .add("ntype", in.ntype)
      .add("tmfs", in.tmfs)
      .add("dtfs", in.dtfs)
      .add("dd", in.dd)
      .add("isgauss", in.isgauss)
      .add("degauss", in.degauss)
      .add("gfile", in.gfile, kNameLength)
      .add("broadentype", in.broadentype, kNameLength)
      .add("fwhm", in.fwhm)
      .add("fwhmt", in.fwhmt)
      .add("broadenfunc", in.broadenfunc, kNameLength)
      .add("emin", in.emin)
      .add("emax", in.emax)
      .add("semax", in.semax)
      .add("de", in.de)
      .add("deltan", in.deltan)
      .add("fwhm_w", in.fwhm_w)
      .add("fwhm_t", in.fwhm_t)
      .add("lifetime", in.lifetime)
      .add("fofile", in.fofile, kNameLength)
      .add("fosfile", in.fosfile, kNameLength)
      .add("nscale", in.nscale)
      .add("spectra0", in.spectra0)
      .add("intemin", in.intemin)
      .add("intemax", in.intemax)
      .add("emfile", in.emfile, kNameLength)
      .add("n3all", in.n3all)
      .add("rate_matrix", in.rate_matrix)
      .add("prefix", in.prefix, kPrefixLength)
      .add("scalemode", in.scalemode);
  return t;
}

void prepare_data(inputfile& in) {
  tvcf::prepare_data(in);
  if (in.semax < 0.0) in.semax = in.emax;
  if (in.isisc) {
    if (in.ead < 0.0) in.ead = in.ead3;
    if (in.ead3 < 0.0) in.ead3 = in.ead;
    if (in.edma < 0.0) in.edma = in.hso;
    if (in.edme < 0.0) in.edme = in.hso;
  }
}

void readdushinout(inputfile& in, dushindata& r, std::ostream& log) {
  ReadDushinOptions opt;
  opt.scalemode = in.scalemode;
  tvcf::readdushinout(in, r, log, opt);
}

}  // namespace quask::tvcf::isc
