// ct-modes' run: the arguments, the vibcouple file in, the table out.
#include "modes_run.hpp"

#include <fstream>
#include <string>

#include "mode_table.hpp"
#include "quask/errors.hpp"
#include "quask/file.hpp"

namespace quask::modes {

int run_modes(int argc, char** argv) {
  if (argc < 3 || std::string(argv[1]).empty() || std::string(argv[2]).empty())
    throw Fatal(" Usage: ct-modes.exe vibcouple-file table-file");
  const std::string finp = argv[1];
  const std::string fout = argv[2];
  if (same_file(finp, fout))
    throw Fatal(" Error: the table " + fout + " would replace its input " + finp);
  std::ifstream in(finp);
  if (!in) throw Fatal(" Error: cannot open " + finp, 2, true);
  const VibcoupleModes modes = read_vibcouple_modes(in, finp);
  in.close();
  const auto rows = table_rows(modes);
  std::ofstream out(fout, std::ios::trunc);
  if (!out) throw Fatal(" Error: cannot create " + fout, 2, true);
  write_table(out, rows);
  out.close();
  if (!out) throw Fatal(" Error: writing " + fout + " failed", 2, true);
  return 0;
}

}  // namespace quask::modes
