# Sourced by the art scripts: sets $art to the picture converter, taken from
# $KELVARO_ART when set, otherwise built on its own in build-art/.
art=${KELVARO_ART:-}
if [ -z "$art" ]; then
  cmake -S "$root/tools/art" -B "$root/build-art" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$root/build-art" --target kelvaro-art >/dev/null
  art=$root/build-art/kelvaro-art
fi
