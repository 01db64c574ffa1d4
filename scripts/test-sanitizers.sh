#!/usr/bin/env bash
# The test suite on an AddressSanitizer + UndefinedBehaviorSanitizer build
# (./build-asan, or the folder in QUASK_ASAN_BUILD): any memory error, leak
# or undefined behaviour fails the test that meets it. The programs the
# tests start (MPI ones included) inherit the settings below. Arguments go
# to ctest (e.g. -R Mpi).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QUASK_ASAN_BUILD:-build-asan}
# -O1 with line tables only (-g1): the reports still name file and line,
# and the build takes about a third less time than -O2 with full debug
# information.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUASK_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DQUASK_BUILD_TESTS=ON
cmake --build "$build"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
# MPI_Init loads the machine topology through hwloc. With hwloc's plugins
# installed (MPICH's recommended packages) its PCI plugin is loaded, keeps
# a few allocations and is unloaded again, so the leak report cannot name
# the library and no suppression matches it. The PCI devices play no part
# in these runs: the component is left out, and every leak report keeps
# its full strength.
export HWLOC_COMPONENTS=-pci
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 900 "$@"
