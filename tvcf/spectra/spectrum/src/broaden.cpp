/*
 * Broadens the correlation functions or the spectra, either by damping F(t) in time or by
 * convolving a spectrum with a kernel in frequency, and checks that the settings for the chosen
 * way are complete. The broaden_settings predicates pick the way. gauft damps the absorption and
 * emission arrays in place and writes the damped functions to the damping file. print_gauss fills
 * the kernel and writes it to its file, and get_broad then applies that kernel to a spectrum over
 * the energy window. Output text is gathered in a string buffer, passed to the file in megabyte
 * pieces and checked for errors on close.
 */
#include "quask/tvcf/spectrum/broaden.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/strings.hpp"
#include "quask/units.hpp"

namespace quask::tvcf {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kSqrtTwoPi = 2.5066282746310002;

// Opens with truncation, so a rerun replaces the old file; a file that cannot be opened stops the
// run at once.
std::ofstream open_output(const std::string& name, const char* what) {
  std::ofstream out(name, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!out) throw Fatal(" Can not open the " + std::string(what) + " '" + name + "' for writing !", 1, true);
  return out;
}

// Hands the rows gathered in `buf` to the file once they pass a megabyte.
void pass_on_when_large(std::ofstream& out, std::string& buf) {
  // 1u << 20 is 1048576 bytes, which keeps the buffer bounded on long grids while the file is
  // still written in large pieces.
  if (buf.size() > (1u << 20)) {
    out << buf;
    buf.clear();
  }
}

// The stream is checked after close, so a failure while the last bytes are flushed is still
// reported.
void finish_output(std::ofstream& out, const std::string& name) {
  out.close();
  if (!out) throw Fatal(" Error writing the file '" + name + "' !", 1, true);
}

}  // namespace

// The words are compared after trimming and exactly as written, so "Time" or "Gaussian" in another
// case selects nothing.
bool broaden_settings::time_damping() const { return isgauss && trim(broadenfunc) == "time"; }
bool broaden_settings::frequency_broadening() const { return isgauss && trim(broadenfunc) == "frequency"; }
bool broaden_settings::gaussian() const { return trim(broadentype) == "gaussian"; }
bool broaden_settings::lorentzian() const { return trim(broadentype) == "lorentzian"; }

// Only the checks for the selected way run; with isgauss off, or with a broadenfunc that is
// neither word, nothing is checked.
void check_broaden_settings(const broaden_settings& s) {
  if (s.time_damping()) {
    if (!s.gaussian() && !s.lorentzian())
      throw Fatal("  Please set BroadenType='gaussian' or 'lorentzian' !\n  Stop !");
    if (trim(s.gfile).empty())
      throw Fatal(" Time damping (broadenfunc = time) needs the name of the damping file: set gfile !");
    // The negated comparison also rejects a NaN width, which a plain degauss <= 0 test would let
    // through.
    if (!(s.degauss > 0.0) || !std::isfinite(s.degauss))
      throw Fatal(" Broadening is switched on (isgauss) but no positive width is given:"
                  " set degauss, fwhm, fwhm_w, fwhm_t, fwhmt or lifetime !");
  }
  if (s.frequency_broadening()) {
    // No width is derived for a line shape the programs do not know, so the
    // shape is the cause to name, not the width.
    if (!s.gaussian() && !s.lorentzian())
      throw Fatal(" Unknown broadening type broadentype = '" + trim(s.broadentype) +
                  "' (broadenfunc = frequency): the accepted words are 'gaussian' and"
                  " 'lorentzian', in lower case !");
    // Frequency broadening needs fwhm as well as degauss, because the kernel half length km is
    // derived from ten times fwhm over the frequency step.
    if (!(s.degauss > 0.0) || !std::isfinite(s.degauss) || !(s.fwhm > 0.0) || !std::isfinite(s.fwhm))
      throw Fatal(" Broadening is switched on (isgauss) but no positive width is given:"
                  " set degauss, fwhm, fwhm_w, fwhm_t, fwhmt or lifetime"
                  " (with broadentype 'gaussian' or 'lorentzian') !");
  }
}

// Damps every time sample of both arrays, for all orders 0..nh, by the same factor g(t), then
// writes the damped functions to gfile.
void gauft(correlation_array& ft_abs, correlation_array& ft_emi, const broaden_settings& s, double dt,
           bool herz) {
  const bool gauss = s.gaussian();
  if (!gauss && !s.lorentzian()) throw Fatal("  Please set BroadenType='gaussian' or 'lorentzian' !\n  Stop !");
  const int nt = ft_abs.nt();
  const int nh = ft_abs.nh();
  const double degauss = s.degauss;
  // Beyond |t| = 10/degauss the factor is set to zero. With degauss = 0.001 the cut falls at t =
  // 10000 a.u., where the Gaussian is already exp(-50) and the exponential exp(-10).
  const double cutoff = 10.0 / degauss;
  for (int i = -nt; i <= nt; ++i) {
    const double t = i * dt;
    // Gaussian exp(-degauss^2 t^2 / 2) or exponential exp(-degauss |t|); in frequency these become
    // a Gaussian of standard deviation degauss or a Lorentzian of half width degauss.
    double g = gauss ? std::exp(-(degauss * degauss * t * t) / 2.0) : std::exp(-std::abs(t) * degauss);
    if (std::abs(t) >= cutoff) g = 0.0;
    for (int k = 0; k <= nh; ++k) {
      ft_abs(i, k) *= g;
      ft_emi(i, k) *= g;
    }
  }

  const std::string name = trim(s.gfile);
  std::ofstream out = open_output(name, "damping file");
  out << "#Gaussian broadening = " << fortran::edit_f(degauss * units::au2cm, 9, 2) << " cm-1\n";
  // With herz the file holds the real and imaginary parts of orders 0, 1 and 2 (12 columns),
  // otherwise those of order 0 only (4 columns); reading orders 0..2 needs nh of at least 2 when
  // herz is set.
  const int ncol = herz ? 12 : 4;
  const fortran::Format title(herz ? "(A14,12A17)" : "(A14,4A17)");
  const fortran::Format row(herz ? "(F14.5,12(2X,E16.9))" : "(F14.5, 4(2X,E16.9))");
  static const char* const titles[] = {"#tau",        "abs_FC_Re",   "abs_FC_Im",   "emi_FC_Re",  "emi_FC_Im",
                                       "abs_FCHT_Re", "abs_FCHT_Im", "emi_FCHT_Re", "emi_FCHT_Im", "abs_HT_Re",
                                       "abs_HT_Im",   "emi_HT_Re",   "emi_HT_Im"};
  std::vector<fortran::Item> items;
  // The count is ncol + 1 because the time column has a title too.
  for (int c = 0; c <= ncol; ++c) items.emplace_back(titles[c]);
  std::string buf;
  title.write(buf, items);
  items.assign(static_cast<std::size_t>(ncol + 1), fortran::Item(0.0));
  const int orders = herz ? 3 : 1;
  for (int i = -nt; i <= nt; ++i) {
    items[0] = fortran::Item(i * dt * units::au2fs);
    for (int k = 0; k < orders; ++k) {
      const auto a = ft_abs(i, k);
      const auto e = ft_emi(i, k);
      // The columns of order k start at 1 + 4k: absorption real and imaginary, then emission real
      // and imaginary.
      items[1 + 4 * k] = fortran::Item(a.real());
      items[2 + 4 * k] = fortran::Item(a.imag());
      items[3 + 4 * k] = fortran::Item(e.real());
      items[4 + 4 * k] = fortran::Item(e.imag());
    }
    row.write(buf, items);
    pass_on_when_large(out, buf);
  }
  out << buf;
  finish_output(out, name);
}

// Fills the frequency kernel for k = 0..km at x = k dw and returns its prefactor in broadconst. It
// also writes both shapes to the kernel file and reports the grid on the log. A negative km leaves
// the kernel empty and the file with only its title line.
void print_gauss(int km, std::vector<double>& broadening, double dw, int nw, const std::string& broadentype,
                 double& broadconst, double fwhm_max, double degauss, std::ostream& log,
                 const std::string& gaussfile) {
  broadening.assign(km >= 0 ? static_cast<std::size_t>(km) + 1 : 0, 0.0);
  const bool lorentz = trim(broadentype) == "lorentzian";
  // These are the normalizing factors: degauss/pi for a Lorentzian of half width degauss and
  // 1/(sqrt(2 pi) degauss) for a Gaussian of standard deviation degauss, so each kernel integrates
  // to one over all x.
  broadconst = lorentz ? degauss / kPi : 1.0 / (kSqrtTwoPi * degauss);

  const std::string name = trim(gaussfile);
  std::ofstream out = open_output(name, "kernel file");
  const fortran::Format title("(4a15)");
  const fortran::Format row("(f15.7, f15.4, 2f15.7)");
  std::string buf;
  title.write(buf, {"w(a.u.)", "w(cm-1)", "Lorentzian(fs)", "Gaussian(fs)"});
  std::vector<fortran::Item> items(4, fortran::Item(0.0));
  const double d2 = degauss * degauss;
  for (int k = 0; k <= km; ++k) {
    const double x = k * dw;
    const double gauss_shape = std::exp(-(x * x / d2) / 2.0);
    // Only half of the kernel is stored; get_broad reads it at |i - j|, so the kernel must be
    // symmetric.
    broadening[static_cast<std::size_t>(k)] = lorentz ? broadconst / (d2 + x * x) : broadconst * gauss_shape;
    items[0] = fortran::Item(x);
    items[1] = fortran::Item(x * units::au2cm);
    // The file holds both shapes, scaled by au2fs, whatever broadentype says; only the stored
    // kernel follows the chosen type.
    items[2] = fortran::Item((degauss / kPi) / (d2 + x * x) * units::au2fs);
    items[3] = fortran::Item(gauss_shape / (kSqrtTwoPi * degauss) * units::au2fs);
    row.write(buf, items);
    pass_on_when_large(out, buf);
  }
  out << buf;
  finish_output(out, name);

  log << "  nw       = " << fortran::edit_i(nw, 19) << '\n';
  log << "  km       = " << fortran::edit_i(km, 19) << '\n';
  log << "  dw       = " << fortran::edit_f(dw * units::au2cm, 19, 9) << " cm-1\n";
  log << "  FWHM_max = " << fortran::edit_f(fwhm_max * units::au2cm, 19, 9) << " cm-1\n";
  log << '\n';
}

// Convolves f with the kernel: f(i) := dw * sum of broadening(|i - j|) f(j), with i and j both
// kept to the window iemin..iemax clipped to the grid, and |i - j| <= km. For example, km = 2 and
// i = lo give j = lo..lo+2. The factor dw turns the sum into an integral over energy.
void get_broad(int km, const std::vector<double>& broadening, int nw, grid_array& f, double dw, int iemin,
               int iemax) {
  grid_array r(nw);
  const int lo = std::max(iemin, -nw);
  const int hi = std::min(iemax, nw);
  if (km >= 0) {
    for (int i = lo; i <= hi; ++i) {
      // The bounds are computed in 64 bits so that i ± km cannot overflow when km has been clipped
      // to the largest 32-bit value.
      const int jlo = static_cast<int>(std::max<long long>(lo, static_cast<long long>(i) - km));
      const int jhi = static_cast<int>(std::min<long long>(hi, static_cast<long long>(i) + km));
      double sum = 0.0;
      for (int j = jlo; j <= jhi; ++j) sum += broadening[static_cast<std::size_t>(std::abs(i - j))] * f(j);
      r(i) = sum;
    }
  }
  for (int i = -nw; i <= nw; ++i) f(i) = r(i) * dw;
}

}  // namespace quask::tvcf
