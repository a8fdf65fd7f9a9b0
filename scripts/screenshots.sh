#!/usr/bin/env bash
# Draws the dialog through a conversion of a folder of fonts in every form (BDF, PCF, PSF,
# .hex, plain and compressed), done from the dialog alone, into DIR: dialog.png (the folder
# listed), convert-report.png (the box that lists the files that failed), dialog-converted.png
# (the lists and the status line after), replace-question.png (asked before a BDF is
# replaced), dialog-sizes.png (two sizes into one OTB) and preview.png (the preview window of
# Unifont, gzip-compressed), on Qt's offscreen platform: no display or X server needed. The README's pictures are refreshed
# only when DIR is docs.
#   scripts/screenshots.sh [DIR]     (default: build/screenshots)
# The programs come from BUILD_DIR (default: build).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${BUILD_DIR:-$root/build}" && pwd)
out=${1:-$build/screenshots}
hex=/usr/share/unifont/unifont.hex
[ -r "$hex" ] || { echo "screenshots.sh: $hex is missing (Debian package unifont)" >&2; exit 1; }

# The tests run it over a build already made (NORVANE_SCREENSHOTS_BUILT=1).
if [ -z "${NORVANE_SCREENSHOTS_BUILT:-}" ]; then
  cmake --build "$build" --target dialog-screenshots hex2bdf fonttool-convert -j4 >/dev/null
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fonts=$scratch/fonts
mkdir -p "$fonts/misc" "$fonts/75dpi"
# The forms a distribution's folder holds: BDF, PCF, both compressed.
cp "$root"/examples/*.bdf "$fonts/"
for bdf in "$fonts"/*.bdf; do
  base=${bdf%.bdf}
  "$build/fonttool-convert" -o "$base.pcf" "$bdf"
  "$build/fonttool-convert" --gzip -o "$base-gz.pcf.gz" "$bdf"
  gzip -n -c "$bdf" >"$base-packed.bdf.gz"
done
# Long names, as DejaVu's bitmap renderings carry them, when otf2bdf is there.
dejavu=/usr/share/fonts/truetype/dejavu
if command -v otf2bdf >/dev/null && [ -r "$dejavu/DejaVuSansMono.ttf" ]; then
  for face in DejaVuSansMono DejaVuSansMono-Bold DejaVuSansMono-Oblique; do
    [ -r "$dejavu/$face.ttf" ] || continue
    otf2bdf -p 10 -r 75 -l "32_126" "$dejavu/$face.ttf" -o "$fonts/$face-10.bdf" 2>/dev/null || true
    [ -s "$fonts/$face-10.bdf" ] && "$build/fonttool-convert" --gzip -o "$fonts/$face-10.pcf.gz" "$fonts/$face-10.bdf"
    rm -f "$fonts/$face-10.bdf"
  done
fi
# A console font and a piece of Unifont's .hex, a font that is broken, and a second size of
# one example.
"$build/fonttool-convert" --to=psf --gzip -o "$fonts/console.psf.gz" "$root/examples/norvane6x12.bdf"
grep -m 95 -E '^00[2-7][0-9A-F]:' "$hex" >"$fonts/ascii.hex"
printf 'STARTFONT 2.1\nFONT -misc-broken-medium-r-normal--8-80-75-75-c-80-iso8859-1\nSIZE 8 75 75\nCHARS 1\n' >"$fonts/broken.bdf"
"$build/fonttool-convert" --to=bdf --scale=2 -o "$fonts/norvane6x12-large.bdf" "$root/examples/norvane6x12.bdf"
"$build/hex2bdf" "$hex" "$fonts/unifont.bdf"
gzip -n "$fonts/unifont.bdf"

mkdir -p "$out"
QT_QPA_PLATFORM=offscreen "$build/dialog-screenshots" "$fonts" "$out" "$fonts/unifont.bdf.gz"
echo "Wrote dialog.png, convert-report.png, dialog-converted.png, replace-question.png, dialog-sizes.png and preview.png into $out"
