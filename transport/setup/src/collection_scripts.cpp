#include "collection_scripts.hpp"

#include "quask/transport/generated_text.hpp"
#include "stage_text.hpp"

namespace quask::ct_setup {
namespace {

void write_exp_inf(const std::string& path, const PairRanks& pairs) {
  transport::GeneratedText t(path);
  t.lines({"sh ./scr/h.sh || exit 1", "sh ./scr/l.sh || exit 1",
           "if [ -d ./transferintegral ]; then",
           "  rm -rf ./transferintegral", "fi", "mkdir -p transferintegral"});
  for (std::size_t im = 0; im < pairs.size(); ++im) {
    const std::string nn = two_digits(im + 1);
    // A missing molecule folder ends the collection here rather than
    // letting the "cd .." below climb out of the project.
    t.line({"cd ", nn, " || exit 1"});
    t.line({"mkdir -p inf", nn});
    t.line({"cp -f H.dat ./inf", nn});
    t.line({"cp -f L.dat ./inf", nn});
    for (std::size_t rank : pairs[im]) {
      const std::string mm = two_digits(rank);
      t.line({"mkdir -p inf", nn, "/", mm});
      t.line({"cp -f ./", mm, "/H.inf ./inf", nn, "/", mm, "/H.inf"});
      t.line({"cp -f ./", mm, "/L.inf ./inf", nn, "/", mm, "/L.inf"});
    }
    t.line("cd ..");
    t.line({"mv     ./", nn, "/inf", nn, " ./transferintegral/", nn});
    t.line({"cp -rf ./transferintegral/", nn, "/H.dat ./VH", nn, ".dat"});
    t.line({"cp -rf ./transferintegral/", nn, "/L.dat ./VL", nn, ".dat"});
  }
  t.line("echo 'INF files collected in transferintegral!'");
  t.close();
}

// h.sh (orbital "H") or l.sh ("L"): the count line, then one line per pair.
// A missing or empty result file gives a line that says so, so the table
// keeps one line per counted neighbour and no coupling moves up to the
// wrong neighbour.
void write_gather(const std::string& path, const PairRanks& pairs, const std::string& orbital) {
  transport::GeneratedText t(path);
  const std::string dat = orbital + ".dat";
  for (std::size_t im = 0; im < pairs.size(); ++im) {
    const std::string nn = two_digits(im + 1);
    t.line({"cd ", nn, " || exit 1"});
    t.line({"echo ", static_cast<int>(pairs[im].size()), " > ", dat});
    for (std::size_t rank : pairs[im]) {
      const std::string inf = two_digits(rank) + "/" + orbital + ".inf";
      t.line({"if [ -s ", inf, " ]; then cat ", inf, " >> ", dat, "; else echo \"***** FILE ", nn,
              "/", inf, " NOT FOUND! *****\" >> ", dat, "; fi"});
    }
    t.line("cd ..");
  }
  t.close();
}

void write_exp_re(const std::string& path, const SetupSettings& s) {
  transport::GeneratedText t(path);
  t.lines({"#!/bin/sh", "if [ -d ./vibcouple ];then", "  rm -rf vibcouple", "fi",
           "mkdir -p vibcouple", "tmp=\"RE\""});
  // The mode tables that this script makes go first (a table of the other
  // carrier is not this script's and stays), and the first program that
  // fails ends the step, so no old table is taken for this one's.
  std::string tables;
  for (const Carrier& c : chosen(s)) tables += " NM-" + c.letter + ".dat";
  t.line({"rm -f", tables});
  for (const Carrier& c : chosen(s)) {
    const std::string f = c.folder;
    t.line({"mkdir -p vibcouple/", f});
    t.line({"cp -f ./vibcouple-", c.letter, ".inp ./vibcouple/", f, "/vibcouple.inp"});
    t.line({"cp -f ./$tmp/re-mol1-", c.ion, ".fchk ./vibcouple/", f});
    t.line({"cp -f ./$tmp/re-mol1-", c.ion, ".log ./vibcouple/", f});
    t.line({"cp -f ./$tmp/re-mol1-neutral.fchk ./vibcouple/", f});
    t.line({"cp -f ./$tmp/re-mol1-neutral.log ./vibcouple/", f});
    t.line({"cd vibcouple/", f, " || exit 1"});
    t.line("\"$QUASK_ROOT/bin/vibcouple.exe\" vibcouple.inp || exit 1");
    t.line({"rm -f vibcouple-", c.letter, ".inp"});
    t.line("grep \"Total reorganization energy\" *.dat > grep-to-dat.log");
    t.line(
        {"grep \"Total reorganization energy\" ", transport::value(s.fvibcouple), " > lamda.dat"});
    // Without the line this carrier's energies stay empty instead of
    // repeating the other carrier's.
    t.line("read tmp0 tmp0 tmp0 tmp0 tmp1 tmp2 < lamda.dat || { tmp1=; tmp2=; }");
    t.line("lam1=`echo \"$tmp1*0.1239842\" | bc -lq`");
    t.line("lam2=`echo \"$tmp2*0.1239842\" | bc -lq`");
    t.line("lam=`echo \"$lam1+$lam2\" | bc -lq`");
    t.line("rm -f lamda.dat");
    t.line("cd ..");
    t.line({"echo \"", f, ":\" >> lamda.dat"});
    t.line("echo \"lam lam1 lam2 [meV]\" >> lamda.dat");
    t.line("echo $lam $lam1 $lam2 >> lamda.dat");
    t.line("cd ..");
    t.line({"ct-modes.exe ./vibcouple/", f, "/", transport::value(s.fvibcouple), " ./vibcouple/", f,
            "/NM.dat || exit 1"});
    t.line({"cp -f ./vibcouple/", f, "/NM.dat ./NM-", c.letter, ".dat"});
  }
  t.close();
}

void write_exp_mob(const std::string& path, const SetupSettings& s) {
  transport::GeneratedText t(path);
  t.lines({"tmp=1", "av=1", "err=1"});
  t.line({"cd ", transport::value(s.mcname), " || exit 1"});
  for (const Carrier& c : chosen(s)) {
    const std::string table = "mob-" + c.letter + ".dat";
    const std::string from = "./" + c.folder + "/mob";
    // A mobility file that cannot be read gives "missing", never the value
    // of the line before.
    const std::string missing = " || { av=missing; err=; }";
    t.line({"echo > ", table});
    t.line("for i in -a -b -c");
    t.line("do");
    t.line({"\t echo mobility\\(\"$i\"\\) >> ", table});
    t.line({"\t echo average error cm^2/Vs >> ", table});
    t.line({"\t read tmp av err < ", from, "\"$i\".dat", missing});
    t.line({"\t echo $av $err >> ", table});
    t.line({"\t echo >> ", table});
    t.line("done");
    t.line({"   echo mobility\\(-averaged\\) >> ", table});
    t.line({"   echo average error cm^2/Vs >> ", table});
    t.line({"   read tmp av err < ", from, ".dat", missing});
    t.line({"   echo $av $err >> ", table});
  }
  t.line("cd ..");
  t.close();
}

}  // namespace

void write_collection_scripts(const std::string& dir, const SetupSettings& s,
                              const PairRanks& pairs, std::ostream& out) {
  write_exp_inf(in_dir(dir, "exp-inf.sh"), pairs);
  announce(out, "exp-inf.sh");
  write_exp_mob(in_dir(dir, "exp-mob.sh"), s);
  announce(out, "exp-mob.sh");
  write_exp_re(in_dir(dir, "exp-re.sh"), s);
  announce(out, "exp-re.sh");
  write_gather(in_dir(dir, "h.sh"), pairs, "H");
  announce(out, "h.sh");
  write_gather(in_dir(dir, "l.sh"), pairs, "L");
  announce(out, "l.sh");
}

}  // namespace quask::ct_setup
