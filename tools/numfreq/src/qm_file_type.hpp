// What a quantum-chemistry output file is (by marker texts), its program
// version, and whether its calculation ended normally.
#pragma once

#include <string>

namespace quask::numfreq {

struct QmFileType {
  std::string file_type;  // "GAUSSIAN LOG", "NUMFORCE", ... (blank when unknown)
  std::string version;
  int info = -1;          // the kind's code, -1 when nothing is recognised
};

// A file that cannot be opened gives info -1 and blank texts.
QmFileType qm_file_type(const std::string& fname);

// 0 when the file is a recognised output whose termination text is present
// (Gaussian log, NWChem, VASP), -1 otherwise.
int qm_file_success(const std::string& fname);

}  // namespace quask::numfreq
