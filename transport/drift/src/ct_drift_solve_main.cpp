// ct-drift-solve: master-equation drift mobility of one carrier.
#include "quask/errors.hpp"
#include "solve_run.hpp"

int main() { return quask::run_program([] { return quask::drift::run_solve(); }); }
