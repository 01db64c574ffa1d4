#!/usr/bin/env bash
# The main job: sets up the machine, builds QUASK, installs it into
# ./install and runs the bundled photophysics example through the driver
# under the MPICH launcher, in examples/photophysics/run/.
#
#   bash scripts/run-example.sh
#
# Apart from the packages of scripts/setup.sh nothing is written outside
# the checkout: the build goes to ./build, the installation to ./install,
# temporary files to ./build/tmp and the results to examples/photophysics/run.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
example=$top/examples/photophysics
run=$example/run
prefix=$top/install

bash scripts/build-install.sh
mkdir -p "$top/build/tmp"
export TMPDIR=$top/build/tmp

# The MPICH launcher. Debian's mpirun is MPICH's when MPICH is the chosen
# alternative; otherwise a launcher folder inside the build starts
# mpirun.mpich.
mpi_root=/usr
launcher_info=$(/usr/bin/mpirun --version 2>&1 || true)
if ! grep -qi -e hydra -e mpich <<< "$launcher_info"; then
  mpich_launcher=$(command -v mpirun.mpich || true)
  if [ -z "$mpich_launcher" ]; then
    echo "run-example: no MPICH launcher found (mpirun.mpich); run scripts/setup.sh" >&2
    exit 1
  fi
  mpi_root=$top/build/mpich
  mkdir -p "$mpi_root/bin"
  printf '#!/bin/sh\nexec %s "$@"\n' "$mpich_launcher" > "$mpi_root/bin/mpirun"
  chmod +x "$mpi_root/bin/mpirun"
fi

export QUASK_ROOT=$prefix
export QUASK_MPI_ROOT=$mpi_root
export PATH=$prefix/bin:$PATH
np=$(nproc)

# A fresh copy of the example folder.
rm -rf "$run"
mkdir -p "$run"
cp "$example/quask.inp" "$example/coupling.dat" "$example/dipole.dat" "$example/nacme.dat" "$run/"

echo
echo "run-example: quask -input quask.inp -np $np   (in $run)"
if ! (cd "$run" && quask -input quask.inp -np "$np"); then
  echo "run-example: quask ended with an error (see the messages above)" >&2
  exit 1
fi

rel=${run#"$top"/}
echo
echo "Results in $rel:"
echo "  absorption and emission spectra:   $rel/spec.tvcf.spec.dat"
echo "  the same scaled to a peak of 1:    $rel/spec.tvcf.spec.scaled.dat"
echo "  radiative rates (log):             $rel/spec.tvcf.log"
echo "  ISC and reverse-ISC rate spectra:  $rel/isc.tvcf.spec.dat"
echo "  ISC rates (log):                   $rel/isc.tvcf.log"
echo "  IC correlation function:           $rel/ic.tvcf.ft.dat"
echo
echo "Rate lines:"
grep -h "radiative rate" "$run/spec.tvcf.log" 2>/dev/null | sed 's/^/  /' || true
grep -h "Intersystem crossing Ead is" "$run/isc.tvcf.log" 2>/dev/null | sed 's/^/  /' || true
