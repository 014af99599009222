#!/usr/bin/env bash
# Runs the bundled example: a W-velocity perturbation study and the v- and
# w-oscillation runs at 20 rad/s of the baseline examples/cruise.inp, in a
# temporary directory.  Builds the programs first when needed.  In place of
# the TALVO runs it takes their printed output from examples/talvo-output.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/setup.sh

programs=(pertgen pertcollect pertderiv oscgen oscderiv)
build=build/release
cmake -S . -B "$build" -DROTORDERIV_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${programs[@]}" >/dev/null
for program in "${programs[@]}"; do PATH="$top/$build/$program:$PATH"; done
export PATH

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/cruise.inp examples/rotor.inp "$work"
cd "$work"

# Prints a command line, then runs it.
run() {
  printf '\n$ %s\n' "$1"
  eval "$1"
}
# Stands in for a TALVO run of an input file: its printed output is the
# bundled one.
talvo() {
  printf '\n$ # TALVO %s: printed output %s (from examples/talvo-output)\n' "$1" "$2"
  cp "$top/examples/talvo-output/$2" "$2"
}

echo "== Perturbation study: W-velocity, in $work"
run 'pertgen 3 cruise'
talvo job1PERTGEN.inp job1.out
talvo job2PERTGEN.inp job2.out
run 'FORT99=job1.out pertcollect job results.txt'
run 'FORT99=job2.out pertcollect job results.txt'
run 'FORT99=results.txt pertderiv'

echo
echo "== Oscillation study: v and w at 20 rad/s, in $work"
run 'oscgen cruise'
talvo cruiseVDOT4.inp cruiseVDOT4.out
run 'FORT99=cruiseVDOT4.out FORT98=cruiseVDOT4.hist oscderiv'
talvo cruiseWDOT4.inp cruiseWDOT4.out
run 'FORT99=cruiseWDOT4.out FORT98=cruiseWDOT4.hist oscderiv'
