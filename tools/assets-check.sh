#!/usr/bin/env bash
# Regenerates every asset into a scratch folder and compares the result with the
# committed files byte for byte.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
bash "$root/tools/make-assets.sh" "$scratch"
status=0
while IFS= read -r -d '' file; do
  rel=${file#"$scratch"/}
  if ! cmp -s "$file" "$root/assets/$rel"; then
    echo "differs from its source: assets/$rel" >&2
    status=1
  fi
done < <(find "$scratch" -type f -print0)
[ $status -eq 0 ] && echo "every generated asset matches its source"
exit $status
