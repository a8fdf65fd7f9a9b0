#!/usr/bin/env bash
# Builds the project and runs the whole test suite twice: once in a normal build and
# once under AddressSanitizer + UndefinedBehaviorSanitizer. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install_deps.sh
# Fonts no one here made, unpacked from their packages, for both builds' tests.
./scripts/fetch_real_fonts.sh build/real-fonts

jobs=$(nproc 2>/dev/null || echo 2)

echo "== Normal build (build/)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DNORVANE_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

echo "== Sanitizer build (build-sanitize/)"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORVANE_SANITIZE=ON -DNORVANE_WERROR=ON \
      -DNORVANE_BENCH=OFF >/dev/null
cmake --build build-sanitize -j"$jobs"
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
(cd build-sanitize && ctest --output-on-failure -j"$jobs")
