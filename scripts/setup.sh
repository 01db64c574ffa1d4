#!/usr/bin/env bash
# Installs the Debian packages that QUASK needs. Idempotent: when every
# package is present it only checks and returns.
#
#   scripts/setup.sh          what building and running the programs needs
#                             (the example scripts)
#   scripts/setup.sh tests    that, and what the tests need: GoogleTest,
#                             gfortran, dash, bc, hwloc's plugins and Grid
#                             Engine for the transport road (scripts/test.sh)
#
# Packages are installed without their recommended packages, and nothing
# here relies on those being absent: hwloc's plugins, which a plain
# "apt-get install mpich" brings along, are installed for the tests so
# that the MPI tests always run with them.
set -euo pipefail

programs=(
  cmake ninja-build g++ pkg-config
  liblapack-dev libblas-dev libopenblas-serial-dev
  libfftw3-dev
  mpich libmpich-dev
)
tests=(
  googletest libgtest-dev gfortran
  dash bc
  libhwloc-plugins
  gridengine-master gridengine-exec gridengine-client
)

case ${1:-} in
  "") packages=("${programs[@]}") ;;
  tests) packages=("${programs[@]}" "${tests[@]}") ;;
  *)
    echo "usage: setup.sh [tests]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  if [[ " ${missing[*]} " == *" gridengine-"* ]]; then
    # Grid Engine sets up its cell on installation without asking.
    printf '%s\n' \
      'gridengine-common shared/gridengineconfig boolean true' \
      'gridengine-common shared/gridenginecell string default' \
      'gridengine-client shared/gridengineconfig boolean true' \
      'gridengine-master shared/gridengineconfig boolean true' | $SUDO debconf-set-selections
  fi
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
