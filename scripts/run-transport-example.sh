#!/usr/bin/env bash
# The transport example: sets up the machine, builds QUASK, installs it
# into ./install and computes the electron and hole mobilities of a small
# synthetic molecular crystal (examples/transport: two molecules per cell)
# by both roads, kinetic Monte Carlo random walks (Einstein relation) and
# the steady-state master equation (drift mobility), in
# examples/transport/run/.
#
#   bash scripts/run-transport-example.sh
#
# The transfer integrals (VL01.dat ... VH02.dat) and the normal-mode tables
# (NM-e.dat, NM-h.dat) are given, as a user has them who computed them
# elsewhere, so no quantum-chemistry program and no batch system is needed:
# the programs run on this machine, the walks and the master-equation runs
# side by side on its cores. In a full study the driver quask runs the same
# programs through the stage scripts that ct-setup writes.
#
# Apart from the packages of scripts/setup.sh nothing is written outside
# the checkout: the build goes to ./build, the installation to ./install,
# temporary files to ./build/tmp and the results to examples/transport/run.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
example=$top/examples/transport
run=$example/run
prefix=$top/install

bash scripts/build-install.sh
mkdir -p "$top/build/tmp"
export TMPDIR=$top/build/tmp

export QUASK_ROOT=$prefix
export PATH=$prefix/bin:$PATH
np=$(nproc)
started=$SECONDS

say() { echo "run-transport-example: $*"; }
die() { say "$*" >&2; exit 1; }

missing=()
for p in ct-setup ct-pairs ct-tiling ct-jumpfreq ct-prune ct-walk ct-axismob ct-msdmob ct-anglemob \
  ct-drift-setup ct-drift-solve; do
  [ -x "$prefix/bin/$p.exe" ] || missing+=("$p")
done
((${#missing[@]} == 0)) || die "these programs are not built in this checkout: ${missing[*]}"
step() { echo; echo "== $* ($((SECONDS - started)) s)"; }

# need FILE...: every file exists and is not empty, or the run stops with
# the log that tells why.
need() {
  local f
  for f in "$@"; do
    [ -s "$f" ] || die "$f was not written (see the .log files in ${PWD#"$top"/})"
  done
}

# setting KEY: the first value of a config.txt line that starts with KEY.
setting() { awk -v k="$1" '$1 == k { v = $2 } END { print v }' config.txt; }

# finished: waits for the oldest running job of run_jobs and reports it.
# Each job is waited for by its process number: a plain "wait -n" misses a
# job that ended before the next one was started (the shell then files its
# status away from the job table) and counts it as failed.
finished() {
  wait "${pids[0]}" || failed=$((failed + 1))
  pids=("${pids[@]:1}")
  done=$((done + 1))
  echo "   $title: $done/$total done ($((SECONDS - started)) s)"
}

# run_jobs TITLE COMMAND FOLDER...: runs COMMAND in every FOLDER, at most
# one per core at a time, and reports each finished job.
run_jobs() {
  local title=$1 command=$2
  shift 2
  local total=$# done=0 failed=0 folder
  local pids=()
  for folder in "$@"; do
    if ((${#pids[@]} >= np)); then
      finished
    fi
    (cd "$folder" && eval "$command") &
    pids+=("$!")
  done
  while ((${#pids[@]} > 0)); do
    finished
  done
  ((failed == 0)) || die "$failed of the $title ended with an error"
}

# A fresh copy of the example.
rm -rf "$run"
mkdir -p "$run"
cp "$example"/config.txt "$example"/mol*.mol "$example"/V[LH]*.dat "$example"/NM-[eh].dat "$run/"
cd "$run"
threshold=$(setting integral_threshold)
ratetype=$(setting ratetype)
maxt=$(setting maxt)
# The rates of each road: the walks hop with ct-jumpfreq's rates of the
# chosen ratetype; the master equation always takes golden-rule rates from
# the mode tables (integrated up to maxt).
case ${ratetype:0:6} in
  marcus) walk_rates="Marcus rates, ratetype marcus" ;;
  quantu) walk_rates="golden-rule rates, ratetype quantu, maxt $maxt a.u." ;;
  *) walk_rates="rates of ratetype $ratetype" ;;
esac
me_rates="golden-rule rates, maxt $maxt a.u."
jobs_per_carrier=$(($(setting node_number) * $(setting processors_per_node)))
walks_per_job=$(setting simulations_per_core)
walks=$((jobs_per_carrier * walks_per_job))
say "the crystal and its couplings are in ${run#"$top"/}; $np cores"

step "1/5 ct-setup and ct-pairs: neighbour pairs of the unit cell"
ct-setup.exe > ct-setup.log 2>&1
ct-pairs.exe > ct-pairs.log 2>&1
need SYS.dat energy.dat dir-a.inp dir-b.inp dir-c.inp
awk '$1 == "MOLECULE" { print "   molecules per cell: " $2 }
     $1 == "NEIGHBOR" { n++; print "   molecule " n ": " $2 " neighbours" }' SYS.dat

step "2/5 ct-tiling and ct-jumpfreq: periodic supercell and the walks' hopping rates ($walk_rates)"
ct-tiling.exe > ct-tiling.log 2>&1
ct-jumpfreq.exe > ct-jumpfreq.log 2>&1
need SSYS.dat WL01.dat WL02.dat WH01.dat WH02.dat
for w in WL01.dat WH01.dat; do
  awk -v f="$w" '{ if ($3 + 0 > max) { max = $3 + 0; v = $1 } }
    END { printf "   %s: fastest hop %.3e 1/s (coupling %s meV)\n", f, max, v }' "$w"
done

step "3/5 ct-prune and ct-walk: $walks random walks per carrier in $jobs_per_carrier jobs ($walk_rates)"
folders=()
for carrier in elec hole; do
  letter=${carrier:0:1}
  [ "$letter" = e ] && kind=L || kind=H
  for ((job = 1; job <= jobs_per_carrier; job++)); do
    f=MC/$carrier/$job
    mkdir -p "$f"
    cp config.txt SYS.dat SSYS.dat energy.dat V$kind*.dat W$kind*.dat "$f/"
    echo "$letter" > "$f/charge.inp"
    echo "$(((job - 1) * walks_per_job + 1)) $walks_per_job" > "$f/SIMU.inp"
    folders+=("$f")
  done
done
run_jobs "walk jobs" "ct-prune.exe $threshold > prune.log 2>&1 && ct-walk.exe > walk.log 2>&1" "${folders[@]}"

step "4/5 ct-axismob, ct-msdmob, ct-anglemob: mobilities from the walks (Einstein relation, bootstrap errors)"
for carrier in elec hole; do
  (
    cd "MC/$carrier"
    mkdir -p track
    cp [0-9]*/track*.dat track/
    cp ../../config.txt .
    echo "1 $walks" > SIMU.dat
    echo "${carrier:0:1}" > charge.inp
    setting delta_angle > delta.inp
    ct-axismob.exe > axismob.log 2>&1
    ct-msdmob.exe > msdmob.log 2>&1
    ct-anglemob.exe > anglemob.log 2>&1
    need mob-a.dat mob-b.dat mob-c.dat mob.dat mob-direction-all.dat
  ) || exit 1
  echo "   $carrier: mob-a.dat mob-b.dat mob-c.dat mob.dat mob-direction-all.dat"
done

step "5/5 ct-drift-setup, ct-prune, ct-drift-solve: master equation per carrier and field direction ($me_rates)"
folders=()
for carrier in elec hole; do
  letter=${carrier:0:1}
  [ "$letter" = e ] && kind=L || kind=H
  for d in dir-a dir-b dir-c; do
    f=ME/$carrier/$d
    mkdir -p "$f"
    cp config.txt SYS.dat SSYS.dat energy.dat V$kind*.dat NM-$letter.dat "$f/"
    cp "$d.inp" "$f/direction.inp"
    echo "$letter" > "$f/charge.inp"
    folders+=("$f")
  done
done
run_jobs "master-equation runs" \
  "ct-drift-setup.exe > drift-setup.log 2>&1 && ct-prune.exe $threshold > prune.log 2>&1 && ct-drift-solve.exe > output.log 2>&1" \
  "${folders[@]}"
for f in "${folders[@]}"; do need "$f/exp_data.dat"; done

# The result tables: each walk mobility with its bootstrap error, the
# master-equation mobility (no statistical error) and how many walk errors
# the two lie apart.
second() { awk 'NR == 1 { print $2 }' "$1"; }
third() { awk 'NR == 1 { print $3 }' "$1"; }
apart() { awk -v w="$1" -v e="$2" -v m="$3" 'BEGIN { if (e > 0) printf "%.1f", (m - w) / e; else print "-" }'; }
echo
echo "Mobilities at $(setting temp) K (cm^2/Vs):"
echo "  random walks:    $walk_rates; error: bootstrap error of the walks"
echo "  master equation: $me_rates; field $(setting efstr) V/m; no statistical error"
printf '  %-9s %-10s %-30s %-22s %s\n' carrier direction "random walk (error)" "master equation" \
  "difference / error"
for carrier in elec hole; do
  [ $carrier = elec ] && name=electron || name=hole
  for x in a b c; do
    w=$(second "MC/$carrier/mob-$x.dat")
    e=$(third "MC/$carrier/mob-$x.dat")
    m=$(second "ME/$carrier/dir-$x/exp_data.dat")
    printf '  %-9s %-10s %-30s %-22s %s\n' "$name" "$x" "$w ($e)" "$m" "$(apart "$w" "$e" "$m")"
  done
  printf '  %-9s %-10s %-30s %-22s %s\n' "$name" averaged \
    "$(second "MC/$carrier/mob.dat") ($(third "MC/$carrier/mob.dat"))" "-" "-"
done
rel=${run#"$top"/}
echo
echo "Results in $rel ($((SECONDS - started)) s):"
echo "  walk mobilities:        $rel/MC/elec, $rel/MC/hole (mob-a.dat ... mob.dat, mob-direction-all.dat)"
echo "  drift mobilities:       $rel/ME/elec/dir-a ... (exp_data.dat, output.log)"
echo "  hopping rates:          $rel/WL01.dat ... $rel/WH02.dat"
