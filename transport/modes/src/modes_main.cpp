// ct-modes: the normal-mode table of one carrier from a vibcouple
// coupling file.
#include <fstream>
#include <string>

#include "mode_table.hpp"
#include "quask/errors.hpp"
#include "quask/file.hpp"

namespace {

int run(int argc, char** argv) {
  if (argc < 3 || std::string(argv[1]).empty() || std::string(argv[2]).empty())
    throw quask::Fatal(" Usage: ct-modes.exe vibcouple-file table-file");
  const std::string finp = argv[1];
  const std::string fout = argv[2];
  if (quask::same_file(finp, fout))
    throw quask::Fatal(" Error: the table " + fout + " would replace its input " + finp);
  std::ifstream in(finp);
  if (!in) throw quask::Fatal(" Error: cannot open " + finp, 2, true);
  const quask::modes::VibcoupleModes modes = quask::modes::read_vibcouple_modes(in, finp);
  in.close();
  const auto rows = quask::modes::table_rows(modes);
  std::ofstream out(fout, std::ios::trunc);
  if (!out) throw quask::Fatal(" Error: cannot create " + fout, 2, true);
  quask::modes::write_table(out, rows);
  out.close();
  if (!out) throw quask::Fatal(" Error: writing " + fout + " failed", 2, true);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return quask::run_program([&] { return run(argc, argv); });
}
