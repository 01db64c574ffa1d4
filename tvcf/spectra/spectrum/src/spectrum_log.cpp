/*
 * Writes the overlap report and the closing block of a run to the log, in Fortran edit formats.
 */
#include "quask/tvcf/spectrum/spectrum_log.hpp"

#include <string>

#include "quask/fortran_format.hpp"
#include "quask/strings.hpp"
#include "quask/time_stamp.hpp"
#include "quask/units.hpp"

namespace quask::tvcf {

void write_overlap_report(std::ostream& log, double overlap_integral) {
  // A zero integral gives an infinite 1/I, which is shown in exponent form because zero fails the
  // fixed test.
  const double inv = 1.0 / overlap_integral;
  // The fixed form also for a huge 1/I: the field then shows asterisks.
  const bool fixed = overlap_integral >= 1e-6;
  auto field = [fixed](double x) { return fixed ? fortran::edit_f(x, 17, 8) : fortran::edit_es(x, 17, 8); };
  log << "  Spectra overlap integral = I ( Energy^-1 )\n";
  log << "  I^-1 =  " << field(inv) << " Hartree = " << field(inv * units::au2cm) << " cm-1 ="
      << field(inv * units::au2ev) << " eV\n";
}

void write_end_block(std::ostream& log, const run_clock& clock) {
  write_n_char(log, "=", 60);
  log << " End   Time\n";
  write_n_char(log, "-", 40);
  // The local stamp comes from time_stamp and the elapsed seconds from the run clock.
  log << " End:  " << time_stamp() << '\n';
  log << " Total time : " << fortran::edit_f(clock.seconds(), 12, 2) << "s\n";
  write_n_char(log, "=", 60);
}

}  // namespace quask::tvcf
