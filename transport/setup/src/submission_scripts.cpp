/*
 * Writes the shell scripts that move each pair's Gaussian inputs into NN/MM folders and submit the
 * pair and reorganization-energy jobs. Each submission first creates a running marker and removes
 * it again if qsub fails.
 */
#include "submission_scripts.hpp"

#include "quask/transport/generated_text.hpp"
#include "stage_text.hpp"

namespace quask::ct_setup {
namespace {

// Submits `job` after creating its marker `marker`; a job that the batch
// system refuses takes its marker away again, so the wait for it ends.
void submit(transport::GeneratedText& t, const std::string& marker, const std::string& job) {
  // The marker exists before qsub runs, so a wait that starts at once already sees it.
  t.line({"touch ", marker});
  t.line({"qsub ", job, " || { rm -f ", marker, "; echo '***** Submission of ", job,
          " failed *****'; }"});
}

}  // namespace

// Example: molecule 1 with neighbour rank 3 moves "01-03-mol1.com" to "01/03/mol1.com", and its
// "01-03-calt.pbs" becomes "01/03/01-03.pbs".
void write_prepare(const std::string& dir, const PairRanks& pairs) {
  transport::GeneratedText t(in_dir(dir, "prepare.sh"));
  t.line("chmod +x *.sh");
  for (std::size_t im = 0; im < pairs.size(); ++im) {
    const std::string nn = two_digits(im + 1);
    t.line({"mkdir -p ", nn});
    for (std::size_t rank : pairs[im]) {
      const std::string mm = two_digits(rank);
      const std::string pair = nn + "-" + mm;
      const std::string folder = nn + "/" + mm;
      t.line({"mkdir -p ", folder});
      for (const char* f : {"mol1.com", "mol2.com", "2mol.com", "H.inp", "L.inp"}) {
        t.line({"mv ", pair, "-", f, " ", folder, "/", f});
      }
      t.line({"mv ", pair, "-calt.pbs ", folder, "/", pair, ".pbs"});
    }
  }
  t.close();
}

void write_re_qsub(const std::string& dir, const SetupSettings& s, std::ostream& out) {
  transport::GeneratedText t(in_dir(dir, "re-qsub.sh"));
  // If RE cannot be entered, the script stops instead of submitting from the project root.
  t.line("cd ./RE || exit 1");
  // The neutral job is always submitted; the anion job is added for electrons and the cation job
  // for holes.
  submit(t, "../running.re-mol1-neutral.pbs", "re-mol1-neutral.pbs");
  if (has_electrons(s)) submit(t, "../running.re-mol1-anion.pbs", "re-mol1-anion.pbs");
  if (has_holes(s)) submit(t, "../running.re-mol1-cation.pbs", "re-mol1-cation.pbs");
  t.line("echo 'Jobs for RE calculation are submitted.'");
  t.line("cd ..");
  t.close();
  announce(out, "re-qsub.sh");
}

void write_t_qsub(const std::string& dir, const PairRanks& pairs, std::ostream& out) {
  transport::GeneratedText t(in_dir(dir, "t-qsub.sh"));
  for (std::size_t im = 0; im < pairs.size(); ++im) {
    const std::string nn = two_digits(im + 1);
    // A pair folder that cannot be entered stops the submission: its
    // marker would otherwise land outside the project root.
    t.line({"cd ", nn, " || exit 1"});
    for (std::size_t rank : pairs[im]) {
      const std::string mm = two_digits(rank);
      t.line({"cd ", mm, " || exit 1"});
      // The marker path goes two levels up, so every marker lands in the project root beside the
      // one for re-qsub.
      submit(t, "../../running." + nn + "-" + mm + ".pbs", nn + "-" + mm + ".pbs");
      t.line("cd ..");
    }
    t.line("cd ..");
  }
  t.line("echo 'Jobs for transfer integral calculation are submitted.'");
  t.close();
  announce(out, "t-qsub.sh");
}

}  // namespace quask::ct_setup
