/*
 * Writes the shell scripts and the job template for the master-equation drift-mobility step.
 * write_master_equation_scripts writes three texts in order. ct-drift-setup.sh prepares every
 * chosen carrier and direction and runs the setup, prune and solve programs in the foreground.
 * ct-drift-setup-tscan.sh builds one folder per temperature and direction and submits me.pbs in
 * each. Both scanning scripts gather results by appending lines to an exp-mob.sh that runs later:
 * ct-drift-setup.sh runs its own at the end, while the scan's is run by the drift_mobility.sh that
 * write_drift_mobility writes.
 */
#include "master_equation_scripts.hpp"

#include "job_header.hpp"
#include "quask/transport/generated_text.hpp"
#include "stage_text.hpp"

namespace quask::ct_setup {
namespace {

// Used to copy the dir-x.inp inputs; the generated shell loops spell the same three names
// literally, so the two lists must agree.
constexpr const char* kDirections[] = {"dir-a", "dir-b", "dir-c"};

void write_drift_setup(const std::string& path, const SetupSettings& s) {
  transport::GeneratedText t(path);
  const std::string m = transport::value(s.mename).text;
  const auto carriers = chosen(s);
  // The script starts in the project folder, and every carrier iteration below climbs back there
  // before the next one.
  t.line({"mkdir -p ", m});
  // The tables and their script start empty on every run, so no row of an
  // earlier run is shown as a result of this one.
  t.line({"rm -f ", m, "/exp-mob.sh ", m, "/mob-e.dat ", m, "/mob-h.dat"});
  for (const Carrier& c : carriers) {
    const std::string here = m + "/" + c.folder;
    t.line({"mkdir -p ", here});
    t.lines({"for i in dir-a dir-b dir-c", "do"});
    t.line({"mkdir -p ", here, "/$i"});
    // V<orbital>* picks the transfer-integral tables of this carrier's orbital, H or L.
    t.line({"cp -f V", c.orbital, "* ./", here, "/$i"});
    t.line({"cp -f NM-", c.letter, ".dat ./", here, "/$i"});
    for (const char* f : {"config.txt", "SYS.dat", "SSYS.dat", "energy.dat"}) {
      t.line({"cp -f ", f, " ./", here, "/$i"});
    }
    t.line({"cp -f $i.inp ./", here, "/$i/direction.inp"});
    // The carrier letter goes into charge.inp in each direction folder.
    t.line({"echo \"", c.letter, "\" >> ./", here, "/$i/charge.inp"});
    t.line({"cd ", here, "/$i || exit 1"});
    // A solver that fails this time must not leave the last run's result.
    // The first program that fails ends the step: no solver works on the
    // pruned couplings of an earlier run.
    t.line("rm -f exp_data.dat");
    // The three programs run in this order in the direction folder: setup, prune at the integral
    // threshold, then the solver, whose output goes to output.log.
    t.line("ct-drift-setup.exe || exit 1");
    t.line({"ct-prune.exe ", transport::value(s.integral_threshold), " || exit 1"});
    t.line({"ct-drift-solve.exe > output.log || { echo \"***** ct-drift-solve.exe failed in ",
            here, "/$i; see its output.log *****\"; exit 1; }"});
    // Back in the mename folder, so the exp-mob.sh written below holds paths relative to it.
    t.line("cd ../..");
    // $i is expanded now, while \$tmp2 stays literal: for dir-b and letter e, exp-mob.sh receives
    // "cd <folder>/dir-b || exit 1", the read line, "cd ../.." and "echo dir-b $tmp2 >>
    // mob-e.dat".
    t.line({"echo \"cd ", c.folder, "/$i || exit 1\" >> exp-mob.sh"});
    // A direction whose exp_data.dat cannot be read is listed as "missing" rather than repeating
    // the previous value.
    t.line("echo \"read tmp1 tmp2 tmp3 < exp_data.dat || tmp2=missing\" >> exp-mob.sh");
    t.line("echo cd ../.. >> exp-mob.sh");
    t.line({"echo \"echo $i \\$tmp2 >> mob-", c.letter, ".dat\" >> exp-mob.sh"});
    t.lines({"cd ..", "done"});
  }
  t.line({"cd ", m, " || exit 1"});
  // exp-mob.sh must run from inside the mename folder, because its cd lines are relative to it.
  t.line("sh exp-mob.sh || exit 1");
  for (const Carrier& c : carriers) {
    t.line({"echo \"", c.folder, "[cm^2/Vs]:\""});
    t.line({"cat mob-", c.letter, ".dat"});
  }
  t.line("cd ..");
  t.close();
}

void write_drift_setup_tscan(const std::string& path, const SetupSettings& s) {
  transport::GeneratedText t(path);
  t.line("#!/bin/bash");
  // The temperatures are dereferenced only after refusal has returned an empty reason; otherwise
  // the script carries just the refusal text.
  const std::string why = refusal(
      {{"start_temp", s.startt}, {"end_temp", s.endt}, {"delta_temp", s.deltat}}, "delta_temp");
  if (!why.empty()) {
    write_refusal(t, why);
    t.close();
    return;
  }
  const std::string scan = std::string(transport::value(s.mename).text) + "-temp";
  const auto carriers = chosen(s);
  const std::string a = "  ";
  const std::string b = "  \t  ";
  const std::string c_ = "\t  ";
  t.lines({"startT=1", "endT=1", "deltaT=1"});
  t.line({"echo \"Start Temp is: ", *s.startt, "\""});
  t.line({"startT=", *s.startt});
  t.line({"echo \"End   Temp is: ", *s.endt, "\""});
  t.line({"endT=", *s.endt});
  t.line({"echo \"delta Temp is: ", *s.deltat, "\""});
  t.line({"deltaT=", *s.deltat});
  // The whole scan folder is removed first, so its exp-mob.sh and results always come from this
  // run.
  t.line({"if [ -d ./", scan, " ];then"});
  t.line({"rm -rf ", scan});
  t.line("fi");
  t.line({"mkdir -p ", scan});
  for (std::size_t k = 0; k < carriers.size(); ++k) {
    const Carrier& c = carriers[k];
    const std::string here = scan + "/" + c.folder;
    const bool electron = c.letter == "e";
    const std::string vfiles = "V" + c.orbital + "*";
    const std::string modes = "NM-" + c.letter + ".dat";
    t.line({"mkdir -p ./", here});
    for (const char* f : {"config.txt", "SYS.dat", "SSYS.dat", "energy.dat"}) {
      t.line({"cp -f ", f, " ./", here});
      // energy.dat is copied twice for the electron.
      if (electron && std::string(f) == "energy.dat") t.line({"cp -f ", f, " ./", here});
    }
    t.line({"cp -f ", vfiles, " ./", here});
    t.line({"cp -f ", modes, " ./", here});
    t.line({"cp -f ./scr/me.pbs ./", here});
    for (const char* d : kDirections) t.line({"cp -f ", d, ".inp ./", here});
    t.line({"cd ", here, " || exit 1"});
    t.line({"echo \"", c.word, ":\""});
    // With start 300, end 320 and delta 10, the loop visits 300, 310 and 320; ii is reset to the
    // start for each carrier.
    t.lines({"ii=$startT", "until [ $ii -gt $endT ]", "do"});
    t.line({a, "mkdir -p $ii "});
    for (const char* f : {"config.txt", "SYS.dat", "SSYS.dat", "energy.dat"}) {
      t.line({a, "cp -f ", f, " ./$ii"});
      if (electron && std::string(f) == "energy.dat") t.line({a, "cp -f ", f, " ./$ii"});
    }
    t.line({a, "cp -f ", vfiles, " ./$ii"});
    t.line({a, "cp -f ", modes, " ./$ii"});
    t.line({a, "cp -f me.pbs ./$ii"});
    for (const char* d : kDirections) t.line({a, "cp -f ", d, ".inp ./$ii"});
    t.line({a, "cd $ii || exit 1"});
    t.line({a, "echo $ii"});
    // temp.inp holds the temperature with a K suffix, for example "310 K".
    t.line({a, "echo $ii \"K\" >> temp.inp"});
    t.line({a, "echo \"", c.letter, "\" >> charge.inp"});
    t.line({a, "for i in dir-a dir-b dir-c"});
    t.line({a, "do"});
    t.line({b, "mkdir -p $i"});
    for (const std::string& f :
         {std::string("config.txt"), std::string("SYS.dat"), std::string("SSYS.dat"),
          std::string("energy.dat"), vfiles, modes, std::string("temp.inp"),
          std::string("charge.inp"), std::string("me.pbs")}) {
      t.line({b, "cp -f ", f, " $i"});
    }
    t.line({b, "cp -f $i.inp ./$i/direction.inp"});
    t.line({b, "echo '", c.letter, "' >> ./$i/charge.inp"});
    t.line({b, "cd $i || exit 1"});
    // From here the working directory is <scan>/<folder>/<ii>/<direction>, so the marker path four
    // levels up lands in the project folder.
    t.line({b, "ct-drift-setup-tscan.exe || exit 1"});
    // $frun names a marker such as running.e.310.dir-b.me.pbs; while it exists in the project
    // folder, that job has been submitted and has not finished.
    t.line({a, "frun=\"../../../../running.", c.letter, ".${ii}.${i}.me.pbs\""});
    t.line({a, "touch $frun"});
    // $frun is expanded as it is appended, so the job removes its own marker when me.pbs reaches
    // this last line.
    t.line({a, "echo \"rm -rf $frun\" >> me.pbs"});
    // A submission that fails removes the marker at once and reports the folder, and the scan
    // carries on.
    t.line({c_, "qsub me.pbs || { rm -f $frun; echo \"***** Submission of me.pbs in ", c.folder,
            "/$ii/$i failed *****\"; }"});
    t.line({b, "cd .."});
    t.line({a, "done"});
    for (const char* f :
         {"config.txt", "SYS.dat", "SSYS.dat", "energy.dat", "V*", "NM*", "charge.inp", "dir-a.inp",
          "dir-b.inp", "dir-c.inp", "temp.inp", "me.pbs"}) {
      t.line({a, "rm -f ", f});
    }
    t.line({a, "cd .."});
    t.line({a, "ii=`expr $ii + $deltaT`"});
    t.line("done");
    for (const char* f : {"config.txt", "SYS.dat", "SSYS.dat", "energy.dat", "V*", "NM*", "me.pbs",
                          "dir-a.inp", "dir-b.inp", "dir-c.inp"}) {
      t.line({"rm -f ", f});
    }
    // An electron block with a carrier after it climbs two levels to the project folder, where the
    // next block's paths start. Any other block climbs one level and leaves the script in the scan
    // folder, where the exp-mob.sh lines below are written.
    const bool hole_follows = electron && k + 1 < carriers.size();
    t.line(hole_follows ? "cd ../.." : "cd ..");
  }
  for (const Carrier& c : carriers) {
    const std::string table = "mob-" + c.letter + ".dat";
    t.lines({"for i in dir-a dir-b dir-c", "do"});
    t.line({a, "echo \"echo $i >> ", table, "\" >> exp-mob.sh"});
    t.line({a, "ii=$startT"});
    t.line({a, "until [ $ii -gt $endT ]"});
    t.line({a, "do"});
    // Each temperature folder contributes a row "<ii> $tmp2" under its direction's heading; the cd
    // ../../.. returns to the scan folder.
    t.line({b, "echo \"cd ", c.folder, "/$ii/$i || exit 1\" >> exp-mob.sh"});
    t.line({b, "echo \"read tmp1 tmp2 tmp3 < exp_data.dat || tmp2=missing\" >> exp-mob.sh"});
    t.line({b, "echo \"cd ../../..\" >> exp-mob.sh"});
    t.line({b, "echo \"echo $ii \\$tmp2 >> ", table, "\" >> exp-mob.sh"});
    t.line({c_, "ii=`expr $ii + $deltaT`"});
    t.line({a, "done"});
    t.line("done");
    t.line({"echo \"echo ", c.folder, "\\[cm\\^2\\/Vs\\]\\:\" >> exp-mob.sh"});
    t.line({"echo \"cat ", table, "\" >> exp-mob.sh"});
  }
  t.line("cd ..");
  t.close();
}

void write_me_pbs(const std::string& path, const SetupSettings& s) {
  transport::GeneratedText t(path);
  // The job asks for s.ppn processors and exports the submitting environment right after the queue
  // line.
  write_job_header(t, s, s.ppn, EchoForm::BeforeVariable, ExportLine::AfterQueue);
  // A failed ct-prune skips the solver; the marker line appended after
  // these lines is reached either way.
  t.line({"ct-prune.exe ", transport::value(s.integral_threshold), " &&"});
  t.line("ct-drift-solve.exe");
  t.close();
}

}  // namespace

void write_master_equation_scripts(const std::string& dir, const SetupSettings& s,
                                   std::ostream& out) {
  write_drift_setup(in_dir(dir, "ct-drift-setup.sh"), s);
  announce(out, "ct-drift-setup.sh");
  write_drift_setup_tscan(in_dir(dir, "ct-drift-setup-tscan.sh"), s);
  announce(out, "ct-drift-setup-tscan.sh");
  write_me_pbs(in_dir(dir, "me.pbs"), s);
  announce(out, "me.pbs");
}

void write_drift_mobility(const std::string& dir, const SetupSettings& s) {
  transport::GeneratedText t(in_dir(dir, "drift_mobility.sh"));
  t.line("#!/bin/sh");
  t.line({"cd ", transport::value(s.mename), "-temp || exit 1"});
  // The tables are rebuilt, not appended to, when the step runs again.
  t.line("rm -f mob-e.dat mob-h.dat");
  t.line("sh exp-mob.sh || exit 1");
  t.close();
}

}  // namespace quask::ct_setup
