#!/usr/bin/env bash
# Synthesises the five sounds into OUT/sounds/*.wav (default OUT: assets/).
# Builds the generator first, on its own, so it works from a fresh clone.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:-$root/assets}
build=${KELVARO_SOUNDS_BUILD:-$root/build-tools/sounds}
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" >/dev/null
"$build/kelvaro-make-sounds" "$out/sounds"
