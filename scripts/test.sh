#!/usr/bin/env bash
# Sets up the machine, builds QUASK and runs every test: once on the
# Release build, once more on an AddressSanitizer + UndefinedBehaviorSanitizer
# build in its own folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh tests
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUASK_BUILD_TESTS=ON
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
bash scripts/test-sanitizers.sh
