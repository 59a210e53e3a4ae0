#!/usr/bin/env bash
# Regenerates the scene's pictures and the program icon from their SVG sources
# in assets/pictures/src/ into OUT (default: assets/):
#   OUT/pictures/<control>.bmp, OUT/MAINICON.ico, OUT/icons/hicolor/<N>x<N>/apps/kelvaro.png
# rsvg-convert renders each source; kelvaro-art quantises it to the picture's
# colour table and writes the image and its mask. The converter is taken from
# $KELVARO_ART when set, otherwise built on its own in build-art/.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/assets}
src=$root/assets/pictures/src

source "$root/tools/art/find-art.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$out/pictures"

render() { # SVG PNG [rsvg-convert options]
  local svg=$1 png=$2
  shift 2
  rsvg-convert "$@" "$svg" -o "$png"
}

# image  depth  colour table  outside the sprite  mask  mask depth  mask source
pictures=(
  "imgDragon1 4  standard black mskDragon1 1 -"
  "imgDragon2 4  standard black mskDragon2 1 -"
  "imgDragon3 4  standard white mskDragon3 1 -"
  "imgDragon4 4  standard white mskDragon4 1 -"
  "imgRat     4  standard white mskRat     4 -"
  "imgWizard1 4  standard white mskWizard1 1 -"
  "imgWizard2 24 none     white mskWizard2 1 -"
  "imgCage    4  standard black mskCage    1 -"
  "imgchain   8  cube     keep  mskChain   1 mskChain"
)
for line in "${pictures[@]}"; do
  read -r image depth palette outside mask maskDepth maskSource <<<"$line"
  render "$src/$image.svg" "$scratch/$image.png"
  args=(--source "$scratch/$image.png")
  if [ "$maskSource" != - ]; then
    render "$src/$maskSource.svg" "$scratch/$maskSource.png"
    args+=(--mask-source "$scratch/$maskSource.png")
  fi
  "$art" picture "${args[@]}" --depth "$depth" --palette "$palette" --outside "$outside" \
    --image "$out/pictures/$image.bmp" --mask "$out/pictures/$mask.bmp" --mask-depth "$maskDepth"
done

# The icon: one source. The 16-colour icon is rendered without anti-aliasing so
# that it quantises to clean table colours; the PNG icons keep smooth edges.
printf '* { shape-rendering: crispEdges; }\n' >"$scratch/crisp.css"
render "$src/kelvaro-icon.svg" "$scratch/icon32.png" -w 32 -h 32 -s "$scratch/crisp.css"
"$art" icon --source "$scratch/icon32.png" --out "$out/MAINICON.ico"
# Every fixed size of the hicolor theme's application icons; the source itself is
# installed as the scalable one.
for size in 16 22 24 32 36 48 64 72 96 128 192 256 512; do
  dir=$out/icons/hicolor/${size}x${size}/apps
  mkdir -p "$dir"
  render "$src/kelvaro-icon.svg" "$dir/kelvaro.png" -w "$size" -h "$size"
done
