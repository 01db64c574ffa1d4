// cryst-split: a P1 CIF of a molecular crystal to whole molecules (xyz,
// Gaussian input and MDL mol files), the cell as read and the rebuilt cell
// (the same three formats and a P1 CIF) and crystal.inf.
#pragma once

namespace quask::cryst {

int run_cryst_split(int argc, char** argv);

}  // namespace quask::cryst
