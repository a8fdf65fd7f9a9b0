#!/usr/bin/env bash
# scripts/screenshots.sh DIR writes every picture into DIR and leaves the README's alone.
#   screenshots_go_where_told.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source=$1
build=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "screenshots: $*" >&2; exit 1; }
[ -r /usr/share/unifont/unifont.hex ] || { echo "unifont is missing: skipped"; exit 77; }

before=$(cd "$source/docs" && sha256sum ./*.png)
NORVANE_SCREENSHOTS_BUILT=1 BUILD_DIR="$build" "$source/scripts/screenshots.sh" "$out/shots" >/dev/null 2>&1 ||
  fail "the script failed"
for picture in dialog convert-report dialog-converted replace-question dialog-sizes preview; do
  [ "$(head -c 8 "$out/shots/$picture.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "no $picture.png in the directory given"
done
# The dialog is drawn larger than the template (379 dialog units, about 660 pixels wide):
# the width is the big-endian word at byte 16 of the PNG header.
width=$((16#$(od -An -tx1 -j16 -N4 "$out/shots/dialog.png" | tr -d ' \n')))
[ "$width" -gt 800 ] || fail "the dialog is not drawn enlarged: $width pixels wide"
[ "$(cd "$source/docs" && sha256sum ./*.png)" = "$before" ] || fail "docs/ was changed"
echo "every picture in the directory given, docs/ untouched"
