// Pair inputs and pair jobs.
#include "pair_files.hpp"

#include "gaussian_text.hpp"
#include "job_header.hpp"
#include "quask/fortran_format.hpp"

namespace quask::ct_setup {

using fortran::edit_i;
using transport::GeneratedText;
using transport::value;

namespace {

const char* const kRouteOptions = " iop(3/33=1,5/33=2) nosymm";

// What the three Gaussian runs of a pair leave: logs and check-point files.
const char* const kPairResults = "mol1.log mol2.log 2mol.log mol1.chk mol2.chk 2mol.chk";

// Orbital indices of both molecules, one a line.
void write_orbitals(const std::string& path, int first, int second) {
  GeneratedText f(path);
  f.line(edit_i(first, 5));
  f.line(edit_i(second, 5));
  f.close();
}

void write_monomer(const std::string& path, const SetupSettings& s, const std::string& title,
                   const std::vector<std::string>& symbols,
                   const std::vector<transport::Vec3>& atoms) {
  GeneratedText f(path);
  f.line({"%mem=", s.mem, "MB"});
  f.line({"%NProcShared=", s.ppn});
  f.line({"%chk=", title, ".chk"});
  f.line({"# ", value(s.basis_name), kRouteOptions});
  f.line("");
  f.line(title);
  f.line("");
  f.line("0 1");
  write_atoms(f, symbols, atoms);
  f.line("");
  f.close();
}

void write_dimer(const std::string& path, const SetupSettings& s,
                 const transport::Molecule& first, const transport::Image& second,
                 const std::vector<std::string>& second_symbols) {
  GeneratedText f(path);
  f.line("%chk=2mol.chk");
  f.line({"%mem=", s.mem, "MB"});
  f.line("%nprocs=8");
  f.line({"# ", value(s.basis_name), kRouteOptions});
  f.line("");
  f.line("2mol");
  f.line("");
  f.line("0 1");
  write_atoms(f, first.symbols, first.atoms);
  write_atoms(f, second_symbols, second.atoms);
  f.line("");
  f.close();
}

void write_pair_job(const std::string& path, const SetupSettings& s, const std::string& nn,
                    const std::string& mm) {
  GeneratedText f(path);
  write_job_header(f, s, s.ppn, EchoForm::AfterVariable, ExportLine::None, "pair" + nn + "-" + mm);
  // The results of an earlier run of the pair go first: a Gaussian run that
  // fails then leaves no earlier log for ct-coupling to read, and a failed
  // coupling leaves no result file. No line in between ends the job, so the
  // marker line at the end is always reached.
  f.line({"rm -f H.inf L.inf ", kPairResults});
  f.lines({"if [ \"${QUASK_ROOT}x\" != \"x\" ]; then",
           "  echo   QUASK_ROOT=\"$QUASK_ROOT\"",
           "  source \"$QUASK_ROOT/bin/.environment\"",
           "  ",
           "  echo \"Starting Gaussian run at\" `date`",
           "  g09 mol1.com",
           "  g09 mol2.com",
           "  g09 2mol.com",
           "  echo \"Finished Gaussian run at\" `date`",
           "  ",
           "  ct-coupling.exe < H.inp 1> H.inf 2> stderr.out || rm -f H.inf",
           "  ct-coupling.exe < L.inp 1> L.inf 2> stderr.out || rm -f L.inf",
           "else",
           "  echo \"Please define the variable QUASK_ROOT in ~/.bashrc\"",
           "fi"});
  f.line({"rm -rf ../../running.", nn, "-", mm, ".pbs"});
  f.close();
}

}  // namespace

// The six files of a pair, after its stem NN-MM.
constexpr const char* kPairFiles[] = {"-H.inp",    "-L.inp",    "-mol1.com",
                                      "-mol2.com", "-2mol.com", "-calt.pbs"};

std::string pair_stem(const PairRef& pair) {
  return two_digits(static_cast<std::size_t>(pair.im)) + "-" + two_digits(pair.rank);
}

std::vector<std::string> pair_file_names(const SetupSettings& s, const UnitCell& cell) {
  std::vector<std::string> names;
  for (const PairRef& pair : pair_list(s, cell)) {
    for (const char* f : kPairFiles) names.push_back(pair_stem(pair) + f);
  }
  return names;
}

void write_pair_files(const SetupSettings& s, const UnitCell& cell) {
  for (const PairRef& pair : pair_list(s, cell)) {
    const std::size_t m = static_cast<std::size_t>(pair.im - 1);
    const transport::Molecule& first = cell.molecules[m];
    const transport::Image& second = cell.image_at(pair.im, pair.rank);
    const std::size_t t = static_cast<std::size_t>(second.type - 1);
    const std::vector<std::string>& second_symbols = cell.molecules[t].symbols;
    const std::string nn = two_digits(static_cast<std::size_t>(pair.im));
    const std::string mm = two_digits(pair.rank);
    const std::string stem = pair_stem(pair);
    write_orbitals(stem + kPairFiles[0], cell.homo[m], cell.homo[t]);
    write_orbitals(stem + kPairFiles[1], cell.homo[m] + 1, cell.homo[t] + 1);
    write_monomer(stem + kPairFiles[2], s, "mol1", first.symbols, first.atoms);
    write_monomer(stem + kPairFiles[3], s, "mol2", second_symbols, second.atoms);
    write_dimer(stem + kPairFiles[4], s, first, second, second_symbols);
    write_pair_job(stem + kPairFiles[5], s, nn, mm);
  }
}

}  // namespace quask::ct_setup
