#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a while. A crash stops the
# run; its input is left in <build>/crashes/ to be kept as a regression input
# under fuzz/regressions/<target>/.
#   scripts/fuzz.sh [seconds per target] [build dir]
set -euo pipefail
seconds="${1:-60}"
build="${2:-build-fuzz}"
root="$(cd "$(dirname "$0")/.." && pwd)"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCERTPREP_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

mkdir -p "$build/crashes"
status=0
for exe in "$build"/fuzz/fuzz_*; do
  name="${exe##*/fuzz_}"
  work="$build/corpus/$name"
  mkdir -p "$work"
  seeds=()
  for dir in "$root/fuzz/corpus/$name" "$root/fuzz/regressions/$name"; do
    [ -d "$dir" ] && seeds+=("$dir")
  done
  log="$build/$name.log"
  if "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$build/crashes/$name-" "$work" "${seeds[@]}" >"$log" 2>&1; then
    runs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
    echo "fuzz $name: ${runs:-?} runs, no crash"
  else
    echo "fuzz $name: CRASH (see $log and $build/crashes/)"
    tail -n 30 "$log"
    status=1
  fi
done
exit $status
