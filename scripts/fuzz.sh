#!/usr/bin/env bash
# Builds the libFuzzer binary with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every target of its table for a
# number of executions. A crash stops the run; its input is left in
# <build>/crashes/ to be kept as a regression input under
# fuzz/regressions/<target>/.
#   scripts/fuzz.sh [runs per target] [build dir]
# FUZZ_TARGETS="a b" runs only those targets; FUZZ_JOBS=n runs n targets at
# a time.
set -euo pipefail
runs="${1:-1000000}"
build="${2:-build-fuzz}"
jobs="${FUZZ_JOBS:-1}"
root="$(cd "$(dirname "$0")/.." && pwd)"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCERTPREP_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target certprep_fuzz >/dev/null
exe="$build/fuzz/certprep_fuzz"
mkdir -p "$build/crashes"

# One target's campaign; its one line of figures, or its crash, on stdout.
campaign() {
  local name="$1" max_len="$2"
  local work="$build/corpus/$name" log="$build/$name.log"
  mkdir -p "$work"
  local seeds=()
  for dir in "$root/fuzz/corpus/$name" "$root/fuzz/regressions/$name"; do
    [ -d "$dir" ] && seeds+=("$dir")
  done
  local started
  started=$(date +%s)
  # The processor time is kept beside the wall time: on a shared machine
  # the wall time says more about the neighbours than about the target.
  # One process works on each corpus, so nothing else adds to it: -reload=0
  # spares a listing of the directory every second, and a second run of
  # every input it wrote itself.
  # Every allocation records where it was made; a crash found here is
  # replayed for the whole story (`CERTPREP_FUZZ_TARGET=<target>
  # build-fuzz/fuzz/certprep_fuzz <input>`), so the campaign records
  # only the nearest few callers, and every allocation costs less.
  if CERTPREP_FUZZ_TARGET="$name" ASAN_OPTIONS="${ASAN_OPTIONS:-malloc_context_size=5}" /usr/bin/time -f "%U %S" -o "$build/$name.time" \
       "$exe" -runs="$runs" -max_len="$max_len" -reload=0 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$build/crashes/$name-" "$work" "${seeds[@]}" </dev/null >"$log" 2>&1; then
    local done_runs wall
    done_runs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
    wall=$(( $(date +%s) - started ))
    awk -v name="$name" -v runs="${done_runs:-0}" -v wall="$wall" '
      { cpu = $1 + $2
        printf "fuzz %s: %d runs, %d s wall (%d per second), %.1f s processor (%d per second), load average %s, no crash\n",
               name, runs, wall, runs / (wall > 0 ? wall : 1), cpu, runs / (cpu > 0 ? cpu : 0.01), load }' \
      load="$(cut -d' ' -f1-3 /proc/loadavg)" "$build/$name.time"
  else
    echo "fuzz $name: CRASH (see $log and $build/crashes/)"
    tail -n 30 "$log"
    return 1
  fi
}

CERTPREP_FUZZ_TARGET=list "$exe" >"$build/targets.txt"
status=0
running=0
while read -r name max_len; do
  if [ -n "${FUZZ_TARGETS:-}" ] && [[ " $FUZZ_TARGETS " != *" $name "* ]]; then continue; fi
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  campaign "$name" "$max_len" &
  running=$((running + 1))
done <"$build/targets.txt"
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
