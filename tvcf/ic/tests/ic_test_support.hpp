// Helpers of the IC tests: a fresh working directory per test, synthetic
// input files of the IC family (fixed-column coupling file, both layouts
// of the IC coupling file, control sections) and running a program with
// its standard output captured.
#pragma once

#include <string>
#include <vector>

namespace ictest {

// Creates a fresh directory under the system temp folder and makes it the
// working directory; restores the previous one and removes it on exit.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_, old_;
};

void write_text(const std::string& path, const std::string& text);
std::string read_text(const std::string& path);
bool exists(const std::string& path);

// Fixed-column coupling file with the six rigid-body records and n modes:
// frequencies (cm-1) of both states and the dimensionless displacements;
// with a non-empty s (row-major n x n over the vibrations) a
// "Dushin Matrix S" section holding the 3N x 3N matrix (identity on the
// rigid-body block).
void write_fixed_column_file(const std::string& path, const std::vector<double>& freq1,
                             const std::vector<double>& freq2, const std::vector<double>& delta,
                             const std::vector<double>& s = {});

// IC coupling file, new layout: n_local modes listed; `values` are the
// couplings written after the heading (preceded by six rigid-body lines
// when with_rigid).
void write_nac_new(const std::string& path, int n_local, const std::vector<double>& values,
                   bool with_rigid);
// IC coupling file, old layout: one "label value" line per value.
void write_nac_old(const std::string& path, const std::vector<double>& values);

// An "&ic_tvcf" section with the given key lines.
std::string ic_section(const std::vector<std::string>& lines);

// Runs argv with standard output and error appended to `out_file`;
// returns the exit status (128 + signal when killed).
int run(const std::vector<std::string>& argv, const std::string& out_file);

}  // namespace ictest
