#!/usr/bin/env bash
# Benchmark of the wait for a locked results table: starts crowds of
# pertcollect collections into one table, with an old and a new build of
# pertcollect in turn (old, new, old, new, ...), and prints for each scenario
# the figures of every run and the median over the pairs of the ratio
# new / old of the scenario's figure.
#
#   wait-process  200 collections at once behind a process lock (F_SETLK) of
#                 another process, let go 5 s after it was taken: CPU seconds
#   wait-ofd      the same behind an open file description lock (F_OFD_SETLK)
#   crowd-2cpu    1000 collections on CPUs 0 and 1 behind a process lock let
#                 go 1 s after the last one was started: how many end 0 (the
#                 others give up after their 10 s)
#   at-once-200   200 collections at once, no other lock: wall seconds
#   at-once-1000  the same with 1000
#
# Every run starts from an empty table and checks that the collections that
# did not end 0 ended with status 32 because the table was still locked, and
# that the table holds one whole run block per collection that ended 0; in
# the at-once scenarios all must end 0.
#
#   bash bench/lock_wait.sh --old PROGRAM --new PROGRAM [--pairs N] [--data DIR] [--only SCENARIO]
#
# --old, --new  the two pertcollect executables to compare
# --pairs       runs of old then new per scenario (default 3)
# --data        where the tables and the collections' output go (default: $TMPDIR or /tmp, rotorderiv-lockwait)
# --only        only this scenario
set -euo pipefail
export LC_ALL=C

top=$(cd "$(dirname "$0")/.." && pwd)
data=${TMPDIR:-/tmp}/rotorderiv-lockwait
old='' new='' pairs=3 only=''
scenarios=(wait-process wait-ofd crowd-2cpu at-once-200 at-once-1000)

usage() {
  sed -n '22,27p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

while [ $# -gt 0 ]; do
  case $1 in
    --old) old=${2:?}; shift 2 ;;
    --new) new=${2:?}; shift 2 ;;
    --pairs) pairs=${2:?}; shift 2 ;;
    --data) data=${2:?}; shift 2 ;;
    --only) only=${2:?}; shift 2 ;;
    *) usage ;;
  esac
done
[ -n "$old" ] && [ -n "$new" ] || usage
[[ $pairs =~ ^[1-9][0-9]*$ ]] || usage
if [ -n "$only" ]; then
  [[ " ${scenarios[*]} " == *" $only "* ]] || usage
  scenarios=("$only")
fi

fail() {
  echo "lock_wait.sh: $*" >&2
  exit 1
}

for program in "$old" "$new"; do
  [ -f "$program" ] && [ -x "$program" ] || fail "$program is no executable"
done
old=$(readlink -f "$old")
new=$(readlink -f "$new")
[ -x /usr/bin/time ] || fail "/usr/bin/time is missing (Debian package: time)"
command -v python3 > /dev/null || fail "python3 is missing"
taskset -c 0,1 true 2> /dev/null || fail "cannot run on CPUs 0 and 1 (taskset)"
# 1000 collections at once, their starter and what else runs must fit the
# process limits.
tasks=$(ps -eL --no-headers | wc -l)
(($(cat /proc/sys/kernel/pid_max) - tasks > 1100)) || fail "kernel.pid_max leaves no room for 1000 collections"
if [ "$(ulimit -u)" != unlimited ]; then
  (($(ulimit -u) - $(ps -L -u "$(id -u)" --no-headers | wc -l) > 1100)) || fail "ulimit -u leaves no room for 1000 collections"
fi

export FORT99=$top/examples/talvo-output/job1.out
[ -f "$FORT99" ] || fail "$FORT99 is missing"
mkdir -p "$data"
data=$(cd "$data" && pwd)

# The lock of another process on the whole table: `posix` (fcntl F_SETLK,
# what lockf takes) or `ofd` (F_OFD_SETLK). It prints `locked` once the lock
# is held, then, given a FIFO, reads it to its end, and lets the lock go
# `hold` seconds later.
holder_py='
import fcntl, os, struct, sys, time
kind, table, hold = sys.argv[1], sys.argv[2], float(sys.argv[3])
fd = os.open(table, os.O_RDWR)
if kind == "ofd":
    # struct flock: short l_type, l_whence; off_t l_start, l_len; pid_t l_pid; padding.
    fcntl.fcntl(fd, fcntl.F_OFD_SETLK, struct.pack("hhqqi4x", fcntl.F_WRLCK, os.SEEK_SET, 0, 0, 0))
else:
    fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
print("locked", flush=True)
if len(sys.argv) > 4:
    with open(sys.argv[4]) as go:
        go.read()
time.sleep(hold)
os.close(fd)
'

# Starts n collections at once, each with its output in out/ and err/; given
# a FIFO, then notes the time in started.txt and writes to the FIFO; writes
# the statuses, in the order started, to status.txt.
starter='
program=$1 n=$2 go=$3
pids=()
for ((i = 0; i < n; i++)); do
  "$program" bench table.txt > "out/$i" 2> "err/$i" &
  pids+=($!)
done
if [ -n "$go" ]; then
  echo "$EPOCHREALTIME" > started.txt
  echo started > "$go"
fi
for pid in "${pids[@]}"; do
  wait "$pid"
  echo $?
done > status.txt
'

holder_pid=
cleanup() { [ -z "$holder_pid" ] || kill "$holder_pid" 2> /dev/null || true; }
trap cleanup EXIT

# The block one collection writes into an empty table, for each build.
for build in old new; do
  mkdir -p "$data/ref-$build"
  (cd "$data/ref-$build" && rm -f table.txt && "${!build}" bench table.txt > /dev/null && [ -s table.txt ]) ||
    fail "$build: a collection alone wrote no block"
done
cmp -s "$data/ref-old/table.txt" "$data/ref-new/table.txt" || echo "note: old and new write different blocks" >&2

# One run of a scenario with one build; sets `figures`: how many ended 0, how
# many were started, wall s, CPU s and, where the lock waits for it, the
# seconds until the last collection was started.
run_once() {
  local scenario=$1 build=$2
  local program=${!build} dir=$data/$scenario n lock='' hold='' go='' pin=()
  case $scenario in
    wait-process) n=200 lock=posix hold=5 ;;
    wait-ofd) n=200 lock=ofd hold=5 ;;
    crowd-2cpu) n=1000 lock=posix hold=1 go=go.fifo pin=(taskset -c '0,1') ;;
    at-once-*) n=${scenario#at-once-} ;;
  esac
  rm -rf "$dir"
  mkdir -p "$dir/out" "$dir/err"
  cd "$dir"
  : > table.txt
  [ -z "$go" ] || mkfifo "$go"
  if [ -n "$lock" ]; then
    # A child of this script, so no ancestor of the collections; its CPU
    # time is not counted with theirs.
    coproc HOLDER { exec python3 -c "$holder_py" "$lock" table.txt "$hold" ${go:+"$go"}; }
    holder_pid=$HOLDER_PID
    local line=
    read -r -u "${HOLDER[0]}" line || true
    [ "$line" = locked ] || fail "$scenario: the lock holder did not take its lock"
  fi
  local start=${EPOCHREALTIME/./}
  /usr/bin/time -f '%U %S' -o cpu.txt "${pin[@]}" bash -c "$starter" starter "$program" "$n" "$go" ||
    fail "$scenario $build: the starter failed"
  local end=${EPOCHREALTIME/./}
  if [ -n "$holder_pid" ]; then
    wait "$holder_pid" || fail "$scenario: the lock holder failed"
    holder_pid=
  fi

  [ "$(wc -l < status.txt)" -eq "$n" ] || fail "$scenario $build: not $n statuses"
  local ok i status
  ok=$(grep -cx 0 status.txt || true)
  i=0
  while read -r status; do
    if [ "$status" = 0 ]; then
      [ ! -s "err/$i" ] || fail "$scenario $build: collection $i ended 0 but wrote: $(head -n 2 "err/$i")"
    elif [ "$status" != 32 ] || ! grep -q 'still locked by another after 10 s' "err/$i"; then
      fail "$scenario $build: collection $i ended with status $status: $(head -n 2 "err/$i")"
    fi
    i=$((i + 1))
  done < status.txt
  [[ $scenario != at-once-* ]] || [ "$ok" -eq "$n" ] || fail "$scenario $build: only $ok of $n ended 0"
  awk -v n="$ok" '{ b = b $0 "\n" } END { for (i = 0; i < n; i++) printf "%s", b }' "$data/ref-$build/table.txt" > expected.txt
  cmp -s table.txt expected.txt || fail "$scenario $build: the table does not hold $ok whole blocks"
  local started=-
  [ -z "$go" ] || started=$(awk -v us="$start" '{ printf "%.3f", ($1 - us / 1e6) }' started.txt)
  read -r -a figures <<< "$ok $n $(awk -v us=$((end - start)) '{ printf "%.3f %.2f", us / 1e6, $1 + $2 }' cpu.txt) $started"
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else printf "%.3f\n", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

summary=()
figures=()
declare -A pair_figure
for scenario in "${scenarios[@]}"; do
  case $scenario in
    wait-*) figure=cpu; column=4 ;;
    crowd-*) figure=ended-0; column=1 ;;
    at-once-*) figure=wall; column=3 ;;
  esac
  echo "$scenario ($figure)"
  printf '  %4s %-5s %12s %9s %8s %10s\n' pair build ended-0 "wall s" "cpu s" "started s"
  ratios=()
  for ((pair = 1; pair <= pairs; pair++)); do
    for build in old new; do
      run_once "$scenario" "$build"
      printf '  %4d %-5s %12s %9s %8s %10s\n' "$pair" "$build" "${figures[0]}/${figures[1]}" "${figures[2]}" "${figures[3]}" "${figures[4]}"
      pair_figure[$build]=${figures[column - 1]}
    done
    ratio=$(awk -v o="${pair_figure[old]}" -v n="${pair_figure[new]}" 'BEGIN { if (o > 0) printf "%.3f", n / o }')
    [ -z "$ratio" ] || ratios+=("$ratio")
  done
  ratio=$(median "${ratios[@]}")
  echo "  median new/old of $figure over ${#ratios[@]} pairs: $ratio"
  summary+=("$(printf '%-13s %-8s %s' "$scenario" "$figure" "$ratio")")
done

echo "median new/old"
printf '  %s\n' "${summary[@]}"
echo "checks passed: statuses 0 or 32 (still locked), every block of a status 0 whole in its table"
