#!/usr/bin/env bash
# Builds the libFuzzer binary with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every target of its table for a
# number of executions. A crash stops the run; its input is left in
# <build>/crashes/ to be kept as a regression input under
# fuzz/regressions/<target>/.
#   scripts/fuzz.sh [runs per target] [build dir]
set -euo pipefail
runs="${1:-1000000}"
build="${2:-build-fuzz}"
root="$(cd "$(dirname "$0")/.." && pwd)"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCERTPREP_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target certprep_fuzz >/dev/null
exe="$build/fuzz/certprep_fuzz"

mkdir -p "$build/crashes"
status=0
CERTPREP_FUZZ_TARGET=list "$exe" >"$build/targets.txt"
while read -r name max_len; do
  work="$build/corpus/$name"
  mkdir -p "$work"
  seeds=()
  for dir in "$root/fuzz/corpus/$name" "$root/fuzz/regressions/$name"; do
    [ -d "$dir" ] && seeds+=("$dir")
  done
  log="$build/$name.log"
  started=$(date +%s)
  # The processor time is kept beside the wall time: on a shared machine
  # the wall time says more about the neighbours than about the target.
  if CERTPREP_FUZZ_TARGET="$name" /usr/bin/time -f "%U %S" -o "$build/$name.time" \
       "$exe" -runs="$runs" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$build/crashes/$name-" "$work" "${seeds[@]}" </dev/null >"$log" 2>&1; then
    done_runs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
    wall=$(( $(date +%s) - started ))
    awk -v name="$name" -v runs="${done_runs:-0}" -v wall="$wall" '
      { cpu = $1 + $2
        printf "fuzz %s: %d runs, %d s wall (%d per second), %.1f s processor (%d per second), no crash\n",
               name, runs, wall, runs / (wall > 0 ? wall : 1), cpu, runs / (cpu > 0 ? cpu : 0.01) }' \
      "$build/$name.time"
  else
    echo "fuzz $name: CRASH (see $log and $build/crashes/)"
    tail -n 30 "$log"
    status=1
  fi
done <"$build/targets.txt"
exit $status
