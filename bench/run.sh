#!/bin/sh
# Runs the benchmarks and prints the README's figures as they stand there:
# three markdown tables and the machine they were measured on, including how
# busy it was when the run began, since other work on it moves the timings.
#
#   bench/run.sh <build directory>
set -e
build=$(cd "${1:-build}" && pwd)
load=$(cut -d ' ' -f 1 /proc/loadavg)
model=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
"$build/bench/countdown_bench" "$build/certprep" 10
echo
"$build/bench/program_bench" "$build/certprep" 20
echo
"$build/bench/history_bench" 50
echo
"$build/bench/import_bench" "$build/certprep-bank"
echo
"$build/bench/paper_bench" "$build/certprep-bank" 5
echo
"$build/bench/grading_bench" "$build/certprep-bank" 40
echo
"$build/bench/lab_bench" "$build/certprep" "$build/certprep-bank" 50 200
echo
echo "Measured on ${model:-an unknown processor} ($(nproc) cores), load average ${load} when the run began."
