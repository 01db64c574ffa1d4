/*
 * Runs the steps that the switches select. task first walks program_steps, where each row pairs a
 * switch, held as a member pointer into keys, with its message, launch type, program and end-line
 * name. It then checks the remaining switches in a fixed order: the preparation step, then the
 * script steps. A program step checks that its program can be executed, builds the command with
 * get_cmd, echoes and starts it, and lets finish_job turn a non-zero status into Fatal. A script
 * step runs stage scripts from scr/ through sh, then waits until no running.* marker is left.
 */
#include "task.hpp"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <thread>

#include <unistd.h>

#include "quask/errors.hpp"
#include "quask/file.hpp"
#include "quask/strings.hpp"

namespace quask::driver {

namespace {

// Stage scripts and job templates that ct-setup writes into the project
// root and the preparation step files into scr/.
const char* const shlist[] = {
    "exp-inf.sh",         "exp-mob.sh",          "exp-re.sh",          "h.sh",
    "l.sh",               "ct-msdmob.sh",        "ct-axismob.sh",      "mb-r2ntn.sh",
    "mc-track.sh",        "prepare.sh",          "re-qsub.sh",         "drovan.pbs",
    "t-qsub.sh",          "ct-msdmob-tscan.sh",  "ct-axismob-tscan.sh", "mc-prepare-temp.sh",
    "mc-track-temp.sh",   "drovan-temp.pbs",     "ct-drift-setup.sh",  "ct-drift-setup-tscan.sh",
    "me.pbs",             "rw-mobility.sh",      "drift_mobility.sh",  "wait_para.sh",
    "left_node.sh"};

const char* const re_files[] = {"re-mol1-neutral.com", "re-mol1-neutral.pbs",
                                "re-mol1-cation.com",  "re-mol1-cation.pbs",
                                "re-mol1-anion.com",   "re-mol1-anion.pbs"};

const char* const re_ef_files[] = {"re-ef-neutral.com", "re-ef-neutral.pbs",
                                   "re-ef-anion.com",   "re-ef-anion.pbs",
                                   "re-ef-cation.com",  "re-ef-cation.pbs"};

const char* const direction_files[] = {"dir-a.inp", "dir-b.inp", "dir-c.inp"};

// The program steps, in the order they run: switch, message, command
// type, program and the name of the calculation in the end line.
struct program_row {
  // Read as k.*flag, so one loop serves every row without a branch per step.
  int keys::*flag;
  const char* message;
  // "para" rows go through the launcher with the node file; "serial" rows start the program
  // directly.
  const char* cmd_type;
  const char* cmd_name;
  // The name used in the "Normal terminated" and "Error terminated" lines. It can differ from the
  // message, as "spec_sum" and "spec_sums" do.
  const char* fmod;
};

// Rows run in this order whatever the order of lines in the control file. A do_transport line
// written first still runs last.
const program_row program_steps[] = {
    {&keys::do_vibcouple, "Do vibcouple calculation", "serial", "vibcouple.exe", "vibcouple"},
    {&keys::do_spec_tvcf_ft, "Do spec_ft calculation", "para", "optkern-mpi.exe", "spec_ft"},
    {&keys::do_spec_tvcf_spec, "Do spec_spec calculation", "serial", "optshape.exe", "spec_spec"},
    {&keys::do_ic_tvcf_ft, "Do ic_ft calculation", "para", "nradkern-mpi.exe", "ic_ft"},
    {&keys::do_ic_tvcf_spec, "Do ic_spec calculation", "serial", "nradshape.exe", "ic_spec"},
    {&keys::do_isc_tvcf_ft, "Do isc_ft calculation", "para", "tripkern-mpi.exe", "isc_ft"},
    {&keys::do_isc_tvcf_spec, "Do isc_spec calculation", "serial", "tripshape.exe", "isc_spec"},
    {&keys::do_spec_sums, "Do spec_sum calculation", "para", "fcprog-mpi.exe", "spec_sums"},
    {&keys::do_transport, "Do transport calculation", "serial", "transport.exe", "transport"},
};

// A stage script must be a file (or a link to one) before it is started.
void require_script(const std::string& script) {
  std::error_code err;
  if (!std::filesystem::is_regular_file(script, err)) {
    throw Fatal("  Error: the stage script " + script + " does not exist, stop!", 1);
  }
}

// The parallel sum-over-states program is not part of the suite; its
// serial counterpart is.
constexpr std::string_view kSumsParallel = "fcprog-mpi.exe";
constexpr std::string_view kSumsSerial = "fcprog.exe";

// The path must be both a regular file (links are followed) and executable. A folder, or a file
// without execute bits, fails.
bool runnable(const std::string& path) {
  std::error_code err;
  return std::filesystem::is_regular_file(path, err) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

// Checked before the command starts, so a missing program never starts the launcher and no later
// step runs.
void require_program(const pub& s, std::string_view cmd_name) {
  const std::string bin = trim(s.bin);
  const std::string program = bin + trim(cmd_name);
  if (runnable(program)) return;
  std::string line = "  Error: the program " + program + " is not installed or cannot be run";
  const std::string serial = bin + std::string(kSumsSerial);
  // The hint about the serial program is added only for fcprog-mpi.exe, and only when fcprog.exe
  // can itself be run. Otherwise the line just names the program.
  if (trim(cmd_name) == kSumsParallel && runnable(serial)) {
    line += "; the serial " + std::string(kSumsSerial) + " is installed and can be run by hand: " +
            serial + " " + trim(s.finp);
  }
  throw Fatal(line + ", stop!", 1);
}

namespace {

void say(std::string_view text) { std::cout << "  " << text << '\n'; }

// Echoes the command, flushes everything written so far and runs it.
int echo_and_run(const command& cmd) {
  // Flushing before the child starts puts the echoed line ahead of the child's own output on the
  // shared stream.
  std::cout << "    " << trim(cmd.text) << '\n' << std::flush;
  return run_process(cmd.argv);
}

void program_step(const pub& s, std::string_view message, std::string_view cmd_type,
                  std::string_view cmd_name, std::string_view fmod) {
  say(message);
  require_program(s, cmd_name);
  // The program gets cmd.argv as separate words, so blanks or semicolons in file names stay inside
  // one argument.
  const int info = echo_and_run(get_cmd(s, cmd_type, cmd_name));
  finish_job(fmod, info, std::cout);
}

// A script step: every script must be present before the first one runs;
// one wait for the batch jobs after the last.
void script_step(std::string_view message,
                 const std::vector<std::pair<std::string, std::vector<std::string>>>& scripts) {
  say(message);
  // Every script is checked first, so one missing script means none of the step's scripts run.
  for (const auto& [name, args] : scripts) require_script("scr/" + name);
  // A script's exit status is not read; a failing script does not end the run.
  for (const auto& [name, args] : scripts) usescr("scr", name, args);
  // There is a single wait after the last script, so the scripts of one step run back to back
  // without waiting for each other's markers.
  wait_running();
}

void prepare_step(const pub& s) {
  say("Do Prepare calculation");
  // The exit statuses of the two preparation programs are not examined.
  echo_and_run(get_cmd(s, "serial", "ct-pairs.exe"));
  echo_and_run(get_cmd(s, "serial", "ct-setup.exe"));
  std::cout.flush();

  // As the tests show, a file that ct-setup did not write does not stop this step. A missing
  // direction file leaves an empty copy in RE-EF.
  file::mkdir("RE");
  for (const char* f : re_files) file::mv(f, "RE");
  file::mkdir("RE-EF");
  for (const char* f : re_ef_files) file::mv(f, "RE-EF");
  // The direction files stay in the project root for the master equation.
  for (const char* f : direction_files) file::cp(f, std::string("RE-EF/") + f);
  // prepare.sh runs in the project root before it is moved into scr/ with the other stage scripts.
  file::sh("prepare.sh");
  file::mkdir("scr");
  for (const char* f : shlist) file::mv(f, "scr");
}

}  // namespace

// For example, with bin "/i/bin/" and finp "q.inp", a "para" step gives "/m/bin/mpirun
// -machinefile nodefile /i/bin/optkern-mpi.exe q.inp". text and argv carry the same words, and
// text is only echoed.
command get_cmd(const pub& s, std::string_view cmd_type, std::string_view cmd_name) {
  command c;
  const std::string program = trim(s.bin) + trim(cmd_name);
  const std::string finp = trim(s.finp);
  c.text = program + " " + finp;
  c.argv = {program, finp};
  if (trim(cmd_type) == "para") {
    const std::string mpirun = trim(s.mpirun);
    const std::string fnod = trim(s.fnod);
    c.text = mpirun + " -machinefile " + fnod + " " + c.text;
    c.argv.insert(c.argv.begin(), {mpirun, "-machinefile", fnod});
  }
  return c;
}

// Flushing before the throw keeps the output written so far ahead of the error line.
void finish_job(std::string_view fmod, int info, std::ostream& iout) {
  if (info != 0) {
    iout.flush();
    throw Fatal("  Error terminated for " + trim(fmod) + " calculation!", 1);
  }
  iout << "  Normal terminated for " << trim(fmod) << " calculation!\n\n";
}

void usescr(std::string_view dir, std::string_view sh_file,
            const std::vector<std::string>& args) {
  const std::string script = trim(dir) + "/" + trim(sh_file);
  require_script(script);
  std::cout.flush();
  file::sh(script, args);
}

void wait_running() {
  // Only names that begin with "running." count; the tests show that a folder running.dir and a
  // file not_running.txt do not hold the wait. There is no time limit, so a marker that stays
  // keeps the driver waiting.
  while (file::nfile_dir("running.") > 0) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
}

void task(const pub& s, const keys& k) {
  // The node file name and the installation root are passed to the submitting scripts as
  // arguments.
  const std::string nodes = trim(s.fnod);
  const std::string root = trim(s.quask_root);

  for (const program_row& r : program_steps) {
    // Only the exact value 1 runs a step; values such as 2 or -1 are passed over.
    if (k.*r.flag == 1) program_step(s, r.message, r.cmd_type, r.cmd_name, r.fmod);
  }
  // Preparation runs only after every program step.
  if (k.do_prepare_calculation == 1) prepare_step(s);

  if (k.do_submit_transfer_integral_calculation == 1)
    script_step("Do Submit transfer integral calculation", {{"t-qsub.sh", {nodes, root}}});
  if (k.do_submit_reorganization_energy_re_calculation == 1)
    script_step("Do Submit reorganization energy RE calculation",
                {{"re-qsub.sh", {nodes, root}}});
  if (k.do_collect_transfer_integrals == 1)
    script_step("Do Collect transfer integrals", {{"exp-inf.sh", {}}});
  if (k.do_analyze_reorganization_energy_vibcouple == 1)
    script_step("Do Analyze reorganization energy vibcouple", {{"exp-re.sh", {root}}});
  if (k.do_run_monte_carlo_simulation == 1)
    script_step("Do Run Monte Carlo simulation", {{"mc-track.sh", {nodes, root}}});
  if (k.do_calculate_random_walk_mobilities == 1)
    script_step("Do Calculate Random Walk mobilities",
                {{"ct-axismob.sh", {}}, {"ct-msdmob.sh", {}}, {"exp-mob.sh", {}}});
  if (k.do_run_mc_simulation_temperature_dependence == 1)
    script_step("Do Run MC simulation Temperature Dependence", {{"mc-prepare-temp.sh", {}}});
  if (k.do_calculate_rw_mobilities_td == 1)
    script_step("Do Calculate RW mobilities TD", {{"rw-mobility.sh", {}}});
  if (k.do_calculate_drift_mobility_using_master_equation == 1)
    script_step("Do Calculate drift mobility using Master Equation", {{"ct-drift-setup.sh", {}}});
  if (k.do_run_master_equation_simulation_td == 1)
    script_step("Do Run Master Equation simulation TD", {{"ct-drift-setup-tscan.sh", {}}});
  if (k.do_calculate_drift_mobilities_me_td == 1)
    script_step("Do Calculate drift mobilities ME TD", {{"drift_mobility.sh", {}}});
  std::cout.flush();
}

}  // namespace quask::driver
