// Structure files of a list of atoms (2-character symbols, 3 coordinates
// per atom): xyz, Gaussian input, MDL mol (V2000, no bonds) and P1 CIF.
// Each writer creates or replaces its file; a file that cannot be written
// throws Fatal.
#pragma once

#include <string>
#include <vector>

#include "cell.hpp"

namespace quask::cryst {

void write_xyz(const std::string& fxyz, const std::vector<std::string>& symbol,
               const std::vector<double>& x);
// Checkpoint name and title are the file's main name (mol3.gjf: mol3).
void write_gjf(const std::string& fgjf, const std::vector<std::string>& symbol,
               const std::vector<double>& x);
void write_mol(const std::string& fmol, const std::vector<std::string>& symbol,
               const std::vector<double>& x);
// xtype "CRYSTAL": xin is fractional; anything else: Cartesian (Angstrom),
// turned into fractional coordinates with the inverse of aa.
void write_cif_new(const std::string& fcif, const std::vector<std::string>& symbol,
                   const std::vector<double>& xin, const Mat3& aa, const std::string& xtype,
                   const std::string& method);

}  // namespace quask::cryst
