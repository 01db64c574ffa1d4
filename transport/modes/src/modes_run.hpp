// ct-modes: the normal-mode table of one carrier from a vibcouple coupling
// file; the arguments are the coupling file and the table file.
#pragma once

namespace quask::modes {

int run_modes(int argc, char** argv);

}  // namespace quask::modes
