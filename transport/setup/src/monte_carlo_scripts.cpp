/*
 * Generates three bash scripts that build and submit the kinetic Monte Carlo walk jobs:
 * mc-track.sh for one run folder, mc-prepare-temp.sh for a temperature scan, and mc-track-temp.sh,
 * which mc-prepare-temp.sh copies into each temperature folder and the scan's generated
 * mc-track.sh runs there. Each writer opens a GeneratedText, emits shell lines and closes it.
 * mc-track.sh and mc-prepare-temp.sh hold refusal text instead of steps when required settings are
 * missing. The walk scripts share one pattern: a template folder simu is filled with inputs, split
 * into numbered job folders each holding its SIMU.inp slice, and copied per carrier. Every job
 * folder is then submitted with qsub beside a running marker file that the job removes when it
 * ends.
 */
#include "monte_carlo_scripts.hpp"

#include "quask/transport/generated_text.hpp"
#include "stage_text.hpp"

namespace quask::ct_setup {
namespace {

// Walk jobs per carrier: node_number x processors_per_node.
long long job_count(const SetupSettings& s) {
  return static_cast<long long>(*s.nnode) * static_cast<long long>(s.ppn);
}

// Shell fallback after a failed qsub: it deletes the marker touched just before, so a job that was
// never queued leaves no running marker, and it names the job folder $ii in the message.
std::string submit_failed(const std::string& job) {
  return "{ rm -f $frun; echo \"***** Submission of " + job +
         " in job folder $ii failed *****\"; }";
}

void write_mc_track(const std::string& path, const SetupSettings& s) {
  transport::GeneratedText t(path);
  t.line("#!/bin/bash");
  // Without node_number or simulations_per_core the script is still written and announced, but it
  // holds only the refusal text and none of the steps.
  const std::string why = refusal({{"node_number", s.nnode}, {"simulations_per_core", s.psimu}});
  if (!why.empty()) {
    write_refusal(t, why);
    t.close();
    return;
  }
  const auto carriers = chosen(s);
  const transport::Piece mc = transport::value(s.mcname);
  // The first program that fails ends the step, before the walks get the
  // rate files of an earlier run.
  t.lines({"ct-tiling.exe || exit 1", "ct-jumpfreq.exe || exit 1"});
  // nnode in the script counts job folders, not nodes: 2 nodes of 16 processors give 32 job
  // folders per carrier.
  t.line({"nnode=", job_count(s)});
  t.line({"psimu=", *s.psimu});
  t.lines({"echo \"Monte Carlo simulation is ready.\"", "echo \"Number of Nodes: $nnode\"",
           "echo \"Number of Simulations per Node: $psimu\""});
  // The Monte Carlo folder is rebuilt from scratch because SIMU.inp in each job folder is appended
  // to with >>, so a leftover folder would stack the slices of earlier runs.
  t.line({"if [ -d ", mc, " ];then"});
  t.line({"rm -rf ", mc});
  t.line("fi");
  t.line({"mkdir -p ", mc});
  for (const char* sub : {"simu", "elec", "hole"}) {
    t.line({"if [ -d ", mc, "/", sub, " ];then"});
    t.line({"rm -rf ", mc, "/", sub});
    t.line("fi");
  }
  for (const char* sub : {"simu", "elec", "hole"}) t.line({"mkdir -p ", mc, "/", sub});
  // This copy in the Monte Carlo folder is the config.txt copied into elec and hole after the
  // template is split.
  t.line({"  cp -f config.txt ./", mc});
  for (const char* f : {"config.txt", "SYS.dat", "SSYS.dat", "energy.dat"}) {
    t.line({"  cp -f ", f, " ./", mc, "/simu"});
  }
  for (const Carrier& c : carriers) {
    t.line({"  cp -f V", c.orbital, "* ./", mc, "/simu"});
    t.line({"  cp -f W", c.orbital, "* ./", mc, "/simu"});
  }
  t.line({"  cp -f ./scr/drovan.pbs ./", mc, "/simu"});
  t.line({"cd ", mc, "/simu || exit 1"});
  t.lines({"echo 'Folder simu created'", "ii=1", "until [ $ii -gt $nnode ]", "do", "  mkdir -p $ii",
           "  cp config.txt $ii", "  cp SYS.dat $ii", "  cp SSYS.dat $ii", "  cp energy.dat $ii"});
  for (const Carrier& c : carriers) {
    t.line({"  cp -f V", c.orbital, "* $ii"});
    t.line({"  cp -f W", c.orbital, "* $ii"});
  }
  // simu0 = (ii - 1) x psimu + 1 is the first simulation of job ii; with psimu=5, job 3 gets "11
  // 5", simulations 11 to 15, so the slices tile 1 to nnode x psimu, the range SIMU.dat records.
  t.lines({"  cp drovan.pbs $ii", "  cd $ii || exit 1", "  simu0=`expr $ii - 1`",
           "  simu0=`expr $simu0 \\* $psimu`", "  simu0=`expr $simu0 + 1`",
           "  echo $simu0 $psimu >> SIMU.inp", "  cd ..", "  ii=`expr $ii + 1`", "done",
           "ii=`expr $nnode \\* $psimu`", "echo 1 $ii > SIMU.dat", "echo $nnode $psimu > mpi.dat",
           "echo $simu0 $psimu >> SIMU.inp", "  rm -f config.txt", "  rm -f SYS.dat",
           "  rm -f SSYS.dat", "  rm -f energy.dat"});
  for (const Carrier& c : carriers) {
    t.line({"  rm -f V", c.orbital, "*"});
    t.line({"  rm -f W", c.orbital, "*"});
  }
  // The template folder goes only after both carrier folders got it.
  t.lines({"  rm -f drovan.pbs", "cd ..", "cp -rf ./simu/* ./elec || exit 1",
           "cp -rf ./simu/* ./hole || exit 1", "cp -f ./config.txt ./elec",
           "cp -f ./config.txt ./hole", "rm -rf ./simu"});
  // Both elec and hole received the job folders above, but only the chosen carriers' folders are
  // entered and submitted.
  for (const Carrier& c : carriers) {
    t.line({"cd ", c.folder, " || exit 1"});
    // charge.inp holds the carrier letter, once in the carrier folder and again in every job
    // folder.
    t.line({"  echo \"", c.letter, "\" > charge.inp"});
    t.lines({"ii=1", "until [ $ii -gt $nnode ]", "do", "  cd $ii || exit 1"});
    t.line({"  echo \"", c.letter, "\" > charge.inp"});
    // The marker sits three levels up, in the folder that ran mc-track.sh (job, carrier, Monte
    // Carlo folder); its name carries the carrier letter and job number, and the rm line appended
    // to drovan.pbs makes the job delete it when it ends.
    t.line({"  frun=\"../../../running.", c.letter, ".${ii}.drovan.pbs\""});
    t.lines({"  touch $frun", "  echo \"rm -rf $frun\" >> drovan.pbs"});
    t.line({"  qsub drovan.pbs || ", submit_failed("drovan.pbs")});
    t.lines({"  cd ..", "  ii=`expr $ii + 1`", "done", "cd .."});
  }
  t.line("cd ..");
  t.close();
}

// The lines of exp-mob-temp.sh that mc-prepare-temp.sh writes for one
// carrier: per direction and per temperature a read of that temperature's
// mobility file and a table line ("missing" when the file cannot be read).
void write_scan_table(transport::GeneratedText& t, const Carrier& c) {
  const std::string table = "mob-" + c.letter + ".dat";
  const std::string append = " >> exp-mob-temp.sh";
  // When a mobility file cannot be read, av becomes missing and err empty, and the table line for
  // that temperature is still written; tmp, av and err start at 1 from the lines written before
  // the tables.
  const std::string missing = " || { av=missing; err=; }";
  t.line({"\techo \"echo > ", table, "\"", append});
  t.lines({"for i in -a -b -c", "do"});
  t.line({"\techo \"echo mobility\\(\"$i\"\\) >> ", table, "\"", append});
  t.line({"\techo \"echo temp average error cm^2/Vs >> ", table, "\"", append});
  // Temperatures run from startT to endT inclusive in steps of deltaT: 100, 50, 200 give 100, 150
  // and 200, and an endT of 220 still stops at 200.
  t.lines({"\tii=$startT", "\tuntil [ $ii -gt $endT ]", "\tdo"});
  // $ii and $i stand outside the inner quotes, so they expand when mc-prepare-temp.sh runs and
  // bake each temperature and direction into exp-mob-temp.sh.
  t.line({"\t\techo \"read tmp av err < ./\"$ii\"/", c.folder, "/mob\"$i\".dat", missing, "\"",
          append});
  // The escaped $av and $err reach exp-mob-temp.sh unexpanded and take the values of the preceding
  // read only when that script runs.
  t.line({"\t\techo \"echo $ii \\$av \\$err >> ", table, "\"", append});
  t.line("\t\tii=`expr $ii + $deltaT`");
  t.line("\tdone");
  t.line({"\techo \"echo >> ", table, "\"", append});
  t.line("done");
  t.line({"  echo \"echo mobility\\(-averaged\\) >> ", table, "\"", append});
  t.line({"  echo \"echo temp average error cm^2/Vs >> ", table, "\"", append});
  t.lines({"ii=$startT", "until [ $ii -gt $endT ]", "do"});
  t.line({"  echo \"read tmp av err < ./\"$ii\"/", c.folder, "/mob.dat", missing, "\"", append});
  t.line({"  echo \"echo $ii \\$av \\$err >> ", table, "\"", append});
  t.lines({"  ii=`expr $ii + $deltaT`", "done"});
}

void write_mc_prepare_temp(const std::string& path, const SetupSettings& s) {
  transport::GeneratedText t(path);
  t.line("#!/bin/bash");
  const std::string why = refusal({{"node_number", s.nnode},
                                   {"simulations_per_core", s.psimu},
                                   {"start_temp", s.startt},
                                   {"end_temp", s.endt},
                                   {"delta_temp", s.deltat}},
                                  "delta_temp");
  if (!why.empty()) {
    write_refusal(t, why);
    t.close();
    return;
  }
  const auto carriers = chosen(s);
  // The scan folder is the Monte Carlo folder name with -temp appended, so a name run gives
  // run-temp.
  const std::string scan = std::string(transport::value(s.mcname).text) + "-temp";
  // Only the tiling runs here; the jump-frequency program runs inside each temperature folder,
  // after that folder's temp.inp and mpi.dat are written.
  t.line("ct-tiling.exe || exit 1");
  t.line({"nnode=", job_count(s)});
  t.line({"psimu=", *s.psimu});
  t.line({"startT=", *s.startt});
  t.line({"deltaT=", *s.deltat});
  t.line({"endT=", *s.endt});
  t.lines({"echo \"Number of Nodes: $nnode\"", "echo \"Number of Simulations per Node: $psimu\"",
           "echo \"Start Temp is: $startT\"", "echo \"End   Temp is: $endT\"",
           "echo \"delta Temp is: $deltaT\""});
  // The scan folder must start empty: the aggregators mc-FGR.sh, mc-track.sh, ct-axismob.sh,
  // ct-msdmob.sh and exp-mob-temp.sh are all built with >>, and a leftover folder would repeat
  // earlier temperatures.
  t.line({"if [ -d ./", scan, " ];then"});
  t.line({"rm -rf  ./", scan});
  t.line("fi");
  t.line({"mkdir -p ", scan});
  t.line({"cp -f config.txt  ./", scan});
  t.line({"cp -f SYS.dat     ./", scan});
  t.line({"cp -f SSYS.dat    ./", scan});
  t.line({"cp -f energy.dat  ./", scan});
  for (const Carrier& c : carriers) {
    t.line({"cp -f V", c.orbital, "*      ./", scan});
    t.line({"cp -f NM-", c.letter, ".dat ./", scan});
  }
  t.line({"cp -f ./scr/drovan-temp.pbs      ./", scan});
  t.line({"cp -f ./scr/mc-track-temp.sh     ./", scan});
  t.line({"cp -f ./scr/ct-axismob-tscan.sh ./", scan});
  t.line({"cp -f ./scr/ct-msdmob-tscan.sh   ./", scan});
  t.line({"cd ", scan, " || exit 1"});
  // temp.inp holds "<temperature> K", the line mc-track-temp.sh finds with grep K for its marker
  // names.
  t.lines(
      {"chmod +x *.sh", "ii=$startT", "until [ $ii -gt $endT ]", "do", "  mkdir -p $ii ",
       "  cp -f config.txt ./$ii", "  cp -f SYS.dat ./$ii", "  cp -f SSYS.dat ./$ii",
       "  cp -f energy.dat ./$ii", "  cp -f V* ./$ii", "  cp -f NM* ./$ii",
       "  cp -f drovan-temp.pbs ./$ii", "  cp -f mc-track-temp.sh ./$ii",
       "  cp -f ct-axismob-tscan.sh ./$ii", "  cp -f ct-msdmob-tscan.sh ./$ii",
       "  chmod +x ./$ii/*.sh", "  cd $ii || exit 1", "  echo $ii", "  echo $ii \"K\" >> temp.inp",
       "  echo $nnode $psimu > mpi.dat", "  ct-jumpfreq-tscan.exe || exit 1", "  cd ..",
       // The aggregators stop at a temperature folder they cannot enter
       // and at the first temperature whose step fails.
       "  echo \"cd\" $ii \"|| exit 1\" >> mc-FGR.sh",
       "  echo \"sh mc-FGR-temp.sh || exit 1\" >> mc-FGR.sh", "  echo \"cd ..\" >> mc-FGR.sh ",
       "  echo \"cd\" $ii \"|| exit 1\" >> mc-track.sh",
       "  echo \"sh mc-track-temp.sh || exit 1\" >> mc-track.sh ",
       "  echo \"cd ..\" >> mc-track.sh", "  echo \"cd\" $ii \"|| exit 1\" >> ct-axismob.sh",
       "  echo \"echo temp=\" $ii >> ct-axismob.sh",
       "  echo \"sh ct-axismob-tscan.sh || exit 1\" >> ct-axismob.sh",
       "  echo \"cd ..\" >> ct-axismob.sh ", "  echo \"cd\" $ii \"|| exit 1\" >> ct-msdmob.sh",
       "  echo \"echo temp=\" $ii >> ct-msdmob.sh",
       "  echo \"sh ct-msdmob-tscan.sh || exit 1\" >> ct-msdmob.sh",
       "  echo \"cd ..\" >> ct-msdmob.sh",
       "  ii=`expr $ii + $deltaT`", "done", "echo \"tmp=1\" >> exp-mob-temp.sh",
       "echo \"av=1\" >> exp-mob-temp.sh", "echo \"err=1\" >> exp-mob-temp.sh"});
  // Tables are written only for the chosen carriers, each reading its own carrier folder under
  // every temperature.
  for (const Carrier& c : carriers) write_scan_table(t, c);
  t.lines({"rm -f config.txt", "rm -f SYS.dat", "rm -f SSYS.dat", "rm -f energy.dat", "rm -f V*",
           "rm -f W*", "rm -f NM*", "rm -f drovan-temp.pbs", "rm -f mc-track-temp.sh",
           "rm -f ct-axismob-tscan.sh", "rm -f ct-msdmob-tscan.sh", "cd .."});
  // After returning to the working folder, the script re-enters the scan folder and runs the
  // mc-track.sh built above, which visits every temperature folder and runs mc-track-temp.sh
  // there.
  t.line({"cd ./", scan, " || exit 1"});
  t.line("sh mc-track.sh || exit 1");
  t.close();
}

void write_mc_track_temp(const std::string& path, const SetupSettings& s) {
  transport::GeneratedText t(path);
  const auto carriers = chosen(s);
  t.line("#!/bin/bash");
  // This line is the script's only source of the $nnode and $psimu that the job-folder loop below
  // uses; mc-prepare-temp.sh writes them to mpi.dat in every temperature folder.
  t.line(kReadMpiDat);
  // Rerunning in a temperature folder removes its earlier template and carrier folders, so
  // SIMU.inp appends start fresh.
  for (const char* sub : {"simu", "elec", "hole"}) {
    t.line({"if [ -d ./", sub, " ];then"});
    t.line({"rm -rf ", sub});
    t.line("fi");
  }
  t.lines({"mkdir -p simu", "cp -f config.txt ./simu", "cp -f SYS.dat ./simu",
           "cp -f SSYS.dat ./simu", "cp -f energy.dat ./simu"});
  for (const Carrier& c : carriers) {
    t.line({"cp -f V", c.orbital, "* ./simu"});
    t.line({"cp -f W", c.orbital, "* ./simu"});
  }
  t.lines({"cp -f drovan-temp.pbs ./simu",
           "cp -f temp.inp ./simu",
           "cd simu || exit 1",
           "ii=1",
           "until [ $ii -gt $nnode ]",
           "do",
           "  mkdir -p $ii",
           "  cp config.txt $ii",
           "  cp SYS.dat $ii",
           "  cp SSYS.dat $ii",
           "  cp energy.dat $ii",
           "  cp -f V* $ii",
           "  cp -f W* $ii",
           "  cp -f drovan-temp.pbs $ii",
           "  cp -f temp.inp $ii",
           "  cd $ii || exit 1",
           "  simu0=`expr $ii - 1`",
           "  simu0=`expr $simu0 \\* $psimu`",
           "  simu0=`expr $simu0 + 1`",
           "  echo $simu0 $psimu >> SIMU.inp",
           "  cd ..",
           "  ii=`expr $ii + 1` ",
           "done ",
           "ii=`expr $nnode \\* $psimu`",
           "echo 1 $ii > SIMU.dat",
           "echo $simu0 $psimu >> SIMU.inp ",
           "  rm -f config.txt",
           "  rm -f SYS.dat",
           "  rm -f SSYS.dat",
           "  rm -f energy.dat",
           "  rm -f V*",
           "  rm -f W*",
           "  rm -f drovan-temp.pbs",
           "cd .."});
  // The inputs of the temperature folder are removed below only after
  // every chosen carrier folder holds its copy of the job folders.
  for (const Carrier& c : carriers) {
    // Unlike mc-track.sh, only the chosen carriers get a folder here.
    t.line({"mkdir -p ", c.folder});
    t.line({"cp -rf ./simu/* ./", c.folder, " || exit 1"});
    t.line({"cp -f ./config.txt ./", c.folder});
  }
  t.lines({"rm -rf ./simu", "rm -f config.txt ", "rm -f SYS.dat", "rm -f SSYS.dat",
           "rm -f energy.dat", "rm -f V*  ", "rm -f W*", "rm -f drovan-temp.pbs"});
  for (const Carrier& c : carriers) {
    t.line({"cd ", c.folder, " || exit 1"});
    t.line({"  echo '", c.letter, "' > charge.inp"});
    t.lines({"ii=1", "until [ $ii -gt $nnode ]", "do", "  cd $ii || exit 1"});
    t.line({"  echo '", c.letter, "' > charge.inp"});
    t.line("  temp=`grep K temp.inp | awk '{print $1}'`");
    // The marker sits four levels up (job, carrier, temperature, scan folder), and its name
    // carries the temperature from temp.inp, so jobs of different temperatures never share a
    // marker.
    t.line({"  frun=\"../../../../running.", c.letter, ".$temp.${ii}.drovan-temp.pbs\""});
    t.lines({"  touch $frun", "  echo \"rm -rf $frun\" >> drovan-temp.pbs"});
    t.line({"  qsub drovan-temp.pbs || ", submit_failed("drovan-temp.pbs")});
    t.lines({"  cd ..", "  ii=`expr $ii + 1`", "done", "cd .. "});
  }
  t.line("cd .. ");
  t.close();
}

}  // namespace

void write_monte_carlo_scripts(const std::string& dir, const SetupSettings& s, std::ostream& out,
                               std::ostream& err) {
  if (s.nnode && s.psimu) {
    // Walks per carrier are node_number x processors_per_node x simulations_per_core: 4, 16 and
    // 200 give 12800, above 9999, so the warning is printed, but the scripts are still written.
    const long long walks = job_count(s) * static_cast<long long>(*s.psimu);
    if (walks > 9999) {
      err << " ***** Warning: node_number x processors_per_node x simulations_per_core = " << walks
          << " walks per carrier; the four-digit track names allow 9999 *****\n";
    }
  }
  // Each check runs only when its settings are present; a missing setting is reported by the
  // refusal inside the script instead.
  if (s.deltat && *s.deltat < 1) {
    err << " ***** Warning: delta_temp is below 1; the temperature-scan scripts will not run"
           " *****\n";
  }
  // Each script is announced right after it is written and closed, in this order.
  write_mc_prepare_temp(in_dir(dir, "mc-prepare-temp.sh"), s);
  announce(out, "mc-prepare-temp.sh");
  write_mc_track(in_dir(dir, "mc-track.sh"), s);
  announce(out, "mc-track.sh");
  write_mc_track_temp(in_dir(dir, "mc-track-temp.sh"), s);
  announce(out, "mc-track-temp.sh");
}

}  // namespace quask::ct_setup
