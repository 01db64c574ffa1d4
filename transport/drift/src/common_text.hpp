// ct-drift-setup and ct-drift-setup-tscan: the parameter text common.txt of
// one master-equation run, from config.txt, charge.inp, the first record of
// SSYS.dat and, for a temperature scan, temp.inp.
#pragma once

#include <string>
#include <vector>

namespace quask::drift {

// Where the temperature of the run comes from.
enum class TemperatureSource { Config, TempFile };

// What the setup programs gather; keys absent from config.txt stay 0.
struct SetupSettings {
  int scell[3] = {0, 0, 0};
  double temp = 0.0;
  int maxt = 0;
  double density = 0.0;
  int iterlimit = 0;
  int frequency = 0;
  double efstr = 0.0;
  double converge = 0.0;
  int sta = 0;
  std::string chargetype;
  int tag = 0;
  int nmol = 0, numol = 0, maxnei = 0;  // first record of SSYS.dat
  double cell[3][3] = {};
  int mol_limit = 0;
};

// Reads the inputs in the order config.txt, charge.inp, (temp.inp),
// SSYS.dat; a missing or unusable input stops the run.
SetupSettings gather_setup(TemperatureSource source);

// Reads `count` integers from fixed fields of 6 columns of `line` (blanks
// inside a field are ignored, a blank field is 0); false when a field holds
// anything but digits, a sign and blanks.
bool read_i6_fields(const std::string& line, int count, std::vector<int>& out);

// The 46 lines of common.txt.
std::vector<std::string> common_lines(const SetupSettings& s);

// The whole program; returns the exit status.
int run_setup(TemperatureSource source);

}  // namespace quask::drift
