#!/usr/bin/env bash
# Draws docs/dialog.png (the dialog in a directory of fonts) and docs/preview.png (the
# preview window of Unifont) on Qt's offscreen platform: no display or X server needed.
#   scripts/screenshots.sh [BUILD_DIR]     (default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
hex=/usr/share/unifont/unifont.hex
[ -r "$hex" ] || { echo "screenshots.sh: $hex is missing (Debian package unifont)" >&2; exit 1; }

cmake --build "$build" --target dialog-screenshots hex2bdf -j4 >/dev/null

fonts="$build/screenshots/fonts"
rm -rf "$build/screenshots"
mkdir -p "$fonts/misc" "$fonts/75dpi"
cp "$root"/examples/*.bdf "$fonts/"
"$build/hex2bdf" "$hex" "$fonts/unifont.bdf"

mkdir -p "$root/docs"
QT_QPA_PLATFORM=offscreen "$build/dialog-screenshots" \
  "$fonts" "$root/docs/dialog.png" "$fonts/unifont.bdf" "$root/docs/preview.png"
echo "Wrote docs/dialog.png and docs/preview.png"
