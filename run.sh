#!/usr/bin/env bash
# Installs what building and running need, builds the programs in Release into build/, and
# converts the sample fonts of examples/ into build/examples-out, one line for each file
# made. The build's own output goes to build/run.log, shown only when the build fails.
#   ./run.sh               the programs and the dialog (Qt 6)
#   ./run.sh --no-dialog   the command-line programs alone, without Qt
set -euo pipefail
cd "$(dirname "$0")"
trap 'echo "run.sh: failed (exit status $?): $BASH_COMMAND" >&2' ERR

case ${1:-} in
  "") profile=dialog disable_qt=FALSE ;;
  --no-dialog) profile=build disable_qt=TRUE ;;
  *) echo "usage: $0 [--no-dialog]" >&2; exit 2 ;;
esac
./scripts/install_deps.sh "$profile"

mkdir -p build
log=build/run.log
jobs=$(nproc 2>/dev/null || echo 2)
if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_DISABLE_FIND_PACKAGE_Qt6="$disable_qt" &&
       cmake --build build -j"$jobs" --target fonttool fonttool-convert; } >"$log" 2>&1; then
  trap - ERR
  # The compiler's errors when there are any (a parallel build prints them far from its
  # end), else the end of the log.
  if grep -q 'error:' "$log"; then grep -m 10 -A 3 'error:' "$log" >&2; else tail -n 30 "$log" >&2; fi
  echo "run.sh: the build failed; its whole output is in $log" >&2
  exit 1
fi

echo "Built (the build's output is in $log):"
printf '  %-26s %s\n' build/fonttool-convert "the converter" \
                      build/fonttool "fonts.dir of a folder; without arguments, the dialog"
if [ "$disable_qt" = FALSE ]; then
  printf '  %-26s %s\n' build/fonttool-dialog.so "the dialog, which fonttool loads"
else
  printf '  %-26s %s\n' "(no dialog)" "Qt 6 was left out"
fi

out=build/examples-out
rm -rf "$out"
mkdir -p "$out"
cp examples/*.bdf "$out"/
build/fonttool-convert -q "$out"/*.bdf
build/fonttool-convert -q --to=otb "$out"/norvane6x12.bdf
build/fonttool-convert -q --to=psf "$out"/norvane6x12.bdf
build/fonttool "$out"
rm "$out"/*.bdf

# One line a file: what it is, from the converter's own description where it reads it.
field() { sed -n "s/^$1: //p" <<<"$2"; }
echo "Made from the samples in examples/, in $out:"
for file in "$out"/*.pcf "$out"/*.otb "$out"/*.psf; do
  what="$(stat -c %s "$file") bytes"
  case $file in
    *.pcf)
      info=$(build/fonttool-convert --info "$file")
      what="PCF, $(field glyphs "$info") glyphs, $(field 'pixel size' "$info") pixels, $what" ;;
    *.otb) what="OpenType bitmap, $what" ;;
    *.psf) what="PSF2 console font, $what" ;;
  esac
  printf '  %-26s %s\n' "$(basename "$file")" "$what"
done
printf '  %-26s %s\n' fonts.dir "the index of the folder: $(head -n 1 "$out/fonts.dir" | tr -d '\r') fonts"
echo "Next: the recipes in README.md; 'build/fonttool-convert --help' for the options."
