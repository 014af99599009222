#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number
# of seconds (default 20), starting from the seed inputs in fuzz/corpus.
# Findings are kept in build/fuzz-findings; a crash fails the run.
set -euo pipefail
seconds=${1:-20}
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/setup.sh
if ! command -v clang++ >/dev/null || ! dpkg-query -W libclang-rt-14-dev >/dev/null 2>&1; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q clang libclang-rt-14-dev
fi

cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DROTORDERIV_FUZZ=ON -DROTORDERIV_WERROR=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build/fuzz -j "$(nproc)"

findings=$top/build/fuzz-findings
mkdir -p "$findings"
for target in build/fuzz/fuzz/*_fuzz; do
  name=$(basename "$target" _fuzz)
  work="$findings/$name"
  mkdir -p "$work/corpus"
  seeds=()
  [ -d "$top/fuzz/corpus/$name" ] && seeds+=("$top/fuzz/corpus/$name")
  [ -d "$top/fuzz/regressions/$name" ] && seeds+=("$top/fuzz/regressions/$name")
  echo "== $name: ${seconds}s"
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 -close_fd_mask=3 \
    -dict="$top/fuzz/rotorderiv.dict" \
    -artifact_prefix="$work/" "$work/corpus" "${seeds[@]}" 2>"$work/log" || {
      tail -n 40 "$work/log"
      echo "fuzz target $name failed; its input is in $work/"
      exit 1
    }
  tail -n 1 "$work/log"
done
