// Structure files of a list of atoms (2-character symbols, 3 coordinates
// per atom): xyz, Gaussian input, MDL mol (V2000, no bonds) and P1 CIF.
// Each *_text gives a file's whole text; each writer creates or replaces
// its file with that text, and a file that cannot be written throws Fatal.
#pragma once

#include <string>
#include <vector>

#include "cell.hpp"

namespace quask::cryst {

std::string xyz_text(const std::vector<std::string>& symbol, const std::vector<double>& x);
// Checkpoint name and title are the main name of fgjf (mol3.gjf: mol3).
std::string gjf_text(const std::string& fgjf, const std::vector<std::string>& symbol,
                     const std::vector<double>& x);
std::string mol_text(const std::vector<std::string>& symbol, const std::vector<double>& x);
// xtype "CRYSTAL": xin is fractional; anything else: Cartesian (Angstrom),
// turned into fractional coordinates with the inverse of aa.
std::string cif_new_text(const std::vector<std::string>& symbol, const std::vector<double>& xin,
                         const Mat3& aa, const std::string& xtype, const std::string& method);

void write_xyz(const std::string& fxyz, const std::vector<std::string>& symbol,
               const std::vector<double>& x);
void write_gjf(const std::string& fgjf, const std::vector<std::string>& symbol,
               const std::vector<double>& x);
void write_mol(const std::string& fmol, const std::vector<std::string>& symbol,
               const std::vector<double>& x);
void write_cif_new(const std::string& fcif, const std::vector<std::string>& symbol,
                   const std::vector<double>& xin, const Mat3& aa, const std::string& xtype,
                   const std::string& method);

}  // namespace quask::cryst
