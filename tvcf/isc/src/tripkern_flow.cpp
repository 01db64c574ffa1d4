// Steps of the ISC correlation programs, shared by tripkern and
// tripkern-mpi.
#include "tripkern_flow.hpp"

#include "quask/errors.hpp"
#include "quask/file.hpp"
#include "quask/section_reader.hpp"
#include "quask/strings.hpp"
#include "quask/tvcf/getdpl.hpp"
#include "quask/tvcf/isc/settings.hpp"

namespace quask::tvcf::isc {

namespace {
constexpr const char* kConvert = ".input.convert";

// Settings that make no run: rejected before the log is started, so that a
// refused run leaves no half-written log behind.
void check_tripkern_settings(const inputfile& in, const std::string& control) {
  check_correlation_settings(in, control);
  if (in.dushin && (in.ntype < 1 || in.ntype > 4)) {
    throw Fatal(" ntype = " + std::to_string(in.ntype) +
                " is not a Duschinsky convention: use 1, 2, 3 or 4 with dushin, stop!");
  }
}
}  // namespace

void read_tripkern_input(const std::string& control, inputfile& in, dushindata& r,
                         std::ofstream& log) {
  isc::init(in);
  const fortran::KeyTable table = isc_tvcf_keys(in);
  readinput(control, kConvert, "&isc_tvcf", "/",
            [&](const std::string& fnew, const std::string& fconvert) {
              read_input_table(fnew, fconvert, table);
            });
  try {
    check_tripkern_settings(in, control);
  } catch (const Fatal&) {
    // The report is not copied: the log name may be that of an input.
    file_delete(kConvert);
    throw;
  }
  const std::string logfile = trim(in.logfile);
  file_copy(kConvert, logfile);
  file_delete(kConvert);
  isc::prepare_data(in);

  log.open(logfile, std::ios::out | std::ios::app | std::ios::binary);
  if (!log) throw Fatal(" Can not open the log file " + logfile + ", stop!");
  isc::readdushinout(in, r, log);
  if (in.herz) {
    getdpl(in, r);
    use_one_dipole_set(r);
  }
}

void use_one_dipole_set(dushindata& r) {
  r.mua0 = r.mu0;
  r.mua1 = r.mu1;
  r.mua2 = r.mu2;
  r.mub0 = r.mu0;
  r.mub1 = r.mu1;
  r.mub2 = r.mu2;
}

inputfile pass_settings(const inputfile& in, const dushindata& r) {
  inputfile k = in;
  k.sd_type = in.ntype;
  k.samefreq = in.samefreq && r.omegag == r.omegae;
  return k;
}

void run_tripkern(const std::string& control, Distribution& dist) {
  inputfile in;
  dushindata r;
  std::ofstream log;
  const bool root = dist.rank() == 0;
  if (root) read_tripkern_input(control, in, r, log);
  dist.share_model(in, r);
  if (root && in.debug) write_begin_stamp(log);

  ft_data f;
  if (root) f.allocate(in.nt, in.herz);
  int start = 0, end = -1;
  dist.my_block(in.nt, start, end);
  block_data b;
  b.allocate(start, end);
  const inputfile passes = pass_settings(in, r);
  run_block(passes, r, b, dist.node(), dist.rank(), root && in.debug ? &log : nullptr);
  KernelStats stats_emi, stats_abs;
  dist.gather(b, root ? &f : nullptr, stats_emi, stats_abs);
  b = block_data{};

  if (!root) return;
  write_singular_report(log, stats_emi, stats_abs);
  complete_functions(f, r);
  write_isc_ftfile(in.ftfile, f, in.dt);
  if (in.debug) write_end_stamp(log);
  log.close();
}

}  // namespace quask::tvcf::isc
