/*
 * Builds common.txt, the Fortran parameter and type declarations of one master-equation run.
 * run_setup first clears any earlier common.txt. gather_setup then fills one SetupSettings from
 * config.txt, charge.inp, temp.inp for a scan, and the first line of SSYS.dat. Each reader throws
 * Fatal on a missing or unusable input, so nothing is written unless every input passes.
 * common_lines turns the settings into text, and a failure of write_generated is rethrown as one
 * generic Fatal.
 */
#include "common_text.hpp"

#include <climits>
#include <cmath>
#include <fstream>

#include "input_files.hpp"
#include "quask/errors.hpp"
#include "quask/fortran_format.hpp"
#include "quask/run_outputs.hpp"
#include "quask/strings.hpp"
#include "quask/transport/config.hpp"
#include "quask/transport/generated_text.hpp"

namespace quask::drift {

using fortran::ListReader;
using fortran::Target;

namespace {

void read_setup_config(SetupSettings& s, TemperatureSource source) {
  transport::ConfigFile file;
  if (!transport::load_config("config.txt", 100, file)) throw Fatal("***** CONFIG.TXT NOT FOUND *****");
  using transport::Match;
  // Each key binds references to fields of s, so read_config writes straight into the settings.
  std::vector<transport::ConfigKey> keys = {
      {"vector_a", Match::Prefix, {s.cell[0][0], s.cell[0][1], s.cell[0][2]}, {}},
      {"vector_b", Match::Prefix, {s.cell[1][0], s.cell[1][1], s.cell[1][2]}, {}},
      {"vector_c", Match::Prefix, {s.cell[2][0], s.cell[2][1], s.cell[2][2]}, {}},
      {"mol_limit", Match::Prefix, {s.mol_limit}, {}},
      {"super-cell", Match::Prefix, {s.scell[0], s.scell[1], s.scell[2]}, {}},
      {"temp", Match::Prefix, {s.temp}, {}},
      {"maxt", Match::Prefix, {s.maxt}, {}},
      {"density", Match::Prefix, {s.density}, {}},
      {"iterlimit", Match::Prefix, {s.iterlimit}, {}},
      {"frequency", Match::Prefix, {s.frequency}, {}},
      {"efstr", Match::Prefix, {s.efstr}, {}},
      {"converge", Match::Prefix, {s.converge}, {}},
      {"sta", Match::Prefix, {s.sta}, {}},
  };
  // The scan takes its temperature from temp.inp alone.
  if (source == TemperatureSource::TempFile) keys.erase(keys.begin() + 5);
  transport::read_config(file, keys, transport::ValueText::AsTyped);

  // The settings the solver cannot do without are refused here already,
  // with the key named, so a run stops before pruning and solving.
  transport::require_finite_keys(file, keys);
  transport::require_positive_key(file, keys, "efstr", "the field strength, V/m");
  transport::require_positive_key(file, keys, "density", "the carrier occupation per site");
  // A set_at of 0 marks a key that was not found; maxt is required outright and must then be at
  // least 1, so maxt 0 is refused with its value in the message.
  if (transport::find_key(keys, "maxt")->set_at == 0) transport::missing_key(file, "maxt");
  if (s.maxt < 1)
    throw Fatal(" Error: key maxt of " + file.path +
                " must be a number above 0 (the time limit of the rate integral); it is " +
                std::to_string(s.maxt));
  // For a temperature scan the temp key was erased above, so only a run that takes its temperature
  // from config.txt checks it here.
  if (source == TemperatureSource::Config)
    transport::require_positive_key(file, keys, "temp", "the temperature, K");
}

void read_setup_charge(SetupSettings& s) {
  std::ifstream in;
  open_input(in, "charge.inp", "***** CHARGE.INP NOT FOUND *****");
  ListReader reader(in);
  read_values(reader, "charge.inp", "the carrier letter", {Target(s.chargetype)});
  // Only the exact lower-case letters pass; gather_setup derives the tag from this letter.
  if (s.chargetype != "e" && s.chargetype != "h")
    throw Fatal("STOP ***** Warning: chargetype is not correctly set *****\n" +
                    transport::valid_words_line("the carrier of charge.inp", {"e", "h"}),
                1, true);
}

void read_setup_temperature(SetupSettings& s) {
  std::ifstream in;
  open_input(in, "temp.inp", "***** TEMP.INP NOT FOUND *****");
  ListReader reader(in);
  read_values(reader, "temp.inp", "the temperature", {Target(s.temp)});
  // isfinite rejects NaN and infinities; the second test refuses 0 and negative values such as -5.
  if (!std::isfinite(s.temp) || !(s.temp > 0.0))
    throw Fatal(" Error: the temperature of temp.inp must be a number above 0 K; it is " +
                trim_both(fortran::list_write(s.temp)));
}

void read_setup_ssys(SetupSettings& s) {
  std::ifstream in;
  open_input(in, "SSYS.dat", "***** SSYS.DAT NOT FOUND *****");
  std::string line;
  if (!std::getline(in, line)) throw Fatal(" Error: SSYS.dat is empty");
  // A trailing carriage return from CRLF line ends is dropped before the fixed columns are cut.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::vector<int> v;
  if (!read_i6_fields(line, 3, v))
    throw Fatal(" Error: the first line of SSYS.dat does not hold three integers in columns 1-18");
  // The three fields become total, maxnuc and maxnei in common_lines.
  s.nmol = v[0];
  s.numol = v[1];
  s.maxnei = v[2];
}

std::string int_text(int v) { return trim_both(fortran::edit_i(v, 8)); }
std::string exp_text(double v) { return trim_both(fortran::edit_e(v, 10, 3)); }

}  // namespace

// Field f spans columns 6f+1 to 6f+6, and a line too short for it gives a short or empty field,
// read as 0. Blanks inside a field are removed, so ' 1 2  ' reads as 12. Example: '     3    12
// 4' gives 3, 12, 4. out is cleared first; after a false it holds only the fields before the bad
// one.
bool read_i6_fields(const std::string& line, int count, std::vector<int>& out) {
  out.clear();
  for (int f = 0; f < count; ++f) {
    const std::size_t from = static_cast<std::size_t>(f) * 6;
    const std::string field = from < line.size() ? line.substr(from, 6) : std::string();
    std::string digits;
    for (char c : field) {
      if (c != ' ') digits.push_back(c);
    }
    std::int64_t value = 0;
    if (!digits.empty()) {
      if (digits.find_first_not_of("+-0123456789") != std::string::npos) return false;
      // Values that parse but lie outside the int range are refused rather than narrowed.
      if (!fortran::parse_int(digits, value) || value < INT_MIN || value > INT_MAX) return false;
    }
    out.push_back(static_cast<int>(value));
  }
  return true;
}

SetupSettings gather_setup(TemperatureSource source) {
  SetupSettings s;
  read_setup_config(s, source);
  read_setup_charge(s);
  if (source == TemperatureSource::TempFile) read_setup_temperature(s);
  // The tag needs chargetype, so charge.inp must be read before this line; e gives 0 and h gives
  // 1.
  s.tag = s.chargetype == "e" ? 0 : 1;
  read_setup_ssys(s);
  return s;
}

// The parameters from the settings come first, then fixed constants and the index, field and
// particle types, whose array sizes use maxnuc and maxnei. datarate and modrate both take
// frequency. T is written in F8.0, so 300 becomes '300.'. maxt is written as an integer into a
// real(8) parameter.
std::vector<std::string> common_lines(const SetupSettings& s) {
  const std::string T = "\t";
  return {
      "integer,parameter::total=" + int_text(s.nmol),
      "integer,parameter::maxnuc=" + int_text(s.numol),
      "integer,parameter::maxnei=" + int_text(s.maxnei),
      "integer,dimension(3),parameter::sc=(/" + int_text(s.scell[0]) + "," + int_text(s.scell[1]) +
          "," + int_text(s.scell[2]) + "/)",
      "real(8),parameter::c0=" + exp_text(s.density),
      "real(8),parameter::T=" + trim_both(fortran::edit_f(s.temp, 8, 0)),
      "integer,parameter::tag=" + int_text(s.tag),
      "integer,parameter::sta=" + int_text(s.sta),
      "integer,parameter::timeforiter=" + int_text(s.iterlimit),
      "integer,parameter::datarate=" + int_text(s.frequency),
      "integer,parameter::modrate=" + int_text(s.frequency),
      "real(8),parameter::converge=" + exp_text(s.converge),
      "real(8),parameter::maxt=" + int_text(s.maxt),
      "real(8),parameter::EFstr=" + exp_text(s.efstr),
      "integer::i,j,k,i2,j2,k2,l,m,n,l2,m2,n2",
      "real(8)::x,y,z,dx,dy,dz,len",
      "integer::flagi",
      "real(8)::flagd,flagd2",
      "character(len=99)::flagc",
      "integer::is",
      "real(8)::sec,hour",
      "real(8),parameter::elec=1.602176D-19",
      "real(8),parameter::pii=3.1415926535898",
      "real(8),parameter::kb=1.38066D-23",
      "real(8),parameter::kbT=kb*T/(elec*27.2114)",
      "real(8),parameter::hbar=1.0",
      "real(8),parameter::LC=1D-10" + T + T + "!the unit in LATT.dat is angstrom",
      "type index",
      T + "integer::num",
      T + "integer,dimension(maxnuc)::ser",
      "end type",
      "type field",
      T + "real(8)::amp",
      T + "real(8)::x,y,z",
      "end type",
      "type particle",
      T + "integer::kin",
      T + "integer::i,j,k",
      T + "real(8)::x,y,z",
      T + "integer::nnei",
      T + "integer,dimension(maxnei)::snei",
      T + "real(8),dimension(maxnei)::hopout,hopin",
      T + "real(8),dimension(maxnei)::dnx,dny,dnz",
      T + "real(8)::ene",
      T + "real(8)::den",
      "end type",
  };
}

int run_setup(TemperatureSource source) {
  // No earlier common.txt survives a run that stops on its inputs, and it
  // is never one of them.
  clear_run_outputs({"common.txt"}, {"config.txt", "charge.inp", "temp.inp", "SSYS.dat"});
  const SetupSettings s = gather_setup(source);
  std::string text;
  for (const std::string& line : common_lines(s)) text += line + '\n';
  try {
    transport::write_generated("common.txt", text);
  } catch (const Fatal&) {
    throw Fatal(" error generating common.txt");
  }
  return 0;
}

}  // namespace quask::drift
