#!/usr/bin/env bash
# Installs what is missing, builds in Release, and converts the sample fonts in
# examples/ to PCF, showing what was made.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install_deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs" --target fonttool fonttool-convert

out=build/examples-out
rm -rf "$out"
mkdir -p "$out"
cp examples/*.bdf "$out"/

echo "== Converting the sample fonts (glyph pad 1, scan unit 1, MSBit and MSByte first)"
build/fonttool-convert "$out"/*.bdf

for pcf in "$out"/*.pcf; do
  size=$(stat -c %s "$pcf")
  echo
  echo "== $pcf ($size bytes)"
  if command -v pcf2bdf >/dev/null 2>&1; then
    # Read back by an independent reader: the header and the first glyph.
    pcf2bdf "$pcf" 2>/dev/null | awk '/^STARTCHAR/{n++} n>=2{exit} {print}' | sed -n '1,60p'
  else
    od -A d -t x1 "$pcf" | head -n 12
  fi
done
