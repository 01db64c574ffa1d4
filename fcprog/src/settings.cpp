/*
 * Sets up the input of the sum-over-states program. init resets every field and stores defaults in
 * atomic units, and key_table binds each control-file key name to a field of the given InputFile.
 * derive_settings fills the values computed from others, and check_settings throws Fatal on the
 * first setting it refuses. init must run before any key is read, since it reassigns the whole
 * struct. derive_settings comes before check_settings, which tests degauss as derivation leaves
 * it.
 */
#include "quask/fcprog/settings.hpp"

#include <cmath>
#include <string>

#include "quask/errors.hpp"
#include "quask/units.hpp"

namespace quask::fcprog {

void init(InputFile& in) {
  in = InputFile{};
  // Defaults are given in debye and cm-1 and divided by the unit factors, so every field holds
  // atomic units; fwhm 50 cm-1 is stored as 50 / au2cm hartree.
  in.dipole_emi = 1.0 / units::au2db;
  in.dipole_abs = 1.0 / units::au2db;
  in.fwhm = 50.0 / units::au2cm;
  in.dw = 10.0 / units::au2cm;
  in.gamma = 100.0 / units::au2cm;
  in.ilog = 20;
  in.nerr = 0;
}

fortran::KeyTable key_table(InputFile& in) {
  fortran::KeyTable t;
  t.add("testpoints", in.testpoints)
      .add("blocksize", in.blocksize)
      .add("maxvib", in.maxvib)
      .add("dsfile", in.dsfile, text_key_length)
      .add("ead", in.ead)
      .add("dipole_emi", in.dipole_emi)
      .add("dipole_abs", in.dipole_abs)
      .add("fc_eps_ic", in.fc_eps_ic)
      .add("fc_eps_emi", in.fc_eps_emi)
      .add("fc_eps_abs", in.fc_eps_abs)
      .add("eps", in.eps)
      .add("freqscale", in.freqscale)
      .add("fwhm", in.fwhm)
      .add("dw", in.dw)
      .add("seps", in.seps)
      .add("freqeps", in.freqeps)
      .add("gamma", in.gamma)
      .add("debug", in.debug)
      .add("isorder", in.isorder)
      .add("freqsame", in.freqsame)
      .add("dsame", in.dsame)
      .add("issvscale", in.issvscale)
      .add("flog", in.flog, text_key_length)
      .add("test", in.test)
      .add("nchar", in.nchar)
      .add("print_time", in.print_time)
      .add("wic_eps", in.wic_eps)
      .add("degauss", in.degauss)
      .add("pmode", in.pmode)
      .add("if_cal_ic", in.if_cal_ic)
      .add("if_cal_isc", in.if_cal_isc)
      .add("reduce_eps", in.reduce_eps)
      .add("promode", in.promode);
  return t;
}

void derive_settings(InputFile& in) {
  // Zero means unset: the Gaussian standard deviation then follows from fwhm as fwhm / (2 sqrt(2
  // ln 2)), so the default 50 cm-1 gives about 21.2 cm-1.
  if (in.degauss == 0.0) in.degauss = in.fwhm / 2.3548200450309493;
  // gamma takes the value of fwhm, whatever the control file gave.
  in.gamma = in.fwhm;
  // Each coefficient grows with the square of its transition dipole: doubling a dipole makes its
  // coefficient four times larger.
  in.coeff_emi = in.dipole_emi * in.dipole_emi * 5.181245921993817e-07;
  in.coeff_abs = in.dipole_abs * in.dipole_abs * 0.09602927244329258;
}

void check_settings(const InputFile& in) {
  auto refuse = [](const std::string& what) {
    throw Fatal(" Error! " + what + "\n Stop!");
  };
  // Each check throws at once, so only the first refused setting is reported; the tests written as
  // !(x > 0.0) also refuse NaN.
  if (in.blocksize <= 0) refuse("blocksize must be positive.");
  if (in.maxvib < 0) refuse("maxvib must not be negative.");
  if (!(in.dw > 0.0) || !std::isfinite(in.dw)) refuse("dw must be a positive number.");
  // The Gaussian of the spectra needs a positive standard deviation.
  if (!(in.degauss > 0.0) || !std::isfinite(in.degauss))
    refuse("degauss (or fwhm when degauss = 0) must give a positive Gaussian width.");
  // The Lorentzian of the internal-conversion pass needs a positive width.
  if (in.if_cal_ic && (!(in.fwhm > 0.0) || !std::isfinite(in.fwhm)))
    refuse("fwhm must be positive for the internal-conversion line shape.");
  if (in.nchar < 0) refuse("nchar must not be negative.");
  // Scaled frequencies must stay positive, as in every family of the suite.
  if (!(in.freqscale > 0.0)) refuse("freqscale must be a positive number.");
  // The log gives ead in cm-1 and eV: a gap finite in hartree must stay
  // finite there.
  if (!units::finite_in_cm(in.ead)) {
    refuse("ead = " + units::energy_text(in.ead) +
           " hartree is beyond the range of numbers once converted to cm-1.");
  }
}

}  // namespace quask::fcprog
