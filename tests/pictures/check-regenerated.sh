#!/usr/bin/env bash
# Regenerates the pictures and icons into a scratch folder and fails unless every
# generated file equals the committed one byte for byte, and every committed
# picture and icon was generated.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
bash "$root/tools/art/make-pictures.sh" "$scratch"
status=0
while IFS= read -r -d '' file; do
  rel=${file#"$scratch"/}
  if ! cmp -s "$file" "$root/assets/$rel"; then
    echo "differs from its source: assets/$rel" >&2
    status=1
  fi
done < <(find "$scratch" -type f -print0)
while IFS= read -r -d '' file; do
  rel=${file#"$root/assets/"}
  if [ ! -f "$scratch/$rel" ]; then
    echo "committed but not generated: assets/$rel" >&2
    status=1
  fi
done < <(find "$root/assets/pictures" "$root/assets/icons" -maxdepth 5 -type f \( -name '*.bmp' -o -name '*.png' \) -print0)
[ $status -eq 0 ] && echo "the pictures and icons match their sources"
exit $status
