/*
 * Copies run input fields into grid and broadening settings and checks the file names of a
 * spectrum section. No output may be blank, share its name with another output, or name an input
 * file. read_spectrum_section runs that check as the callback of read_section_to_run_log; the
 * caller's names function fills fresh input and output role lists each time.
 */
#include "quask/tvcf/spectrum/spectrum_settings.hpp"

#include "quask/errors.hpp"
#include "quask/strings.hpp"
#include "quask/tvcf/core/run_flow.hpp"

namespace quask::tvcf {

grid_settings grid_settings_of(const inputfile& in) {
  grid_settings g;
  g.nt = in.nt;
  g.nscale = in.nscale;
  g.dt = in.dt;
  g.de = in.de;
  g.emin = in.emin;
  g.emax = in.emax;
  g.ead = in.ead;
  g.fwhm = in.fwhm;
  return g;
}

// fwhm is copied into both settings objects, so the grid and the broadening checks read the same
// width.
broaden_settings broaden_settings_of(const inputfile& in) {
  broaden_settings b;
  b.isgauss = in.isgauss;
  b.broadentype = in.broadentype;
  b.broadenfunc = in.broadenfunc;
  b.gfile = in.gfile;
  b.degauss = in.degauss;
  b.fwhm = in.fwhm;
  return b;
}

void check_file_names(const std::vector<named_file>& inputs, const std::vector<named_file>& outputs) {
  // A blank output is reported before any clash of a later output.
  const auto clash = find_file_clash(inputs, outputs);
  // When find_file_clash reports the clash at output index n, only outputs 0..n are scanned for
  // blanks; for a clash at index 2, outputs 0, 1 and 2 are checked. With no clash, every output is
  // scanned.
  const std::size_t checked = clash ? clash->output + 1 : outputs.size();
  for (std::size_t k = 0; k < checked; ++k) {
    if (trim_both(outputs[k].name).empty()) throw Fatal(" No file name given for " + outputs[k].key + " !");
  }
  if (!clash) return;
  const named_file& out = outputs[clash->output];
  // The name is trimmed for the message only.
  const std::string name = trim(out.name);
  // with_output decides which list clash->other indexes: the outputs when set, the inputs
  // otherwise.
  if (clash->with_output) {
    const std::string& other = outputs[clash->other].key;
    throw Fatal(" " + out.key + " = '" + name + "' is also the name of " + other +
                ": give the two outputs different names !");
  }
  const std::string& input = inputs[clash->other].key;
  throw Fatal(" " + out.key + " = '" + name + "' names the input file " + input +
              ": writing it would destroy the input; give " + out.key + " another name !");
}

void read_spectrum_section(const std::string& control, const std::string& marker, fortran::KeyTable& table,
                           const inputfile& in,
                           const std::function<void(file_roles& inputs, file_roles& outputs)>& names) {
  read_section_to_run_log(control, marker, table, in, [&] {
    file_roles inputs, outputs;
    names(inputs, outputs);
    check_file_names(inputs, outputs);
  });
}

}  // namespace quask::tvcf
