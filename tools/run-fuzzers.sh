#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a bounded time each, starting
# from its committed corpus. New inputs go to a scratch folder; findings (crash-*,
# leak-*, timeout-*) are left in fuzz-findings/ for a developer to look at.
set -euo pipefail
build=${1:-build-fuzz}
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$root/fuzz-findings"
status=0
for corpus in "$root"/fuzz/corpus/*/; do
  name=$(basename "$corpus")
  exe=$(find "$root/$build" -type f -name "$name" -perm -u+x | head -n 1)
  if [ -z "$exe" ]; then
    echo "no fuzz executable for corpus $name" >&2
    status=1
    continue
  fi
  scratch=$(mktemp -d)
  echo "== $name for ${seconds}s"
  if ! "$exe" -max_total_time="$seconds" -artifact_prefix="$root/fuzz-findings/$name-" \
       -print_final_stats=1 "$scratch" "$corpus"; then
    status=1
  fi
  rm -rf "$scratch"
done
exit $status
