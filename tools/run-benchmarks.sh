#!/usr/bin/env bash
# Runs every benchmark executable of a bench build, then the start-up and idle
# benchmark, which starts the game and a bare Qt window under a private Xvfb.
# KELVARO_BENCH_BEFORE may name an earlier build of the game, which the start-up
# benchmark then measures in the same runs.
set -euo pipefail
build=${1:-build-bench}
root=$(cd "$(dirname "$0")/.." && pwd)
for exe in $(find "$root/$build/bench" -type f -name 'bench_*' -perm -u+x | sort); do
  echo "== $(basename "$exe")"
  "$exe" --benchmark_counters_tabular=true
done
echo "== start-up and idle"
/usr/bin/python3 "$root/bench/startup/startup_bench.py" "$root/$build" \
  ${KELVARO_BENCH_BEFORE:+--before "$KELVARO_BENCH_BEFORE"}
