#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that the programs run from there,
# that fonttool opens its dialog from the installed module, that man shows both pages,
# and that the desktop entry starts the dialog program. A build without the dialog installs
# neither the module nor the desktop entry, and its fonttool says it has no dialog.
#   check_install.sh BUILD_DIR with-dialog|without-dialog
set -euo pipefail
build=$1
dialog=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
fail() { echo "check_install: $*" >&2; exit 1; }

for program in fonttool fonttool-convert; do
  [ -x "$prefix/bin/$program" ] || fail "$program is not installed in bin/"
  "$prefix/bin/$program" --version | grep -q "^$program (Norvane Font Tool)" || fail "$program --version"
  page=$(LC_ALL=C MANPATH="$prefix/share/man" MANWIDTH=80 man -P cat "$program" 2>/dev/null) ||
    fail "man $program"
  grep -q "^ *$program - " <<<"$page" || fail "man $program shows no name line"
done

# A batch run from the prefix: fonts.dir of a directory with one font.
work=$(mktemp -d)
trap 'rm -rf "$prefix" "$work"' EXIT
cp "$(dirname "$0")/../../examples/norvane6x12.bdf" "$work/"
"$prefix/bin/fonttool-convert" "$work/norvane6x12.bdf" || fail "fonttool-convert from the prefix"
"$prefix/bin/fonttool" "$work" || fail "fonttool DIRECTORY from the prefix"
[ "$(head -n 1 "$work/fonts.dir" | tr -d '\r')" = 1 ] || fail "fonts.dir does not count one font"

if [ "$dialog" = without-dialog ]; then
  [ -z "$(find "$prefix" -name 'fonttool-dialog*' -o -name '*.desktop')" ] ||
    fail "a build without the dialog installs its module or desktop entry"
  said=$(cd "$work" && QT_QPA_PLATFORM=offscreen "$prefix/bin/fonttool" 2>&1) && fail "fonttool without a dialog succeeds"
  [ "$said" = "fonttool: this build has no dialog (it was built without Qt 6); to build fonts.dir without it: fonttool DIRECTORY..." ] ||
    fail "fonttool without a dialog: $said"
  echo "installed programs and manual pages are in place, and no dialog"
  exit 0
fi

# The dialog from the prefix, from the installed module: without it the program says so.
module=$(find "$prefix" -name fonttool-dialog.so)
case $module in
  "$prefix"/lib*/norvane/fonttool-dialog.so) ;;
  "") fail "fonttool-dialog.so is not installed" ;;
  *) fail "fonttool-dialog.so is installed as ${module#"$prefix"/}" ;;
esac
"$(dirname "$0")/dialog_opens.sh" "$prefix/bin/fonttool" || fail "fonttool from the prefix opens no dialog"
! ldd "$prefix/bin/fonttool" | grep -q "libQt" || fail "fonttool links Qt itself, not only its module"
rm "$module"
said=$(cd "$work" && QT_QPA_PLATFORM=offscreen "$prefix/bin/fonttool" 2>&1) && fail "fonttool without its module succeeds"
grep -q "^fonttool: cannot load the dialog: $module: " <<<"$said" || fail "fonttool without its module: $said"

desktop="$prefix/share/applications/norvane-fonttool.desktop"
[ -f "$desktop" ] || fail "no desktop entry"
grep -qx "Exec=fonttool" "$desktop" || fail "the desktop entry does not run fonttool"
grep -qx "Type=Application" "$desktop" || fail "the desktop entry is no application"
# One main category, and nothing else the validator would warn of or hint at.
if command -v desktop-file-validate >/dev/null; then
  said=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $said"
  [ -z "$said" ] || fail "desktop-file-validate: $said"
else
  echo "desktop-file-validate is missing: the desktop entry is not validated" >&2
fi
echo "installed programs, dialog module, manual pages and desktop entry are in place"
