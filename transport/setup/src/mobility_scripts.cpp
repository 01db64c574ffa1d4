/*
 * Writes the shell scripts that turn the random-walk runs of each chosen carrier into mobility
 * results: ct-msdmob.sh, ct-msdmob-tscan.sh, ct-axismob.sh, ct-axismob-tscan.sh and mb-r2ntn.sh,
 * in that order, each announced once written. Each script loops over the chosen carriers and
 * enters the carrier's folder. For the non-scan scripts that folder sits under the mcname folder;
 * for the scan scripts it sits in the current folder. Each then runs its analysis programs and
 * climbs back, ending at the first cd or program that fails.
 */
#include "mobility_scripts.hpp"

#include "quask/transport/generated_text.hpp"
#include "stage_text.hpp"

namespace quask::ct_setup {

namespace {

void write_axismob(const std::string& path, const SetupSettings& s) {
  transport::GeneratedText t(path);
  t.line("#!/bin/bash");
  const std::string mc = s.mcname;
  for (const Carrier& c : chosen(s)) {
    // track/ is created before entering the carrier folder, so its path starts from the project
    // folder.
    t.line({"mkdir -p ./", transport::value(mc), "/", c.folder, "/track"});
    t.line("ii=1");
    t.line({"cd ", transport::value(mc), "/", c.folder, " || exit 1"});
    // This read line runs inside the carrier folder and must set nnode, the last numbered run
    // folder gathered below.
    t.line(kReadMpiDat);
    t.line("until [ $ii -gt $nnode ]");
    t.line("do");
    // The numbered run folders are kept here, unlike in the scan variant.
    t.line("  cp -f ./$ii/track* ./track/");
    t.line("  #rm -rf $ii");
    t.line("  ii=`expr $ii + 1`");
    t.line("done");
    t.line("ct-axismob.exe || exit 1");
    t.line("cd ../..");
  }
  t.close();
}

void write_msdmob(const std::string& path, const SetupSettings& s) {
  transport::GeneratedText t(path);
  t.line("#!/bin/bash");
  // delta_angle is dereferenced only once refusal finds nothing to refuse.
  const std::string why = refusal({{"delta_angle", s.delta_angle}});
  if (!why.empty()) {
    write_refusal(t, why);
    t.close();
    return;
  }
  const int a = *s.delta_angle;
  t.line({"echo \"delta_angle is: ", a, "\""});
  for (const Carrier& c : chosen(s)) {
    t.line({"echo \"", c.word, ": [cm^2/Vs]\""});
    t.line({"cd ", transport::value(s.mcname), "/", c.folder, " || exit 1"});
    t.line({"delta=", a});
    t.line("echo $delta > delta.inp");
    if (c.letter == "h") t.line("echo $delta > delta.inp");
    t.line("ct-msdmob.exe || exit 1");
    t.line("ct-anglemob.exe || exit 1");
    t.line("cd ..");
    // Run from the mcname folder, this copies each carrier's all-direction table up as
    // mob-<letter>-all.dat.
    t.line({"cp ./", c.folder, "/mob-direction-all.dat ./mob-", c.letter, "-all.dat"});
    t.line("cd ..");
  }
  t.close();
}

void write_axismob_tscan(const std::string& path, const SetupSettings& s) {
  transport::GeneratedText t(path);
  for (const Carrier& c : chosen(s)) {
    t.line({"mkdir -p ./", c.folder, "/track"});
    // Here mpi.dat is read in the starting folder, before the carrier folder is entered.
    t.line(kReadMpiDat);
    t.line("ii=1");
    t.line({"echo \"", c.word, ":\""});
    t.line({"cd ", c.folder, " || exit 1"});
    t.line("until [ $ii -gt $nnode ]");
    t.line("do");
    // A job folder goes only once its tracks are safely gathered.
    t.line("  cp -f ./$ii/track* ./track/ && rm -rf $ii");
    t.line("  ii=`expr $ii + 1`");
    t.line("done");
    t.line("ct-axismob-tscan.exe || exit 1");
    t.line("cd ..");
  }
  t.close();
}

void write_msdmob_tscan(const std::string& path, const SetupSettings& s) {
  transport::GeneratedText t(path);
  for (const Carrier& c : chosen(s)) {
    t.line({"mkdir -p ./", c.folder, "/track"});
    t.line("read nnode psimu < mpi.dat");
    t.line({"cd ", c.folder, " || exit 1"});
    t.line({"echo \"", c.word, ":\""});
    t.line("ct-msdmob-tscan.exe || exit 1");
    t.line("cd ..");
  }
  t.close();
}

// Builds the r2ntn analysis program from its source (not part of the
// suite) into $myroot/bin and runs it in each carrier folder.
void write_r2ntn(const std::string& path, const SetupSettings& s) {
  transport::GeneratedText t(path);
  // The checks for myroot and r2ntn.f90 come before compiling, and the binary is moved to
  // $myroot/bin and later run by that full path, so the carrier folders need no copy of it.
  t.lines({"#!/bin/bash", "if [ -z \"$myroot\" ] || [ ! -f ./r2ntn.f90 ]; then",
           "  echo \"mb-r2ntn.sh needs the source r2ntn.f90 here and the variable myroot\"",
           "  exit 1", "fi", "gfortran -O2 -o r2ntn.exe r2ntn.f90 || exit 1",
           "mv -f r2ntn.exe \"$myroot/bin/\" || exit 1"});
  for (const Carrier& c : chosen(s)) {
    t.line({"echo \"", c.word, ":\""});
    t.line({"cd ", transport::value(s.mcname), "/", c.folder, " || exit 1"});
    // ct-r2ntn results are printed from r2ntn.dat, which the program leaves in the carrier folder.
    t.line("\"$myroot/bin/r2ntn.exe\" || exit 1");
    t.line("cat r2ntn.dat");
    t.line("cd ../..");
  }
  t.close();
}

}  // namespace

void write_mobility_scripts(const std::string& dir, const SetupSettings& s, std::ostream& out) {
  write_msdmob(in_dir(dir, "ct-msdmob.sh"), s);
  announce(out, "ct-msdmob.sh");
  write_msdmob_tscan(in_dir(dir, "ct-msdmob-tscan.sh"), s);
  announce(out, "ct-msdmob-tscan.sh");
  write_axismob(in_dir(dir, "ct-axismob.sh"), s);
  announce(out, "ct-axismob.sh");
  write_axismob_tscan(in_dir(dir, "ct-axismob-tscan.sh"), s);
  announce(out, "ct-axismob-tscan.sh");
  write_r2ntn(in_dir(dir, "mb-r2ntn.sh"), s);
  announce(out, "mb-r2ntn.sh");
}

}  // namespace quask::ct_setup
