#!/usr/bin/env bash
# Installs the Debian packages that building and testing QUASK needs.
# Idempotent: when every package is present it only checks and returns.
set -euo pipefail

packages=(
  cmake ninja-build g++ gfortran make pkg-config
  googletest libgtest-dev
  liblapack-dev libblas-dev libopenblas-serial-dev
  libfftw3-dev
  mpich libmpich-dev
  dash bc
  gridengine-master gridengine-exec gridengine-client
)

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
  # Grid Engine sets up its cell on installation without asking.
  printf '%s\n' \
    'gridengine-common shared/gridengineconfig boolean true' \
    'gridengine-common shared/gridenginecell string default' \
    'gridengine-client shared/gridengineconfig boolean true' \
    'gridengine-master shared/gridengineconfig boolean true' | $SUDO debconf-set-selections
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
