// Reading the walk programs' inputs.
#include "walk_inputs.hpp"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>

#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/strings.hpp"
#include "quask/transport/config.hpp"
#include "quask/transport/run_files.hpp"
#include "quask/transport/snapshots.hpp"

namespace quask::walk {

// Fields in WalkVariant order: config.txt lines of 200 characters, temp read as a config key, no
// temp.inp, and the "_large.dat" names of the pruned system.
const WalkVariant pruned_walk = {200,
                                 true,
                                 false,
                                 "SYS_large.dat",
                                 "SSYS_large.dat",
                                 "_large.dat",
                                 "***** SYS_large.DAT NOT FOUND *****",
                                 "***** SSYS_large.DAT NOT FOUND *****"};
// Lines of 100 characters. The temperature comes from temp.inp rather than a config key, and the
// files carry the unpruned ".dat" names.
const WalkVariant scan_walk = {100,
                               false,
                               true,
                               "SYS.dat",
                               "SSYS.dat",
                               ".dat",
                               "***** SYS.DAT NOT FOUND *****",
                               "***** SSYS.DAT NOT FOUND *****"};

namespace {

using transport::ConfigKey;
using transport::ConfigLine;
using transport::InputReader;
using transport::Match;

void read_settings(const WalkVariant& v, WalkSettings& s) {
  transport::ConfigFile file;
  if (!transport::load_config("config.txt", v.line_length, file))
    throw Fatal("***** CONFIG.TXT NOT FOUND *****");
  // The returned callback holds a reference to the setting, not a copy. The echo therefore prints
  // whatever the setting holds when read_config invokes it, with the key as typed padded to 14
  // characters.
  auto echo_real = [](const double& value, const char* format) {
    return [&value, format](const ConfigLine& line) {
      std::cout << fortran::Format(format)(fixed_length(line.key_typed, 14), value) << '\n';
    };
  };
  // Same pattern for integer settings; the (a14,i8) format is built once and shared by every call.
  auto echo_int = [](const int& value) {
    return [&value](const ConfigLine& line) {
      static const fortran::Format f("(a14,i8)");
      std::cout << f(fixed_length(line.key_typed, 14), value) << '\n';
    };
  };
  std::vector<ConfigKey> keys = {
      {"tsimu", Match::Prefix, {s.tsimu}, echo_real(s.tsimu, "(a14,f8.3)")},
      {"tsnap", Match::Prefix, {s.tsnap}, echo_real(s.tsnap, "(a14,f8.3)")},
      {"nstep", Match::Prefix, {s.nstep}, echo_int(s.nstep)},
  };
  // Only the pruned variant accepts temp as a key. The scan variant takes it from temp.inp, and a
  // temp line in its config.txt is not among the keys.
  if (v.temp_key)
    keys.push_back({"temp", Match::Prefix, {s.temp}, echo_real(s.temp, "(a14,f8.4)")});
  keys.push_back({"mol_limit", Match::Prefix, {s.mol_limit}, echo_int(s.mol_limit)});
  transport::read_config(file, keys);
  transport::require_finite_keys(file, keys);
  // A set_at of zero marks a key never seen in the file; each of the three required keys then goes
  // to missing_key.
  for (const char* required : {"tsimu", "tsnap", "nstep"})
    if (transport::find_key(keys, required)->set_at == 0) transport::missing_key(file, required);
  transport::require_positive_key(file, keys, "tsimu", "simulated time per walk, ns");
  transport::require_positive_key(file, keys, "tsnap", "time between snapshots, ns");
  // The snapshot count is derived only after both times are known to be positive.
  s.ntrack = transport::snapshot_count(s.tsimu, s.tsnap);
  // A mol_limit of 0 passes here and later stands for the molecule count of the SYS file. The
  // bound 99 matches the two-digit type number in the V and W file names.
  if (s.mol_limit < 0 || s.mol_limit > 99)
    throw Fatal(" Error: mol_limit must lie in 0 .. 99 (config.txt)");
}

void read_carrier(WalkSettings& s) {
  std::ifstream in;
  if (!transport::open_input(in, "charge.inp")) throw Fatal("***** CHARGE.INP NOT FOUND *****");
  std::string word;
  InputReader(in, "charge.inp")(word);
  // The word selects the carrier letter of the V and W file names: "e" gives L (VL01...), "h"
  // gives H.
  if (word == "e") {
    s.carrier = 'L';
  } else if (word == "h") {
    s.carrier = 'H';
  } else {
    throw Fatal("STOP ***** Warning: chargetype is not correctly set *****\n" +
                    transport::valid_words_line("the carrier of charge.inp", {"e", "h"}),
                1, true);
  }
}

void read_temperature(WalkSettings& s) {
  std::ifstream in;
  if (!transport::open_input(in, "temp.inp")) throw Fatal("***** TEMP.INP NOT FOUND *****");
  InputReader(in, "temp.inp")(s.temp);
}

void read_walk_numbers(WalkSettings& s) {
  std::ifstream in;
  if (!transport::open_input(in, "SIMU.inp")) throw Fatal(" Error: SIMU.inp cannot be opened");
  InputReader(in, "SIMU.inp")(s.simu0, s.nsimu);
  if (s.nsimu < 0) throw Fatal(" Error: SIMU.inp asks for a negative number of walks");
  // The sum is taken in long so that a large simu0 cannot overflow int. For example, simu0 = 9990
  // and nsimu = 20 end at 10009 and are refused. With nsimu = 0 no name is formed, so any simu0
  // passes.
  if (s.nsimu > 0 && (s.simu0 < 0 || static_cast<long>(s.simu0) + s.nsimu - 1 > 9999))
    throw Fatal(" Error: the walk numbers " + std::to_string(s.simu0) + " .. " +
                std::to_string(static_cast<long>(s.simu0) + s.nsimu - 1) +
                " of SIMU.inp do not fit the four digits of the track file names (0 .. 9999)");
}

int read_molecule_count(const WalkVariant& v) {
  std::ifstream in;
  if (!transport::open_input(in, v.sys)) throw Fatal(v.sys_missing);
  std::string word;
  int numol = 0;
  InputReader(in, v.sys)(word, numol);
  // A zero count is reported with the same message as a missing file.
  if (numol == 0) throw Fatal(v.sys_missing);
  if (numol < 0) throw Fatal(std::string(" Error: ") + v.sys + " gives a negative molecule count");
  return numol;
}

SiteSystem read_sites(const WalkVariant& v) {
  std::ifstream in;
  if (!transport::open_input(in, v.ssys)) throw Fatal(v.ssys_missing);
  InputReader r(in, v.ssys);
  SiteSystem sys;
  r(sys.nmol, sys.nmoltyp, sys.maxnei);
  const std::string where = std::string(" Error: ") + v.ssys;
  // maxnei may be zero, a system whose sites have no neighbours, but there must be at least one
  // site and one type.
  if (sys.nmol < 1 || sys.nmoltyp < 1 || sys.maxnei < 0)
    throw Fatal(where + ": its first record needs a positive site count and molecule type count");
  if (sys.nmoltyp > sys.nmol)
    throw Fatal(where + ": its first record gives more molecule types (" +
                std::to_string(sys.nmoltyp) + ") than sites (" + std::to_string(sys.nmol) + ")");
  // Each site takes a record of five values at least ("0 1 0 0 0").
  transport::check_record_count(sys.nmol, v.ssys, 10);
  sys.type.resize(static_cast<std::size_t>(sys.nmol));
  sys.first.resize(static_cast<std::size_t>(sys.nmol) + 1);
  for (int i = 0; i < sys.nmol; ++i) {
    int nnei = 0, type = 0;
    double pos[3];
    r(nnei, type, pos[0], pos[1], pos[2]);
    if (nnei < 0 || nnei > sys.maxnei)
      throw Fatal(where + ": site " + std::to_string(i + 1) + " has " + std::to_string(nnei) +
                  " neighbours; the largest count is " + std::to_string(sys.maxnei));
    if (type < 1 || type > sys.nmoltyp)
      throw Fatal(where + ": site " + std::to_string(i + 1) + " has the molecule type " +
                  std::to_string(type) + ", outside 1 .. " + std::to_string(sys.nmoltyp));
    // Types and targets are stored 0-based. first[i] is the number of hops stored before site i,
    // so site i's hops are first[i] .. first[i+1]-1.
    sys.type[i] = type - 1;
    sys.first[i] = static_cast<int>(sys.target.size());
    for (int k = 0; k < nnei; ++k) {
      int j = 0, row = 0;
      Vec3 d{};
      // The row read from the file is discarded; the hop's position in the list decides which rate
      // record it gets in build_bonds.
      r(j, row, d[0], d[1], d[2]);
      if (j < 1 || j > sys.nmol)
        throw Fatal(where + ": neighbour " + std::to_string(k + 1) + " of site " +
                    std::to_string(i + 1) + " is site " + std::to_string(j) + ", outside 1 .. " +
                    std::to_string(sys.nmol));
      sys.target.push_back(j - 1);
      sys.dx.push_back(d);
    }
  }
  // The closing offset gives first its nmol + 1 entries, so nnei works for the last site too.
  sys.first.back() = static_cast<int>(sys.target.size());
  return sys;
}

int read_pair_count(const std::string& name) {
  std::ifstream in;
  if (!transport::open_input(in, name)) throw Fatal("***** V*.DAT NOT FOUND *****\n" + name);
  int n = 0;
  InputReader(in, name)(n);
  // The count sizes the rate table read from the matching W file, which carries no count of its
  // own.
  if (n < 0) throw Fatal(" Error: " + name + " gives a negative pair count");
  // One record per pair follows the count.
  transport::check_record_count(n, name);
  return n;
}

std::vector<double> read_rates(const std::string& name, int count) {
  std::ifstream in;
  if (!transport::open_input(in, name)) throw Fatal("***** W*.DAT NOT FOUND *****\n" + name);
  InputReader r(in, name);
  std::vector<double> rates(static_cast<std::size_t>(count));
  for (int j = 0; j < count; ++j) {
    // The residence time of a pair that never hops is infinite; the walk
    // does not use that column, so it is read as a word.
    double coupling = 0, rate = 0;
    std::string unit1, unit2, time;
    r(coupling, unit1, rate, unit2, time);
    // Written as a negated comparison so NaN also fails; isfinite then rejects infinity.
    if (!(rate >= 0.0) || !std::isfinite(rate))
      throw Fatal(" Error: " + name + " record " + std::to_string(j + 1) +
                  ": the hop rate must be a finite number, zero or positive");
    rates[j] = rate;
  }
  return rates;
}

}  // namespace

// Type 7 of carrier H with suffix ".dat" gives "WH07.dat" for kind W.
std::string type_file(char kind, char carrier, int type, const char* suffix) {
  char nn[16];
  std::snprintf(nn, sizeof nn, "%02d", type);
  return std::string(1, kind) + carrier + nn + suffix;
}

WalkSettings read_walk_settings(const WalkVariant& v) {
  WalkSettings s;
  read_settings(v, s);
  read_carrier(s);
  if (v.temp_file) read_temperature(s);
  read_walk_numbers(s);
  return s;
}

// All 99 type numbers are listed whatever mol_limit is, so no type file of either size can be
// named as an output.
std::vector<std::string> walk_input_names(const WalkVariant& v, char carrier) {
  std::vector<std::string> names = {"config.txt", "charge.inp", "SIMU.inp", v.sys, v.ssys};
  if (v.temp_file) names.push_back("temp.inp");
  for (int n = 1; n <= 99; ++n) {
    names.push_back(type_file('V', carrier, n, v.suffix));
    names.push_back(type_file('W', carrier, n, v.suffix));
  }
  return names;
}

WalkInputs read_walk_system(const WalkVariant& v, const WalkSettings& settings) {
  WalkInputs in;
  in.settings = settings;
  WalkSettings& s = in.settings;
  const int numol = read_molecule_count(v);
  // The SYS count replaces a zero mol_limit. It must then not exceed the type count of the SSYS
  // file, or the run stops below.
  if (s.mol_limit == 0) s.mol_limit = numol;
  in.system = read_sites(v);
  const int nmoltyp = in.system.nmoltyp;
  if (s.mol_limit > nmoltyp || s.mol_limit > 99)
    throw Fatal(" Error: mol_limit " + std::to_string(s.mol_limit) + " exceeds the " +
                std::to_string(nmoltyp) + " molecule types of " + v.ssys);
  std::vector<int> npair(static_cast<std::size_t>(nmoltyp));
  in.rates.resize(static_cast<std::size_t>(nmoltyp));
  // Every V file is read before any W file, so a missing pair-count file stops the run before any
  // rate is read.
  for (int n = 1; n <= s.mol_limit; ++n)
    npair[static_cast<std::size_t>(n) - 1] =
        read_pair_count(type_file('V', s.carrier, n, v.suffix));
  for (int n = 1; n <= s.mol_limit; ++n)
    in.rates[static_cast<std::size_t>(n) - 1] =
        read_rates(type_file('W', s.carrier, n, v.suffix), npair[static_cast<std::size_t>(n) - 1]);
  static const fortran::Format info("(a20,i2)");
  // Integer division: nmoltyp 6 and mol_limit 4 print 1. In the copy below, with mol_limit 2 and
  // nmoltyp 5, type 3 takes type 1's rates, type 4 type 2's and type 5 type 1's.
  std::cout << info(fixed_length("nmoltyp/mol_limit", 20), nmoltyp / s.mol_limit) << '\n';
  // The other types repeat the first mol_limit ones cyclically.
  for (int i = s.mol_limit + 1; i <= nmoltyp; ++i)
    in.rates[static_cast<std::size_t>(i) - 1] =
        in.rates[static_cast<std::size_t>((i - 1) % s.mol_limit)];
  return in;
}

}  // namespace quask::walk
