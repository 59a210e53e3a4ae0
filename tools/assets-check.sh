#!/usr/bin/env bash
# Regenerates assets into a scratch folder and compares them with the committed
# files byte for byte: every generated file must equal its committed copy, and
# every committed file of a kind the steps generate, in a folder they write to,
# must have been generated (a stale picture left behind fails too).
# Usage: assets-check.sh [STEP...], where a STEP is a tools/*/make-*.sh script;
# without one, every step runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
steps=("$@")
[ ${#steps[@]} -gt 0 ] || steps=("$root"/tools/*/make-*.sh)
for step in "${steps[@]}"; do
  bash "$step" "$scratch" >/dev/null
done
status=0
while IFS= read -r -d '' file; do
  rel=${file#"$scratch"/}
  if ! cmp -s "$file" "$root/assets/$rel"; then
    echo "differs from its source: assets/$rel" >&2
    status=1
  fi
done < <(find "$scratch" -type f -print0)
while IFS= read -r -d '' folder; do
  rel=${folder#"$scratch"}
  for file in "$root/assets$rel"/*; do
    name=${file##*/}
    [ -f "$file" ] && [ ! -e "$folder/$name" ] || continue
    if compgen -G "$folder/*.${name##*.}" >/dev/null; then
      echo "committed but not generated: assets$rel/$name" >&2
      status=1
    fi
  done
done < <(find "$scratch" -type d -print0)
[ $status -eq 0 ] && echo "the generated assets match their sources"
exit $status
