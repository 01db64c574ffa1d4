// Run settings of the thermal-vibration correlation-function programs: the
// keys of the "&spec_tvcf" group with their defaults, the fields that the
// intersystem-crossing variant adds, and the values derived from the keys.
//
// One struct serves every family. Every family's key table starts from the
// keys that all of them read (add_correlation_keys); the optical and ISC
// tables add the spectrum keys (add_spectrum_keys), then the optical one
// `sd_type`, the ISC one `ntype`, `scalemode`, `hso` and `isisc`; the IC
// family derives its record from this one and adds its own keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quask/namelist.hpp"

namespace quask::tvcf {

struct inputfile {
  // ---- keys of "&spec_tvcf", in the order of the group ----
  bool dushin = false;         // read the two Duschinsky blocks of the coupling file
  double temp = 0.0;           // kelvin
  double tmin = 0.0;           // atomic time units
  double tmax = 0.0;
  double dt = 0.0;
  int samemode = 0;            // 1 state 1, 2 state 2, other: average
  double ead = 0.0;            // adiabatic gap, hartree
  double ead3 = 0.0;
  double edma = 0.0;           // absorption transition dipole, a.u.
  double edme = 0.0;           // emission transition dipole, a.u.
  double freqscale = 0.0;
  double dscale = 0.0;
  std::string dsfile;          // coupling file
  std::string ftfile;          // F(t) file
  std::string ddplfile;        // dipole file
  bool debug = false;
  bool herz = false;           // Herzberg-Teller orders
  bool samefreq = false;
  bool samed = false;
  int mode = 0;                // Herzberg-Teller mode mask
  bool dstick = false;
  std::string logfile;
  double dmin[2] = {0.0, 0.0}; // displacement thresholds of state 1 and 2
  int sd_type = 0;             // Duschinsky convention 1..4
  double tmfs = 0.0;
  double dtfs = 0.0;
  int dd = 0;                  // 1: d2 := d1, 2: d1 := d2
  bool isgauss = false;
  double degauss = 0.0;
  std::string gfile;
  std::string broadentype;
  double fwhm = 0.0;
  double fwhmt = 0.0;
  std::string broadenfunc;
  double fwhm_w = 0.0;
  double fwhm_t = 0.0;
  double emin = 0.0;
  double emax = 0.0;
  double semax = 0.0;
  double de = 0.0;
  int deltan = 0;
  double lifetime = 0.0;
  std::string fofile;
  std::string fosfile;
  int nscale = 0;
  bool spectra0 = false;
  double intemin = 0.0;
  double intemax = 0.0;
  std::string emfile;
  bool n3all = false;
  bool rate_matrix = false;
  std::string prefix;

  // ---- fields outside the optical group ----
  int ilog = 0;                // log handle number (45)
  double hso = 0.0;            // spin-orbit coupling (ISC)
  bool isisc = false;          // ISC mode (ISC)
  std::string iscfile;         // "isc.dat"
  int ntype = 4;               // ISC: Duschinsky convention per pass (ISC key)
  int scalemode = 3;           // ISC: which states take freqscale (1, 2, other: both)
  double hso_isc = 0.0;        // ISC: coupling of the forward process
  double hso_risc = 0.0;       // ISC: coupling of the reverse process

  // ---- derived ----
  int nt = 0;                  // time steps: points 0..nt
  int nh = 0;                  // highest Herzberg-Teller order (0 or 2)
  int n3 = 0;                  // 3N of the coupling file
};

// Text lengths of the group (a longer value is refused, never cut).
inline constexpr int kNameLength = 80;
inline constexpr int kPrefixLength = 500;

// Defaults of the optical programs (every field not named keeps its start
// value above).
void init(inputfile& in);

// The defaults that every correlation family shares: dushin on, samemode,
// mode, samefreq, samed, n3all off, nscale = 1, ilog = 45, both scales 1,
// dmin 0, the broadening widths -1 (not given), a Gaussian in time.
void init_shared_defaults(inputfile& in);

// The key group "input" of "&spec_tvcf": the 52 keys bound to the fields of
// `in` (which must outlive the table).
fortran::KeyTable spec_tvcf_keys(inputfile& in);

// The 32 keys that every correlation family reads (grid, temperature, gap,
// file names, scales, broadening), text keys declared `name_length` long.
void add_correlation_keys(fortran::KeyTable& t, inputfile& in, int name_length);

// The 19 keys of the optical and ISC groups beyond those: second gap,
// dipoles, Herzberg-Teller, displacement thresholds, spectrum ranges and
// output names, ending with `prefix`.
void add_spectrum_keys(fortran::KeyTable& t, inputfile& in);

// The number of time steps nt of the grid 0..nt: the integer nearest to
// (tmax - tmin) / dt, halves away from zero. Every family counts its grid
// here. A dt that is not positive and finite, a count that is not finite or
// whose grid -nt..nt cannot be counted in 32 bits (|nt| above
// (2^31 - 2) / 2), or a negative count throws quask::Fatal.
int count_time_steps(double tmin, double tmax, double dt);

// Derived settings: nh, the broadening widths when isgauss, and nt
// (count_time_steps).
void prepare_data(inputfile& in);

// A file of the run with the key (or role) that names it.
struct named_file {
  std::string key;   // "ftfile", "logfile", ...
  std::string name;  // as given (trailing blanks do not count)
};

// The first output that would replace another file of the run: outputs are
// taken in order, each compared with every input, then with the outputs
// before it. Blank names never clash. The callers word the message.
struct file_clash {
  std::size_t output;  // index into the outputs
  std::size_t other;   // index into the inputs, or into the outputs
  bool with_output;    // `other` is an earlier output
};
std::optional<file_clash> find_file_clash(const std::vector<named_file>& inputs,
                                          const std::vector<named_file>& outputs);

// An input file of a correlation run beyond the control and coupling
// files, as a family names it.
struct run_input {
  std::string role;  // "dipole file", ...: the name in messages
  std::string key;   // "ddplfile", ...
  std::string name;  // as given (trailing blanks do not count)
};

// Checks of a correlation run made once the section is read, shared by
// every family: the names of the coupling file, the F(t) file, the log
// file, with herz the dipole file and then each of `more_inputs` given; no
// output file named like an input file (control file `control`, coupling
// file, the dipole file with herz, `more_inputs`) or like the other output;
// temp >= 0. Throws quask::Fatal.
void check_correlation_settings(const inputfile& in, const std::string& control,
                                const std::vector<run_input>& more_inputs = {});

// The log gives the energy gaps in cm-1: a gap key (`key`, its value
// `hartree`) that is finite as read but not once converted to cm-1 is
// refused, naming the key. Throws quask::Fatal.
void require_gap_in_cm(double hartree, const std::string& key);

}  // namespace quask::tvcf
