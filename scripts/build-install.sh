#!/usr/bin/env bash
# Sets up the machine for the programs, builds them (no tests, no
# benchmarks) into ./build and installs them into ./install (the prefix the
# examples run from). Temporary files of the build go to ./build/tmp. Used
# by the example scripts.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
prefix=$top/install

bash scripts/setup.sh

mkdir -p "$top/build/tmp"
export TMPDIR=$top/build/tmp

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUASK_BUILD_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX="$prefix"
cmake --build build
cmake --install build --prefix "$prefix" > /dev/null
