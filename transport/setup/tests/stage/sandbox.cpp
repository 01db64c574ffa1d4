#include "sandbox.hpp"


#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace quask::ct_setup::testing {

namespace fs = std::filesystem;
namespace ts = quask::test_support;

namespace {

// The stand-ins, each a small shell program. They check that the inputs
// the real program would read are there, and leave outputs that show what
// they were given.
const std::map<std::string, std::string>& stand_ins() {
  static const std::map<std::string, std::string> s = {
      // A job starts in the user's home folder, as under a batch system,
      // and finds its folder in $PBS_O_WORKDIR / $SGE_O_WORKDIR.
      {"qsub",
       "echo \"$PWD $1\" >> \"$QSUB_LOG\"\n"
       "dir=\"$PWD\"\n"
       "job=\"$PWD/$1\"\n"
       "case \"$QSUB_MODE\" in\n"
       "  fail) echo \"qsub: cannot submit $1\" >&2; exit 1 ;;\n"
       "  background) (sleep 0.3; cd \"$QSUB_HOME\" && PBS_O_WORKDIR=\"$dir\" SGE_O_WORKDIR=\"$dir\""
       " bash \"$job\") > stdout.txt 2> stderr.txt & ;;\n"
       "  *) (cd \"$QSUB_HOME\" && PBS_O_WORKDIR=\"$dir\" SGE_O_WORKDIR=\"$dir\" bash \"$job\")"
       " > stdout.txt 2> stderr.txt ;;\n"
       "esac\n"},
      {"g09",
       "[ -f \"$1\" ] || { echo \"g09: no $1\" >&2; exit 1; }\n"
       "b=${1%.com}\n"
       "echo \"Gaussian stand-in log of $1\" > \"$b.log\"\n"
       "echo \" Normal termination of Gaussian stand-in.\" >> \"$b.log\"\n"
       "chk=`sed -n 's/^%chk=//p' \"$1\"`\n"
       "[ -n \"$chk\" ] && echo \"checkpoint of $1\" > \"$chk\"\n"
       "exit 0\n"},
      {"formchk",
       "[ -f \"$1\" ] || { echo \"formchk: no $1\" >&2; exit 1; }\n"
       "echo \"formatted $1\" > \"${1%.chk}.fchk\"\n"},
      {"ct-coupling.exe",
       "read a\nread b\n"
       "for f in mol1.log mol2.log 2mol.log; do [ -f $f ] || { echo \"no $f\" >&2; exit 1; }; "
       "done\n"
       "echo \"$(basename \"$(dirname \"$PWD\")\")/$(basename \"$PWD\") $a $b meV\"\n"},
      {"ct-modes.exe",
       "[ -f \"$1\" ] || { echo \"ct-modes: no $1\" >&2; exit 1; }\n"
       "echo \"modes of $1\" > \"$2\"\n"},
      {"ct-tiling.exe",
       "[ -f config.txt ] && [ -f SYS.dat ] || exit 1\n"
       "echo supercell > SSYS.dat\n"},
      {"ct-jumpfreq.exe",
       "[ -f config.txt ] && [ -f SYS.dat ] || exit 1\n"
       "for f in V[LH]*.dat; do [ -f \"$f\" ] && echo \"rates from $f\" > \"W${f#V}\"; done\n"
       "exit 0\n"},
      {"ct-jumpfreq-tscan.exe",
       "[ -f config.txt ] && [ -f SYS.dat ] && [ -f temp.inp ] || exit 1\n"
       "for f in V[LH]*.dat; do [ -f \"$f\" ] && echo \"rates at $(cat temp.inp) from $f\" >"
       " \"W${f#V}\"; done\n"
       "exit 0\n"},
      {"ct-prune.exe",
       "[ -n \"$1\" ] && [ -f charge.inp ] || { echo \"ct-prune: no threshold or charge\" >&2;"
       " exit 1; }\n"
       "echo \"$1\" > prune.arg\n"},
      {"ct-walk.exe",
       "for f in config.txt SYS.dat SSYS.dat charge.inp SIMU.inp; do [ -f $f ] || exit 1; done\n"
       "read first count < SIMU.inp\n"
       "i=0\n"
       "while [ $i -lt $count ]; do n=`expr $first + $i`; echo walk > `printf track%04d.dat $n`;"
       " i=`expr $i + 1`; done\n"},
      {"ct-walk-tscan.exe",
       "for f in config.txt SYS.dat SSYS.dat charge.inp SIMU.inp temp.inp; do [ -f $f ] || exit 1;"
       " done\n"
       "read first count < SIMU.inp\n"
       "i=0\n"
       "while [ $i -lt $count ]; do n=`expr $first + $i`; echo walk > `printf track%04d.dat $n`;"
       " i=`expr $i + 1`; done\n"},
      {"ct-axismob.exe",
       "[ -f SIMU.dat ] && [ -f charge.inp ] || exit 1\n"
       "n=`ls track | wc -l`\n"
       "for d in a b c; do echo \"mob-$d $n.5 0.1\" > mob-$d.dat; done\n"},
      {"ct-axismob-tscan.exe",
       "[ -f SIMU.dat ] && [ -f charge.inp ] && [ -f temp.inp ] || exit 1\n"
       "n=`ls track | wc -l`\n"
       "for d in a b c; do echo \"mob-$d $n.5 0.1\" > mob-$d.dat; done\n"},
      {"ct-msdmob.exe",
       "[ -f SIMU.dat ] || exit 1\n"
       "echo \"mob `ls track | wc -l`.25 0.2\" > mob.dat\n"},
      {"ct-msdmob-tscan.exe",
       "[ -f SIMU.dat ] && [ -f temp.inp ] || exit 1\n"
       "echo \"mob `ls track | wc -l`.25 0.2\" > mob.dat\n"},
      {"ct-anglemob.exe",
       "[ -f delta.inp ] && [ -f charge.inp ] || exit 1\n"
       "echo \"step `cat delta.inp`\" > mob-direction-all.dat\n"},
      {"ct-drift-setup.exe",
       "for f in config.txt SYS.dat SSYS.dat energy.dat direction.inp charge.inp; do"
       " [ -f $f ] || exit 1; done\n"
       "echo parameters > common.txt\n"},
      {"ct-drift-setup-tscan.exe",
       "for f in config.txt SYS.dat SSYS.dat energy.dat direction.inp charge.inp temp.inp; do"
       " [ -f $f ] || exit 1; done\n"
       "echo parameters > common.txt\n"},
      {"ct-drift-solve.exe",
       "[ -f common.txt ] || exit 1\n"
       "echo \"mu= 0.`basename \"$PWD\" | tr -d 'dir-' | tr abc 123` cm^{2}/Vs\" > exp_data.dat\n"
       "echo solved\n"},
  };
  // This is a function-local static, built on the first call and shared by every Sandbox after it.
  // Each key becomes a file name in tools/bin.
  return s;
}

void write_stand_in(const std::string& path, const std::string& body) {
  ts::write_program(path, "#!/bin/sh\n" + body);
}

}  // namespace

Sandbox::Sandbox(std::string shell, const std::string& project_name)
    : top_("quask-stage"), shell_(std::move(shell)) {
  // The project sits several folders down, so a script that climbs out with too many "../" writes
  // into folders that outside() sees.
  project_ = top_.path() + "/home/user/studies/crystal/" + project_name;
  bin_ = top_.path() + "/tools/bin";
  root_ = top_.path() + "/quask";
  log_ = top_.path() + "/log";
  for (const std::string& d : {project_, bin_, root_ + "/bin", log_}) fs::create_directories(d);
  for (const auto& [name, body] : stand_ins()) write_stand_in(bin_ + "/" + name, body);
  write_stand_in(root_ + "/bin/vibcouple.exe",
                "[ -f \"$1\" ] || exit 1\n"
                "for f in `sed -n 's/.*ffreq([12]) *= *\"\\(.*\\)\"/\\1/p' \"$1\"`; do"
                " [ -f \"$f\" ] || { echo \"vibcouple: no $f\" >&2; exit 1; }; done\n"
                "if [ -f re-mol1-anion.log ]; then e=\"100.0 200.0\"; else e=\"300.0 400.0\"; fi\n"
                "echo \" Total reorganization energy (cm-1):  $e\" > vibcouple.dint.dat\n");
  ts::write_text(root_ + "/bin/.environment", "\n");
  // "sh" inside the scripts is the shell under test.
  const std::string sh_path = "/usr/bin/" + shell_;
  // Prefers /usr/bin/<shell> and falls back to /bin/<shell> without checking that it exists.
  // create_symlink throws if tools/bin/sh already exists.
  fs::create_symlink(fs::exists(sh_path) ? sh_path : "/bin/" + shell_, bin_ + "/sh");
}

void Sandbox::stand_in(const std::string& program, const std::string& body, bool in_root) const {
  // in_root picks $QUASK_ROOT/bin; otherwise the stub goes to tools/bin, which comes first on the
  // scripts' PATH.
  write_stand_in((in_root ? root_ + "/bin/" : bin_ + "/") + program, body);
}

void Sandbox::write(const std::string& rel, const std::string& text) const {
  // Missing parent folders are created first, so rel may name a file several new folders deep.
  fs::create_directories(fs::path(path(rel)).parent_path());
  ts::write_text(path(rel), text);
}

std::string Sandbox::read(const std::string& rel) const { return ts::read_text(path(rel)); }

bool Sandbox::exists(const std::string& rel) const { return ts::exists(path(rel)); }

ScriptRun Sandbox::run(const std::string& script, const std::vector<std::string>& args,
                       const std::string& dir, int timeout_seconds) {
  std::vector<std::string> argv = {shell_, script};
  argv.insert(argv.end(), args.begin(), args.end());
  ts::RunOptions options;
  // The script path is handed to the shell unchanged, so with a nonempty dir it is resolved from
  // that folder, not from the project root.
  options.dir = dir.empty() ? project_ : path(dir);
  options.timeout_seconds = timeout_seconds;
  // QSUB_MODE is read from qsub_ at the time run is called, so set_qsub affects only later runs.
  // QSUB_HOME is home/user, the folder that qsub's jobs start in.
  options.env = {{"PATH", bin_ + ":/usr/bin:/bin"},
                 {"QUASK_ROOT", root_},
                 {"QSUB_LOG", log_ + "/qsub.log"},
                 {"QSUB_HOME", top_.path() + "/home/user"},
                 {"QSUB_MODE", qsub_ == Qsub::Fail         ? "fail"
                               : qsub_ == Qsub::Background ? "background"
                                                           : "run"}};
  ScriptRun r;
  const std::string out = log_ + "/run.out";
  r.status = ts::run_to_file(argv, out, options);
  r.out = ts::read_text(out);
  return r;
}

ScriptRun Sandbox::check_syntax(const std::string& script) {
  ScriptRun r;
  const std::string out = log_ + "/syntax.out";
  // -n makes the shell parse the script without running any of it. The path is absolute, so no
  // working folder is needed.
  r.status = ts::run_to_file({shell_, "-n", path(script)}, out, {});
  r.out = ts::read_text(out);
  return r;
}

std::vector<std::string> Sandbox::markers() const {
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(project_)) {
    const std::string name = e.path().filename().string();
    // rfind at position 0 is a prefix test: only top-level names that begin with "running." count,
    // and files in subfolders do not.
    if (name.rfind("running.", 0) == 0) found.push_back(name);
  }
  std::sort(found.begin(), found.end());
  return found;
}

bool Sandbox::wait_markers(int seconds) const {
  // Polls every 50 ms. With no marker it returns true at once, and it fails only when markers are
  // still there after the deadline.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!markers().empty()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

std::vector<std::string> Sandbox::submitted() const {
  std::vector<std::string> jobs;
  const std::string log = log_ + "/qsub.log";
  // No log means qsub was never called in this sandbox, so the list is empty.
  if (!ts::exists(log)) return jobs;
  for (std::string line : ts::read_lines(log)) {
    // Each log line is "$PWD job". The project prefix and its slash are stripped, so
    // ".../project/01/01 01-01.pbs" becomes "01/01 01-01.pbs"; lines from folders outside the
    // project keep the full path.
    if (line.rfind(project_, 0) == 0) line = line.substr(project_.size());
    if (!line.empty() && line[0] == '/') line = line.substr(1);
    jobs.push_back(line);
  }
  return jobs;
}

std::map<std::string, std::string> Sandbox::outside() const {
  std::map<std::string, std::string> seen;
  for (auto it = fs::recursive_directory_iterator(top_.path());
       it != fs::recursive_directory_iterator(); ++it) {
    const std::string p = it->path().string();
    // The project and log folders are skipped along with everything under them, because
    // disable_recursion_pending stops the iterator from descending into them.
    if (p == project_ || p == log_) {
      it.disable_recursion_pending();
      continue;
    }
    // Regular files map to their bytes and every other entry maps to "<folder>", so a changed, new
    // or removed file makes two snapshots differ.
    seen[p] = it->is_regular_file() ? ts::read_text(p) : std::string("<folder>");
  }
  return seen;
}

std::vector<std::string> Sandbox::list(const std::string& rel) const {
  std::vector<std::string> names;
  // An empty rel lists the project root itself. The names are sorted so that tests can compare
  // whole lists.
  for (const auto& e : fs::directory_iterator(rel.empty() ? project_ : path(rel))) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace quask::ct_setup::testing
