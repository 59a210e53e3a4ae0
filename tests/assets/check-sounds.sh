#!/usr/bin/env bash
# Regenerates the sounds into a scratch folder and compares them byte for byte
# with the committed ones in assets/sounds.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?usage: check-sounds.sh GENERATOR_BUILD_DIR}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
KELVARO_SOUNDS_BUILD=$build bash "$root/tools/sounds/make-sounds.sh" "$scratch" >/dev/null
status=0
for name in CHAIN CLICK CRY FIRE MAGIC; do
  if ! cmp "$scratch/sounds/$name.wav" "$root/assets/sounds/$name.wav"; then
    status=1
  fi
done
extra=$(ls "$root/assets/sounds" | grep -vxE '(CHAIN|CLICK|CRY|FIRE|MAGIC)\.wav' || true)
if [ -n "$extra" ]; then
  echo "unexpected files in assets/sounds: $extra" >&2
  status=1
fi
exit $status
