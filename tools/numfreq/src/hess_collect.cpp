// The finite-difference collector.
#include "hess_collect.hpp"

#include <iostream>

#include "collect_input.hpp"
#include "collect_output.hpp"
#include "control.hpp"
#include "point_files.hpp"
#include "quask/errors.hpp"
#include "quask/file.hpp"
#include "quask/run_outputs.hpp"
#include "quask/strings.hpp"

namespace quask::numfreq {

int run_hess_collect(int argc, char** argv) {
  if (argc < 2 || trim_both(argv[1]).empty())
    throw Fatal("Error: no control file given.\nUsage: hess-collect.exe control-file");
  const std::string fcontrol = argv[1];
  // The inputs are the control file, the point list and the inputs and
  // logs of the points; an earlier result goes before any is read.
  std::vector<std::string> inputs = {fcontrol, "files.out"};
  for (const std::string& f : point_files_in(".")) inputs.push_back(f);
  clear_run_outputs({"numfreq-es.out", "vib.xyz", "vibp.xyz"}, inputs);
  CollectSettings s;
  read_control(fcontrol, collect_keys(s));
  const PointList pl = read_point_list("files.out");
  const CollectData c = read_collect_inputs(pl, s.symm);
  const CollectResult r = compute_modes(c, s.disp_a / bohr_angstrom);
  for (const Modes* m : {&r.plain, &r.projected}) {
    if (m->ierr != 0) {
      std::cerr << "Warning: the eigenvalue " << m->ierr << " of the "
                << (m == &r.plain ? "unprojected" : "projected")
                << " mass-weighted Hessian did not converge in 30 QL iterations;"
                << " its frequencies and modes are not reliable.\n";
    }
  }
  write_collect_outputs(c, r);
  return 0;
}

}  // namespace quask::numfreq
