// ct-modes' run: the arguments, the vibcouple file in, the table out.
#include "modes_run.hpp"

#include <fstream>
#include <string>

#include "mode_table.hpp"
#include "quask/errors.hpp"
#include "quask/run_outputs.hpp"
#include "quask/transport/run_files.hpp"

namespace quask::modes {

int run_modes(int argc, char** argv) {
  if (argc < 3 || std::string(argv[1]).empty() || std::string(argv[2]).empty())
    throw Fatal(" Usage: ct-modes.exe vibcouple-file table-file");
  const std::string finp = argv[1];
  const std::string fout = argv[2];
  // The table is never the vibcouple file through any name or link, and an
  // earlier table goes before the input is read: a run that stops leaves
  // no table of an earlier study under the name.
  clear_run_outputs({fout}, {finp});
  std::ifstream in;
  if (!transport::open_input(in, finp)) throw Fatal(" Error: cannot open " + finp, 2, true);
  const VibcoupleModes modes = read_vibcouple_modes(in, finp);
  in.close();
  const auto rows = table_rows(modes);
  OutputFile out(fout);
  write_table(out.stream(), rows);
  out.commit();
  return 0;
}

}  // namespace quask::modes
