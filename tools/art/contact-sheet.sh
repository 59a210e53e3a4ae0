#!/usr/bin/env bash
# Draws every frame of every scene picture onto white the way the scene does,
# (beneath AND mask) OR image, and lays them out, labelled, in one contact sheet:
#   tools/art/contact-sheet.sh [PICTURES_DIR] [OUT.png]   (defaults: assets/pictures, docs/art-sheet.png)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
pictures=${1:-$root/assets/pictures}
sheet=${2:-$root/docs/art-sheet.png}

source "$root/tools/art/find-art.sh"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# One row of the sheet per line: image, mask and frame height (0: the whole
# picture), as many triples as the row holds.
rowsOfPictures=(
  "imgDragon1 mskDragon1 200"
  "imgDragon2 mskDragon2 200"
  "imgDragon3 mskDragon3 200"
  "imgDragon4 mskDragon4 200"
  "imgRat mskRat 128 imgWizard1 mskWizard1 128"
  "imgWizard2 mskWizard2 128"
  "imgCage mskCage 0 imgchain mskChain 0"
)
rows=()
for line in "${rowsOfPictures[@]}"; do
  read -r -a fields <<<"$line"
  labelled=()
  for ((i = 0; i < ${#fields[@]}; i += 3)); do
    image=${fields[i]} mask=${fields[i + 1]} frameHeight=${fields[i + 2]}
    if [ "$frameHeight" = 0 ]; then
      frameHeight=$(identify -format %h "$pictures/$image.bmp")
    fi
    "$art" compose --image "$pictures/$image.bmp" --mask "$pictures/$mask.bmp" \
      --frame-height "$frameHeight" --out-prefix "$scratch/$image"
    frames=$(find "$scratch" -name "$image-*.png" | wc -l)
    # A very narrow picture (the chain) gets room for its label.
    for png in "$scratch/$image"-*.png; do
      if [ "$(identify -format %w "$png")" -lt 60 ]; then
        convert "$png" -background '#d8d8d8' -gravity center -extent "60x$(identify -format %h "$png")" "$png"
      fi
    done
    # Highest frame first, as the strip stores them from the top.
    for ((f = frames - 1; f >= 0; f--)); do
      label=$image
      [ "$frames" -gt 1 ] && label="$image $f"
      labelled+=(-label "$label" "$scratch/$image-$f.png")
    done
  done
  montage -font DejaVu-Sans -pointsize 10 -background '#d8d8d8' -bordercolor '#a0a0a0' -border 1 \
    -geometry +4+4 -tile x1 "${labelled[@]}" "$scratch/row-${#rows[@]}.png"
  rows+=("$scratch/row-${#rows[@]}.png")
done
mkdir -p "$(dirname "$sheet")"
convert -background '#d8d8d8' "${rows[@]}" -gravity West -append \
  -define png:exclude-chunks=date,time -strip "$sheet"
