#!/usr/bin/env bash
# The transport road end to end: quask runs a whole mobility study of a
# small synthetic crystal (two molecules per cell, electrons and holes,
# random walks and the master equation, each also as a two-temperature
# scan) from one control file, with its batch jobs on a one-host Grid Engine
# cluster (or, where Grid Engine cannot run, on the qsub stand-in, with the
# reason printed).
#
#   run_road.sh SOURCE_DIR BUILD_DIR STANDIN_DIR WORK_DIR
#
# The suite is installed into WORK_DIR/prefix, the study runs in
# WORK_DIR/project (kept for inspection). Checks: the mobility tables hold
# numbers for every direction and temperature, every batch job had finished
# before the step after it read its results (the driver waited for every
# marker), and no marker, stray file or process is left behind, in the
# project or in the home folder. Exit status 77 (skipped) when a program of
# the road is not built.
set -uo pipefail

src=${1:?source dir} build=${2:?build dir} standins=${3:?stand-in dir} work=${4:?work dir}
crystal=$src/tests/transport_road/crystal
queue=quaskroad          # queue_name of crystal/config.txt
driver_limit=900         # seconds the whole study may take

say() { echo "road [$SECONDS s]: $*"; }
failures=0
fail() { echo "road: FAIL: $*"; failures=$((failures + 1)); }

programs=(quask ct-pairs ct-setup ct-coupling ct-modes ct-jumpfreq ct-jumpfreq-tscan ct-prune
  ct-tiling ct-walk ct-walk-tscan ct-axismob ct-axismob-tscan ct-msdmob ct-msdmob-tscan
  ct-anglemob ct-drift-setup ct-drift-setup-tscan ct-drift-solve)

# --- the suite, installed as a user installs it -------------------------
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
if ! cmake --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1; then
  cat "$work/install.log"
  fail "the suite does not install"
  exit 1
fi
missing=()
for p in "${programs[@]}"; do
  [ -x "$prefix/bin/$p.exe" ] || missing+=("$p")
done
if ((${#missing[@]})); then
  say "SKIPPED: the road needs programs that are not built in this tree: ${missing[*]}"
  exit 77
fi
# vibcouple is started as $QUASK_ROOT/bin/vibcouple.exe by the collection
# script: its stand-in goes where the real one would be installed.
cp "$standins/vibcouple.exe" "$prefix/bin/vibcouple.exe"

export QUASK_ROOT=$prefix
export QUASK_MPI_ROOT=/usr
export PATH=$prefix/bin:$standins:$PATH

# --- the batch system --------------------------------------------------
started_ge=0
batch=
eval "$(bash "$src/scripts/gridengine.sh" env)"
if pgrep -x sge_qmaster > /dev/null; then
  # A cluster of this machine is already up: add the queue, leave it running.
  if bash "$src/scripts/gridengine.sh" start "$queue" > "$work/gridengine.log" 2>&1; then
    batch=gridengine
    say "Grid Engine was already running on this machine; queue $queue added, daemons left running"
  fi
elif [ "$(id -u)" -ne 0 ]; then
  reason="the test does not run as root, and the one-host cluster's daemons and root jobs need root"
else
  started_ge=1
  if bash "$src/scripts/gridengine.sh" start "$queue" > "$work/gridengine.log" 2>&1; then
    batch=gridengine
  else
    # A half-started cluster (say, a queue master without its execution
    # daemon) is not left behind.
    bash "$src/scripts/gridengine.sh" stop
    started_ge=0
  fi
fi
if [ -z "$batch" ]; then
  reason=${reason:-$(tail -n 3 "$work/gridengine.log" 2>/dev/null | tr '\n' ' ')}
  say "Grid Engine cannot run here: ${reason:-no reason given}"
  say "running the same study with the qsub stand-in (each job in the background)"
  batch=standin
  export PATH=$standins/batch:$PATH
else
  say "batch system: Grid Engine ($(command -v qsub)), queue $queue"
fi

our_jobs() {  # job numbers of the cluster whose folder lies in the work folder
  [ "$batch" = gridengine ] || return 0
  local id
  for id in $(qstat -u '*' 2>/dev/null | awk 'NR > 2 { print $1 }'); do
    qstat -j "$id" 2>/dev/null | grep -q "^cwd: *$work/" && echo "$id"
  done
}

our_processes() {  # processes working in the work folder or run from the prefix
  {
    find /proc -mindepth 2 -maxdepth 2 -name cwd \( -lname "$work" -o -lname "$work/*" \) 2> /dev/null
    find /proc -mindepth 2 -maxdepth 2 -name exe \( -lname "$prefix/*" -o -lname "$standins/*" \) 2> /dev/null
  } | cut -d/ -f3 | grep -v -x -e "$$" -e "$BASHPID" | sort -u
}

cleanup() {
  local ids pids
  cd / || return
  ids=$(our_jobs)
  [ -n "$ids" ] && qdel $ids > /dev/null 2>&1
  pids=$(our_processes)
  [ -n "$pids" ] && kill $pids 2> /dev/null
  if ((started_ge)); then
    bash "$src/scripts/gridengine.sh" stop
    if pgrep -x sge_qmaster > /dev/null || pgrep -x sge_execd > /dev/null; then
      say "FAIL: the Grid Engine daemons did not stop"
      exit 1
    fi
    say "Grid Engine stopped"
  fi
}
trap cleanup EXIT

# --- the study ---------------------------------------------------------
project=$work/project
mkdir -p "$project"
cp "$crystal/config.txt" "$crystal/mol1.mol" "$crystal/mol2.mol" "$crystal/quask.inp" "$project/"
home=${HOME:-/root}
stamp=$work/started
touch "$stamp"
ls -A /root > "$work/root.before" 2> /dev/null
ls -A "$home" > "$work/home.before" 2> /dev/null

say "quask -input quask.inp -np 2   (in $project)"
start=$SECONDS
(cd "$project" && timeout "$driver_limit" quask -input quask.inp -np 2) > "$work/quask.out" 2>&1
status=$?
say "the driver ended with status $status after $((SECONDS - start)) s (output: $work/quask.out)"
if ((status == 124)); then
  fail "the driver was still waiting after $driver_limit s; markers left:"
  find "$project" -maxdepth 1 -name 'running.*' -printf '  %f\n'
  [ "$batch" = gridengine ] && qstat -u '*'
elif ((status != 0)); then
  tail -n 30 "$work/quask.out"
  fail "the driver ended with status $status"
fi

# The steps ran in their order.
steps=("Do Prepare calculation" "Do Submit transfer integral calculation"
  "Do Submit reorganization energy RE calculation" "Do Collect transfer integrals"
  "Do Analyze reorganization energy vibcouple" "Do Run Monte Carlo simulation"
  "Do Calculate Random Walk mobilities" "Do Run MC simulation Temperature Dependence"
  "Do Calculate RW mobilities TD" "Do Calculate drift mobility using Master Equation"
  "Do Run Master Equation simulation TD" "Do Calculate drift mobilities ME TD")
last=0
for s in "${steps[@]}"; do
  line=$(grep -n -x "  $s" "$work/quask.out" | head -n 1 | cut -d: -f1)
  if [ -z "$line" ]; then
    fail "step \"$s\" did not run"
  elif ((line < last)); then
    fail "step \"$s\" ran out of order"
  else
    last=$line
  fi
done

cd "$project" || exit 1
number='[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)([eEdD][-+]?[0-9]+)?'
is_number() { [[ $1 =~ ^$number$ ]]; }

# --- the quantum-chemistry jobs and their collection -------------------
pairs=$(find . -mindepth 2 -maxdepth 2 -path './[0-9][0-9]/[0-9][0-9]' | sort)
npairs=$(echo "$pairs" | grep -c .)
((npairs > 0)) || fail "no pair folder was made"
for carrier in H L; do
  for nn in 01 02; do
    v=V${carrier}$nn.dat
    if [ ! -s "$v" ]; then fail "$v is missing"; continue; fi
    count=$(head -n 1 "$v")
    rows=$(tail -n +2 "$v" | awk -v n="^$number\$" '$1 ~ n && $2 == "meV" && $1 + 0 != 0' | wc -l)
    [ "$rows" = "$count" ] ||
      fail "$v announces $count couplings but holds $rows non-zero values in meV"
    late=$(find "$nn" -name "$carrier.inf" -newer "$v")
    [ -z "$late" ] || fail "pair results written after $v was collected: $late"
  done
done
for state in neutral anion cation; do
  [ -s "RE/re-mol1-$state.fchk" ] || fail "RE/re-mol1-$state.fchk is missing"
done
late=$(find RE -name '*.fchk' -newer vibcouple/lamda.dat 2> /dev/null)
[ -z "$late" ] || fail "reorganization-energy results written after they were analysed: $late"
for c in elec hole; do
  read -r lam lam1 lam2 < <(grep -A 2 "^$c:" vibcouple/lamda.dat | tail -n 1)
  for v in "${lam:-}" "${lam1:-}" "${lam2:-}"; do
    is_number "$v" || fail "vibcouple/lamda.dat has no reorganization energies for $c"
  done
done
for m in NM-e.dat NM-h.dat; do
  [ "$(head -n 1 "$m" 2> /dev/null | awk '{ print $1 }')" -gt 0 ] 2> /dev/null ||
    fail "$m holds no modes"
done

# --- random walks ------------------------------------------------------
walks=$(awk '$1 == "node_number" { n = $2 } $1 == "processors_per_node" { p = $2 }
             $1 == "simulations_per_core" { s = $2 } END { print n * p * s }' config.txt)
temps=$(awk '$1 == "start_temp" { a = $2 } $1 == "end_temp" { b = $2 } $1 == "delta_temp" { d = $2 }
             END { for (t = a; t <= b; t += d) print t }' config.txt)
for c in elec hole; do
  tracks=$(find "MC-marcus/$c" -path "MC-marcus/$c/[0-9]*/track*.dat" | wc -l)
  [ "$tracks" = "$walks" ] || fail "MC-marcus/$c: $tracks walk tracks instead of $walks"
  late=$(find "MC-marcus/$c" -path "MC-marcus/$c/[0-9]*/track*.dat" -newer "MC-marcus/$c/mob-a.dat" 2> /dev/null)
  [ -z "$late" ] || fail "walk tracks written after the mobilities were computed: $late"
  for t in $temps; do
    tracks=$(find "MC-marcus-temp/$t/$c/track" -name 'track*.dat' 2> /dev/null | wc -l)
    [ "$tracks" = "$walks" ] || fail "MC-marcus-temp/$t/$c: $tracks walk tracks gathered instead of $walks"
  done
done

# table_numbers FILE TITLE ROWS WORDS: the ROWS lines after TITLE (and its
# header line when WORDS says so) each hold WORDS numbers.
mc_table() {  # mc_table FILE TITLE FIRST_WORDS
  local file=$1 title=$2 words=$3 row
  row=$(grep -A 2 -x -F "$title" "$file" 2> /dev/null | sed -n 3p)
  check_row "$file" "$title" "$row" "$words"
}
check_row() {
  local file=$1 title=$2 row=$3 words=$4 w n=0
  for w in $row; do
    is_number "$w" || { fail "$file, $title: \"$row\" is not a row of numbers"; return; }
    n=$((n + 1))
  done
  ((n == words)) || fail "$file, $title: \"$row\" does not hold $words numbers"
}
for c in e h; do
  table=MC-marcus/mob-$c.dat
  for d in -a -b -c -averaged; do mc_table "$table" "mobility($d)" 2; done
  table=MC-marcus-temp/mob-$c.dat
  for d in -a -b -c -averaged; do
    for t in $temps; do
      row=$(grep -A 20 -x -F "mobility($d)" "$table" 2> /dev/null | grep -m 1 "^$t ")
      check_row "$table" "mobility($d) at $t K" "$row" 3
    done
  done
done

# --- master equation ---------------------------------------------------
for c in e h; do
  [ $c = e ] && folder=elec || folder=hole
  for d in dir-a dir-b dir-c; do
    row=$(grep -m 1 "^$d " "ME-marcus/mob-$c.dat" 2> /dev/null)
    check_row "ME-marcus/mob-$c.dat" "$d" "${row#"$d "}" 1
    for t in $temps; do
      data=ME-marcus-temp/$folder/$t/$d/exp_data.dat
      mu= value= unit=
      read -r mu value unit 2> /dev/null < "$data"
      [ "${mu:-}" = "mu=" ] && is_number "${value:-}" && [ "${unit:-}" = "cm^{2}/Vs" ] ||
        fail "$data does not begin with the drift mobility"
      [ "$data" -nt "ME-marcus-temp/mob-$c.dat" ] &&
        fail "$data was written after the scan's table was made"
      row=$(grep -A 20 -x "$d" "ME-marcus-temp/mob-$c.dat" 2> /dev/null | grep -m 1 "^$t ")
      check_row "ME-marcus-temp/mob-$c.dat" "$d at $t K" "$row" 2
    done
  done
done

# --- nothing left behind -----------------------------------------------
cd / || exit 1
# The last job removes its marker as its last line; the batch system and
# the job's shell end a moment later.
for ((i = 0; i < 60; i++)); do
  [ -z "$(our_jobs)$(our_processes)" ] && break
  sleep 0.5
done
ids=$(our_jobs)
[ -z "$ids" ] || fail "batch jobs of the study are still queued or running: $ids"
pids=$(our_processes)
if [ -n "$pids" ]; then
  for p in $pids; do
    echo "  $p: $(tr '\0' ' ' < "/proc/$p/cmdline" 2> /dev/null)"
  done
  fail "processes of the study are left"
fi
left=$(find "$project" -name 'running.*')
[ -z "$left" ] || fail "markers left: $left"
stray=$(find "$project" \( -name '*.[eo][0-9]*' -o -name '*.p[eo][0-9]*' -o -name '.tmp*' \
  -o -name quask.err -o -name nohup.out -o -name 'core*' \) -print)
[ -z "$stray" ] || fail "stray files in the project: $stray"
noisy=$(find "$project" -name stderr.txt -size +0)
if [ -n "$noisy" ]; then
  for f in $noisy; do echo "  $f:"; head -n 5 "$f" | sed 's/^/    /'; done
  fail "batch jobs wrote error output"
fi
for dir in /root "$home"; do
  [ -d "$dir" ] || continue
  before=$work/home.before
  [ "$dir" = /root ] && before=$work/root.before
  # (hidden entries are left out: other programs of the machine keep their
  # caches there)
  new=$(ls "$dir" 2> /dev/null | grep -v -x -F -f "$before")
  [ -z "$new" ] || fail "new entries in $dir: $new"
  jobfiles=$(find "$dir" -maxdepth 2 -newer "$stamp" \( -name '*.[eo][0-9]*' -o -name '*.p[eo][0-9]*' \
    -o -name 'stdout.txt' -o -name 'stderr.txt' -o -name 'running.*' \) -print 2> /dev/null)
  [ -z "$jobfiles" ] || fail "job files in $dir: $jobfiles"
done

say "mobilities at 300 K (cm^2/Vs):"
for c in e h; do
  say "  $c, random walk averaged: $(grep -A 2 -x 'mobility(-averaged)' "$project/MC-marcus/mob-$c.dat" | sed -n 3p)"
  say "  $c, master equation:      $(tr '\n' ' ' < "$project/ME-marcus/mob-$c.dat")"
done
if ((failures)); then
  say "$failures check(s) failed (project kept in $project)"
  exit 1
fi
[ "$batch" = gridengine ] && on="Grid Engine" || on="the qsub stand-in"
say "the whole study ran through the driver on $on; all checks passed"
exit 0
