#!/usr/bin/env bash
# Prints one SHA-256 line per font and layout: the sample fonts and the real fonts of the
# client test (Unifont, DejaVu at 8, 12 and 16 points), each converted in all 48 layouts,
# then one line per font written as OTB, TrueType and WOFF2, and one per DejaVu face with its
# three sizes in one OTB and one TrueType file.
# Compare its output before and after a change that must not change the bytes written:
#   scripts/layout_digests.sh build > before.txt; ...; scripts/layout_digests.sh build | diff before.txt -
# With --bdf as the second argument it prints one line per font for its BDF text instead.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
mode=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp examples/*.bdf "$work"/
"$build"/hex2bdf /usr/share/unifont/unifont.hex "$work/unifont.bdf"
"$build"/hex2bdf --narrow-cropped /usr/share/unifont/unifont.hex "$work/unifontnarrow.bdf"
dejavu=/usr/share/fonts/truetype/dejavu
for face in DejaVuSansMono DejaVuSans DejaVuSerif-Italic; do
  for points in 8 12 16; do
    otf2bdf -r 75 -p "$points" -o "$work/$face-$points.bdf" "$dejavu/$face.ttf" 2>/dev/null || true
  done
done

if [ "$mode" = --bdf ]; then
  for bdf in "$work"/*.bdf; do
    out="$work/out.txt"
    rm -f "$out"  # an existing BDF is not replaced without --force, which older builds lack
    if "$build"/fonttool-convert --to=bdf -o "$out" "$bdf" 2>/dev/null; then
      digest=$(sha256sum "$out" | cut -d' ' -f1)
    else
      digest=failed
    fi
    echo "$(basename "$bdf") bdf $digest"
  done
  exit 0
fi

for bdf in "$work"/*.bdf; do
  for pad in 1 2 4 8; do
    for unit in 1 2 4; do
      for bit in msb lsb; do
        for byte in msb lsb; do
          out="$work/out.pcf"
          if "$build"/fonttool-convert --glyph-pad=$pad --scan-unit=$unit --bit-order=$bit \
               --byte-order=$byte -o "$out" "$bdf" 2>/dev/null; then
            digest=$(sha256sum "$out" | cut -d' ' -f1)
          else
            digest=failed
          fi
          echo "$(basename "$bdf") $pad $unit $bit $byte $digest"
        done
      done
    done
  done
done

digest_sfnt() {
  local label=$1 format=$2
  shift 2
  local out="$work/out.$format"
  rm -f "$out"
  if "$build"/fonttool-convert --to="$format" -o "$out" "$@" 2>/dev/null; then
    echo "$label $format $(sha256sum "$out" | cut -d' ' -f1)"
  else
    echo "$label $format failed"
  fi
}
for bdf in "$work"/*.bdf; do
  for format in otb ttf woff2; do
    digest_sfnt "$(basename "$bdf")" "$format" "$bdf"
  done
done
for face in DejaVuSansMono DejaVuSans DejaVuSerif-Italic; do
  sizes=()
  for points in 8 12 16; do
    [ -f "$work/$face-$points.bdf" ] && sizes+=("$work/$face-$points.bdf")
  done
  if [ ${#sizes[@]} -gt 0 ]; then
    digest_sfnt "$face-8-12-16" otb "${sizes[@]}"
    digest_sfnt "$face-8-12-16" ttf "${sizes[@]}"
  fi
done
