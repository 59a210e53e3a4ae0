#!/usr/bin/env bash
# Runs every benchmark executable of a bench build.
set -euo pipefail
build=${1:-build-bench}
root=$(cd "$(dirname "$0")/.." && pwd)
for exe in $(find "$root/$build/bench" -type f -name 'bench_*' -perm -u+x | sort); do
  echo "== $(basename "$exe")"
  "$exe" --benchmark_counters_tabular=true
done
