#!/usr/bin/env bash
# Benchmark of the readers: times pertcollect and oscderiv side by side with
# `wc -l` on the same large analysis output files, warm page cache, and
# reports the median wall time, the ratio reader / wc -l, the throughput,
# the peak resident memory and how the time grows over four doubling sizes.
# It checks that every run ends with status 0, that repeated runs write the
# same output, and that the sizes agree where they must: one run block for
# every pertcollect file, one period at 5 rad/s for every oscderiv file.
#
#   bash bench/run.sh [--data DIR] [--runs N] [--build DIR | --bin DIR] [--smoke]
#
# --data   where the generated files go (default: $TMPDIR or /tmp, rotorderiv-bench)
# --runs   timed runs per program and file (default 5, 3 with --smoke)
# --build  build directory, configured and built here as Release (default: build-bench)
# --bin    a build directory that already holds the programs; nothing is built
# --smoke  tiny files, for a quick check that the readers take the files
set -euo pipefail
export LC_ALL=C

top=$(cd "$(dirname "$0")/.." && pwd)
data=${TMPDIR:-/tmp}/rotorderiv-bench
runs=
build=$top/build-bench
build_it=yes
smoke=no

usage() {
  sed -n '10,16p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}

while [ $# -gt 0 ]; do
  case $1 in
    --data) data=${2:?}; shift 2 ;;
    --runs) runs=${2:?}; shift 2 ;;
    --build) build=${2:?}; shift 2 ;;
    --bin) build=${2:?}; build_it=no; shift 2 ;;
    --smoke) smoke=yes; shift ;;
    *) usage ;;
  esac
done

if [ "$smoke" = yes ]; then
  pert_blocks=(5 10 20 40)
  osc_steps=(12 25 50 100)
  runs=${runs:-3}
else
  pert_blocks=(1325 2650 5300 10600)    # 12 to 98 MB
  osc_steps=(2500 5000 10000 19999)     # 99 rotors: 180 MB to 1.45 GB
  runs=${runs:-5}
fi
osc_rotors=(10 99)

fail() {
  echo "run.sh: $*" >&2
  exit 1
}

[ -x /usr/bin/time ] || fail "/usr/bin/time is missing (Debian package: time)"

if [ "$build_it" = yes ]; then
  cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DROTORDERIV_WERROR=ON > /dev/null
  cmake --build "$build" -j "$(nproc)" --target talvo_output pertcollect oscderiv > /dev/null
fi
build=$(cd "$build" && pwd)
gen=$build/bench/talvo_output
pertcollect=$build/pertcollect/pertcollect
oscderiv=$build/oscderiv/oscderiv
for program in "$gen" "$pertcollect" "$oscderiv"; do
  [ -x "$program" ] || fail "$program is not built"
done

mkdir -p "$data/work"
data=$(cd "$data" && pwd)
work=$data/work
# The results table name must fit pertcollect's 40 characters: it is given
# relative to the working directory.
cd "$work"

# A generated file, made again when the generator is newer than it.
generated() {
  local file=$data/$1
  shift
  if [ ! -f "$file" ] || [ "$gen" -nt "$file" ]; then
    "$gen" "$@" "$file.part" || fail "talvo_output $* failed"
    mv "$file.part" "$file"
  fi
  echo "$file"
}

# The runs of the three programs on a file; a command put before them
# (/usr/bin/time) runs them.
run_wc() {
  local file=$1
  shift
  "$@" wc -l "$file"
}
run_pertcollect() {
  local file=$1
  shift
  FORT99=$file "$@" "$pertcollect" bench table.txt
}
run_oscderiv() {
  local file=$1
  shift
  FORT99=$file FORT98=history.txt "$@" "$oscderiv"
}

# One run of `program` on `file`, its standard output into `out`; prints its
# wall time in microseconds.  A run that fails stops the benchmark.
timed() {
  local out=$1 program=$2 file=$3
  local start=${EPOCHREALTIME/./}
  "run_$program" "$file" > "$out" 2> "$work/stderr.txt" || fail "$program on $file: status $?: $(cat "$work/stderr.txt")"
  local end=${EPOCHREALTIME/./}
  echo $((end - start))
}

# Peak resident memory in kB of one run.
peak_kb() {
  local out=$1 program=$2 file=$3
  "run_$program" "$file" /usr/bin/time -f %M -o "$work/rss.txt" > "$out" 2> "$work/stderr.txt" ||
    fail "$program on $file: status $?: $(cat "$work/stderr.txt")"
  cat "$work/rss.txt"
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

same() { cmp -s "$1" "$2" || fail "$3: $1 and $2 differ"; }

# What a reader wrote, kept under `label` for the checks between runs and
# between sizes.
keep_output() {
  local reader=$1 label=$2
  if [ "$reader" = pertcollect ]; then
    cp table.txt "$label.table"
  else
    cp stdout.txt "$label.stdout"
    cp history.txt "$label.history"
  fi
}

check_repeat() {
  local reader=$1 label=$2
  if [ "$reader" = pertcollect ]; then
    same table.txt "$label.table" "repeated run of pertcollect"
  else
    same stdout.txt "$label.stdout" "repeated run of oscderiv"
    same history.txt "$label.history" "repeated run of oscderiv"
  fi
}

results=()

# Times wc -l and a reader on one file, interleaved, and records a result
# line: label, bytes, lines, wc median s, reader median s, wc kB, reader kB.
measure() {
  local reader=$1 label=$2 file=$3
  cat "$file" > /dev/null
  local wc_kb reader_kb lines
  wc_kb=$(peak_kb wc.txt wc "$file")
  lines=$(awk '{ print $1 }' wc.txt)
  rm -f table.txt
  reader_kb=$(peak_kb stdout.txt "$reader" "$file")
  keep_output "$reader" "$label"
  local wc_times=() reader_times=()
  for ((i = 0; i < runs; i++)); do
    wc_times+=("$(timed wc.txt wc "$file")")
    rm -f table.txt
    reader_times+=("$(timed stdout.txt "$reader" "$file")")
    check_repeat "$reader" "$label"
  done
  results+=("$label $(stat -c %s "$file") $lines $(median "${wc_times[@]}") $(median "${reader_times[@]}") $wc_kb $reader_kb")
  echo "measured $label" >&2
}

pert_labels=()
for blocks in "${pert_blocks[@]}"; do
  label=pertcollect_b$blocks
  file=$(generated "pert_b$blocks.out" pert "$blocks")
  measure pertcollect "$label" "$file"
  pert_labels+=("$label")
done
osc_labels=()
for rotors in "${osc_rotors[@]}"; do
  for steps in "${osc_steps[@]}"; do
    label=oscderiv_r${rotors}_s$steps
    file=$(generated "osc_r${rotors}_s$steps.out" osc "$rotors" "$steps")
    measure oscderiv "$label" "$file"
    osc_labels+=("$label")
  done
done

# Between sizes: pertcollect reads the same last load block from every file;
# oscderiv finds the one period of W at 5 rad/s and one row per step.
for label in "${pert_labels[@]}"; do
  same "${pert_labels[0]}.table" "$label.table" "pertcollect between sizes"
done
[ "$(wc -l < "${pert_labels[0]}.table")" -eq 13 ] || fail "pertcollect wrote no run block of 10 rotors and a fuselage"
for label in "${osc_labels[@]}"; do
  grep -qx ' Oscillation frequency is   5.00 rad/sec' "$label.stdout" || fail "$label: not the frequency 5.00"
  grep -qx ' Number of periods =  1' "$label.stdout" || fail "$label: not one period"
  steps=${label##*_s}
  [ "$(wc -l < "$label.history")" -eq $((steps + 1)) ] || fail "$label: not one history row per step"
done

# The table: times in seconds; `x time` and `x size` compare with the size
# before in the same family (linear growth: both about 2).
printf '%s\n' "${results[@]}" | awk -v runs="$runs" '
  BEGIN {
    printf "medians of %d warm runs\n", runs
    printf "%-22s %9s %10s %9s %9s %6s %7s %8s %9s %7s %7s\n", "file", "MB", "lines", "wc -l s", "reader s",
      "ratio", "MB/s", "wc MB", "reader MB", "x time", "x size"
  }
  {
    family = $1; sub(/_[bs][0-9]+$/, "", family)
    mb = $2 / 1e6; wc = $4 / 1e6; rd = $5 / 1e6
    grow_t = "-"; grow_s = "-"
    if (family == last_family) { grow_t = sprintf("%.2f", rd / last_rd); grow_s = sprintf("%.2f", $2 / last_bytes) }
    printf "%-22s %9.1f %10d %9.4f %9.4f %6.2f %7.0f %8.1f %9.1f %7s %7s\n", $1, mb, $3, wc, rd, rd / wc,
      mb / rd, $6 / 1024, $7 / 1024, grow_t, grow_s
    last_family = family; last_rd = rd; last_bytes = $2
  }'
echo "checks passed: status 0, repeated runs identical, sizes agree"
