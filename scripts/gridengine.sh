#!/usr/bin/env bash
# A one-host Grid Engine cluster for the transport tests: the queue master
# and the execution daemon on this machine, known as "localhost", one
# queue with as many slots as cores and the parallel environment "mpich"
# that the generated SGE jobs request.
#
#   scripts/gridengine.sh start QUEUE   configure (idempotent) and start
#   scripts/gridengine.sh stop          stop both daemons
#   scripts/gridengine.sh env           print the variables qsub needs
#
# The Debian packages (gridengine-master, -exec, -client) are installed by
# scripts/setup.sh. Jobs may run as root (min_uid 0): the tests run as root.
# Every job is submitted as with "-V -cwd" (the cell's default request).
set -euo pipefail

export SGE_ROOT=${SGE_ROOT:-/var/lib/gridengine}
export SGE_CELL=${SGE_CELL:-default}
common=$SGE_ROOT/$SGE_CELL/common
sbin=/usr/sbin

die() { echo "gridengine: $*" >&2; exit 1; }

valid_queue() { [[ $1 =~ ^[A-Za-z][A-Za-z0-9_.-]*$ ]]; }

wait_for() {  # wait_for SECONDS COMMAND...: until the command succeeds
  local limit=$1; shift
  local i
  for ((i = 0; i < limit * 4; i++)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.25
  done
  return 1
}

write_conf() {  # write_conf FILE: standard input into FILE
  cat >"$1"
}

configure() {
  local queue=$1 work
  work=$(mktemp -d)
  trap 'rm -rf "$work"' RETURN

  # Every name of this machine resolves to localhost, the one host name the
  # daemons and clients agree on whatever /etc/hosts lists first.
  printf 'localhost %s\n' "$(hostname)" >"$common/host_aliases"
  echo localhost >"$common/act_qmaster"

  if ! pgrep -x sge_qmaster >/dev/null; then
    "$sbin/sge_qmaster"
  fi
  wait_for 30 qconf -sh || die "the queue master did not start"

  # Job shells are no login shells: a login bash reads /etc/profile, which
  # sets PATH anew and so drops the search path the job took with -V.
  qconf -sconf global |
    sed -e 's/^min_uid .*/min_uid                      0/' \
        -e 's/^min_gid .*/min_gid                      0/' \
        -e 's/^login_shells .*/login_shells                 none/' >"$work/global"
  qconf -Mconf "$work/global" >/dev/null 2>&1

  qconf -ssconf |
    sed -e 's/^schedule_interval .*/schedule_interval                 0:0:1/' \
        -e 's/^flush_submit_sec .*/flush_submit_sec                  1/' \
        -e 's/^flush_finish_sec .*/flush_finish_sec                  1/' >"$work/sched"
  qconf -Msconf "$work/sched" >/dev/null 2>&1

  qconf -ss 2>/dev/null | grep -qx localhost || qconf -as localhost >/dev/null 2>&1

  if ! qconf -sel 2>/dev/null | grep -qx localhost; then
    write_conf "$work/exec" <<'CONF'
hostname              localhost
load_scaling          NONE
complex_values        NONE
user_lists            NONE
xuser_lists           NONE
projects              NONE
xprojects             NONE
usage_scaling         NONE
report_variables      NONE
CONF
    qconf -Ae "$work/exec" >/dev/null 2>&1
  fi

  if ! qconf -shgrpl 2>/dev/null | grep -qx '@allhosts'; then
    printf 'group_name @allhosts\nhostlist localhost\n' >"$work/hgrp"
    qconf -Ahgrp "$work/hgrp" >/dev/null 2>&1
  fi

  local slots
  slots=$(nproc)
  write_conf "$work/pe" <<CONF
pe_name            mpich
slots              $slots
user_lists         NONE
xuser_lists        NONE
start_proc_args    NONE
stop_proc_args     NONE
allocation_rule    \$pe_slots
control_slaves     FALSE
job_is_first_task  TRUE
urgency_slots      min
accounting_summary FALSE
qsort_args         NONE
CONF
  if qconf -spl 2>/dev/null | grep -qx mpich; then
    qconf -Mp "$work/pe" >/dev/null 2>&1
  else
    qconf -Ap "$work/pe" >/dev/null 2>&1
  fi

  write_conf "$work/queue" <<CONF
qname                 $queue
hostlist              @allhosts
seq_no                0
load_thresholds       NONE
suspend_thresholds    NONE
nsuspend              1
suspend_interval      00:05:00
priority              0
min_cpu_interval      00:05:00
processors            UNDEFINED
qtype                 BATCH INTERACTIVE
ckpt_list             NONE
pe_list               mpich
rerun                 FALSE
slots                 $slots
tmpdir                /tmp
shell                 /bin/sh
prolog                NONE
epilog                NONE
shell_start_mode      posix_compliant
starter_method        NONE
suspend_method        NONE
resume_method         NONE
terminate_method      NONE
notify                00:00:60
owner_list            NONE
user_lists            NONE
xuser_lists           NONE
subordinate_list      NONE
complex_values        NONE
projects              NONE
xprojects             NONE
calendar              NONE
initial_state         default
s_rt                  INFINITY
h_rt                  INFINITY
s_cpu                 INFINITY
h_cpu                 INFINITY
s_fsize               INFINITY
h_fsize               INFINITY
s_data                INFINITY
h_data                INFINITY
s_stack               INFINITY
h_stack               INFINITY
s_core                INFINITY
h_core                INFINITY
s_rss                 INFINITY
h_rss                 INFINITY
s_vmem                INFINITY
h_vmem                INFINITY
CONF
  if qconf -sql 2>/dev/null | grep -qx "$queue"; then
    qconf -Mq "$work/queue" >/dev/null 2>&1
  else
    qconf -Aq "$work/queue" >/dev/null 2>&1
  fi

  # Jobs take the submitting shell's environment (QUASK_ROOT, the search
  # path with the suite and the quantum-chemistry programs) and start in
  # the folder they were submitted from, so their output files land there.
  printf '%s\n' '-V -cwd' >"$common/sge_request"

  mkdir -p /var/spool/gridengine/execd
  chown sgeadmin /var/spool/gridengine/execd 2>/dev/null || true
  if ! pgrep -x sge_execd >/dev/null; then
    "$sbin/sge_execd"
  fi
  # The queue instance is usable once the execution daemon has reported.
  wait_for 60 sh -c "qstat -f -q '$queue' | grep -q 'lx-amd64' && ! qstat -f -q '$queue' | grep -Eq ' (au|u|E|d)\$'" ||
    die "the execution daemon did not report to the queue master"
}

case ${1:-} in
  start)
    queue=${2:-}
    valid_queue "$queue" || die "usage: gridengine.sh start QUEUE (letters, digits, _ . -)"
    [ -x "$sbin/sge_qmaster" ] || die "Grid Engine is not installed (scripts/setup.sh installs it)"
    configure "$queue"
    echo "gridengine: queue $queue ready on localhost ($(nproc) slots)"
    ;;
  stop)
    qconf -ke all >/dev/null 2>&1 || true
    qconf -km >/dev/null 2>&1 || true
    wait_for 20 sh -c '! pgrep -x sge_qmaster && ! pgrep -x sge_execd' || {
      pkill -x sge_execd || true
      pkill -x sge_qmaster || true
    }
    ;;
  env)
    echo "export SGE_ROOT=$SGE_ROOT SGE_CELL=$SGE_CELL"
    ;;
  *)
    die "usage: gridengine.sh start QUEUE | stop | env"
    ;;
esac
