#!/usr/bin/env bash
# Placeholder until the driver exists: set up, build and run the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/test.sh
