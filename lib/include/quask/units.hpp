// Unit conversions of the suite (atomic units internally).
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace quask::units {

inline constexpr double au2cm = 219474.6307;        // cm-1 per hartree
inline constexpr double au2ev = 27.21139617;        // eV per hartree
inline constexpr double au2fs = 0.024188843265;     // fs per atomic time unit
inline constexpr double au2ps = 2.4188843265e-05;   // ps per atomic time unit
inline constexpr double au2s = 2.4188843265e-17;    // s per atomic time unit
inline constexpr double au2db = 2.541580252938;     // debye per atomic unit of dipole
inline constexpr double nm_cm = 10000000.0;         // nm = nm_cm / wavenumber(cm-1)
inline constexpr double kelvin_per_hartree = 315774.98;

// Whether an energy in hartree is still a finite number once written in
// cm-1, the unit of the logs' energy lines.
inline bool finite_in_cm(double hartree) { return std::isfinite(hartree * au2cm); }

// An energy as the messages about it give it: 15 significant digits.
inline std::string energy_text(double hartree) {
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", hartree);
  return text;
}

}  // namespace quask::units
