#!/usr/bin/env bash
# Installs what is missing, builds in Release, and converts the sample fonts in
# examples/ to PCF, showing what was made.
set -euo pipefail
cd "$(dirname "$0")"
trap 'echo "run.sh: failed (exit status $?): $BASH_COMMAND" >&2' ERR

./scripts/install_deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs" --target fonttool fonttool-convert

out=build/examples-out
back_dir=build/examples-readback
rm -rf "$out" "$back_dir"
mkdir -p "$out" "$back_dir"
cp examples/*.bdf "$out"/

echo "== Converting the sample fonts (glyph pad 1, scan unit 1, MSBit and MSByte first)"
build/fonttool-convert "$out"/*.bdf

for pcf in "$out"/*.pcf; do
  size=$(stat -c %s "$pcf")
  echo
  echo "== $pcf ($size bytes)"
  if command -v pcf2bdf >/dev/null 2>&1; then
    # Read back by an independent reader: the header and the first glyph. The whole
    # text goes to a file first, so no reader stops early and leaves a writer to SIGPIPE.
    back="$back_dir/$(basename "${pcf%.pcf}").bdf"
    if ! pcf2bdf -o "$back" "$pcf" 2>"$back.err"; then
      echo "run.sh: pcf2bdf could not read $pcf back:" >&2
      cat "$back.err" >&2
      exit 1
    fi
    rm -f "$back.err"
    awk '/^STARTCHAR/ {n++} n >= 2 || NR > 60 {exit} {print}' "$back"
  else
    od -A d -t x1 -N 192 "$pcf"
  fi
done

echo
echo "== Building the font directory of $out"
build/fonttool "$out"
# fonts.dir lines end in CR LF; shown without the CR.
sed 's/\r$//' "$out/fonts.dir"
