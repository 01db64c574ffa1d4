// Log lines shared by the spectrum programs: the overlap report and the
// closing block written with debug.
#pragma once

#include <chrono>
#include <ostream>

namespace quask::tvcf {

// "  Spectra overlap integral = I ( Energy^-1 )" and the line with 1/I in
// hartree, cm-1 and eV (F17.8 when I >= 1e-6, ES17.8 otherwise).
void write_overlap_report(std::ostream& log, double overlap_integral);

// Wall clock of a run, started when the program starts.
class run_clock {
 public:
  run_clock() : start_(std::chrono::steady_clock::now()) {}
  double seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

// The end block: a line of 60 "=", " End   Time", 40 "-", the local end
// stamp " End:  yyyy-mm-dd hh:mm:ss.mmm", " Total time : " with the elapsed
// seconds (F12.2) and "s", and 60 "=" again.
void write_end_block(std::ostream& log, const run_clock& clock);

}  // namespace quask::tvcf
