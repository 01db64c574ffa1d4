// Input of the optical correlation programs and their run.
#include "quask/tvcf/optical/optkern.hpp"

#include "quask/tvcf/core/getdpl.hpp"
#include "quask/tvcf/core/readdushin.hpp"

namespace quask::tvcf::optical {

// The steps keep this order: the settings check is handed to the section read as a callback, the
// log opens only after prepare_data, and the coupling file's report goes onto that log.
void read_optkern_input(const std::string& control, inputfile& in, dushindata& r,
                        std::ofstream& log) {
  init(in);
  read_section_to_run_log(control, "&spec_tvcf", spec_tvcf_keys(in), in,
                           [&] { check_correlation_settings(in, control); });
  prepare_data(in);
  open_run_log(in, log);
  readdushinout(in, r, log);
  if (in.herz) getdpl(in, r);
}

void run_optkern(const std::string& control, Distribution& dist) {
  // The second member of the family is left empty here.
  run_correlation(control, dist, CorrelationFamily{read_optkern_input, {}, kOpticalFtTitles});
}

}  // namespace quask::tvcf::optical
