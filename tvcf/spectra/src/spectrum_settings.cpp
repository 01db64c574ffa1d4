/*
 * Copies spectrum settings from the parsed input into grid and broadening settings, and reads a
 * control file's spectrum section through a temporary conversion file. The output file names are
 * checked against the input files and against each other before that conversion file is copied to
 * the log file, and in both outcomes the temporary file is deleted.
 */
#include "quask/tvcf/spectrum_settings.hpp"

#include "quask/errors.hpp"
#include "quask/file.hpp"
#include "quask/section_reader.hpp"
#include "quask/strings.hpp"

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

// Each output is compared with every non-empty input and with every output before it, so a clash
// between two outputs is reported once, under the later one.
void check_file_names(const std::vector<named_file>& inputs, const std::vector<named_file>& outputs) {
  for (std::size_t k = 0; k < outputs.size(); ++k) {
    const auto& out = outputs[k];
    const std::string name = trim(out.name);
    // A name that is blank after trimming is fatal.
    if (trim_both(name).empty()) throw Fatal(" No file name given for " + out.key + " !");
    for (const auto& in : inputs) {
      const std::string in_name = trim(in.name);
      if (!in_name.empty() && same_file(name, in_name))
        throw Fatal(" " + out.key + " = '" + name + "' names the input file " + in.key +
                    ": writing it would destroy the input; give " + out.key + " another name !");
    }
    for (std::size_t l = 0; l < k; ++l) {
      if (same_file(name, trim(outputs[l].name)))
        throw Fatal(" " + out.key + " = '" + name + "' is also the name of " + outputs[l].key +
                    ": give the two outputs different names !");
    }
  }
}

void read_spectrum_section(const std::string& control, const std::string& marker, fortran::KeyTable& table,
                           const inputfile& in,
                           const std::function<void(file_roles& inputs, file_roles& outputs)>& names) {
  const std::string convert = ".input.convert";
  readinput(control, convert, marker, "/", [&table](const std::string& fnew, const std::string& fconvert) {
    read_input_table(fnew, fconvert, table);
  });
  file_roles inputs, outputs;
  names(inputs, outputs);
  try {
    check_file_names(inputs, outputs);
  } catch (...) {
    file_delete(convert);
    throw;
  }
  // The log copy is made only after every name check has passed.
  file_copy(convert, trim(in.logfile));
  file_delete(convert);
}

}  // namespace quask::tvcf
