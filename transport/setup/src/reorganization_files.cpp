// Reorganization-energy and field-direction inputs and jobs, direction
// files and vibcouple inputs.
#include "reorganization_files.hpp"

#include <ostream>

#include "gaussian_text.hpp"
#include "job_header.hpp"
#include "quask/fortran_format.hpp"
#include "quask/strings.hpp"

namespace quask::ct_setup {

using transport::GeneratedText;
using transport::value;

namespace {

struct ChargeState {
  const char* name;
  const char* charge_and_multiplicity;
};

constexpr ChargeState kStates[] = {{"neutral", "0 1"}, {"cation", "1 2"}, {"anion", "-1 2"}};

void write_state_input(const std::string& stem, const std::string& route, const ChargeState& st,
                       const SetupSettings& s, const transport::Molecule& mol1) {
  GeneratedText f(stem + ".com");
  f.line({"%mem=", s.mem, "MB"});
  f.line({"%NProcShared=", s.ppn});
  f.line({"%chk=", stem, ".chk"});
  f.line(route);
  f.line("scf=(maxcycle=100,xqc)");
  f.line("");
  f.line("mol1");
  f.line("");
  f.line(st.charge_and_multiplicity);
  write_atoms(f, mol1.symbols, mol1.atoms);
  f.line("");
  f.close();
}

// The job runs Gaussian and formchk on the state's files; `marker` (when not
// empty) is the line that removes the job's marker file after formchk. The
// state's log and check-point files of an earlier run go first, so a failed
// Gaussian run leaves none of them to be formatted or read as this one's;
// no line ends the job early, so the marker line is reached either way.
void write_state_job(const std::string& stem, const SetupSettings& s, const std::string& marker) {
  GeneratedText f(stem + ".pbs");
  write_job_header(f, s, s.ppn, EchoForm::BeforeVariable, ExportLine::AfterQueue);
  f.line({"rm -f ", stem, ".log ", stem, ".chk ", stem, ".fchk"});
  f.line("echo \"Starting Gaussian run at\" `date`");
  f.line({"g09 ", stem, ".com"});
  f.line({"formchk ", stem, ".chk"});
  if (!marker.empty()) f.line(marker);
  f.line("echo \"Finished Gaussian run at\" `date`");
  f.close();
}

// A lattice vector as one line of three fixed-point numbers.
std::string direction_line(const transport::Vec3& v) {
  std::string line;
  for (int j = 0; j < 3; ++j) {
    if (j > 0) line += ' ';
    line += trim_both(fortran::edit_f(v[static_cast<std::size_t>(j)], 20, 10));
  }
  return line;
}

}  // namespace

void write_reorganization_files(const SetupSettings& s, const UnitCell& cell) {
  const std::string route = "#P opt freq " + trim(s.basis_name) + " nosymm";
  for (const ChargeState& st : kStates) {
    write_state_input(std::string("re-mol1-") + st.name, route, st, s, cell.molecules.front());
  }
  for (const ChargeState& st : kStates) {
    const std::string stem = std::string("re-mol1-") + st.name;
    write_state_job(stem, s, "rm -rf ../running." + stem + ".pbs");
  }
}

void write_direction_and_vibcouple_files(const SetupSettings& s, std::ostream& out) {
  out << " \n";
  out << "Generating scripts ...\n";
  const char* const names[] = {"dir-a.inp", "dir-b.inp", "dir-c.inp"};
  for (int k = 0; k < 3; ++k) {
    GeneratedText f(names[k]);
    f.line(direction_line(s.cell.vectors[static_cast<std::size_t>(k)]));
    f.close();
  }
  out << "  dir-x.inp\n";
  if (has_electrons(s)) {
    GeneratedText f("vibcouple-e.inp");
    f.lines({"&vibcouple",
             "  ffreq(1)   = \"re-mol1-neutral.log\"",
             "  ffreq(2)   = \"re-mol1-anion.log\"",
             "  sort_mode  = 1",
             "  proj_reorg = .t.",
             "/"});
    f.close();
  }
  if (has_holes(s)) {
    GeneratedText f("vibcouple-h.inp");
    f.lines({"&vibcouple",
             "  ffreq(1)   = \"re-mol1-neutral.log\"",
             "  ffreq(2)   = \"re-mol1-cation.log\"",
             "  sort_mode  = 1",
             "/"});
    f.close();
  }
  out << "  vibcouple.inp\n";
}

void write_field_direction_files(const SetupSettings& s, const UnitCell& cell) {
  const std::string route = "#P opt=Z-Matrix freq " + trim(s.basis_name) + " nosymm Field=read";
  for (const ChargeState& st : kStates) {
    write_state_input(std::string("re-ef-") + st.name, route, st, s, cell.molecules.front());
  }
  for (const ChargeState& st : kStates) write_state_job(std::string("re-ef-") + st.name, s, "");
}

}  // namespace quask::ct_setup
