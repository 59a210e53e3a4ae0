#!/usr/bin/env bash
# Regenerates every generated asset into OUT (default: assets/): the pictures and
# icons from their SVG sources, the sounds from their generator.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/assets}
for step in "$root"/tools/*/make-*.sh; do
  bash "$step" "$out"
done
