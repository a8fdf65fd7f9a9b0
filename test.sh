#!/usr/bin/env bash
# Builds the project and runs the whole test suite twice: once in a normal build and
# once under AddressSanitizer + UndefinedBehaviorSanitizer, and builds the command-line programs
# without Qt and runs their tests there. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install_deps.sh test
# Fonts no one here made, unpacked from their packages, for both builds' tests.
./scripts/fetch_real_fonts.sh build/real-fonts

jobs=$(nproc 2>/dev/null || echo 2)

echo "== Normal build (build/)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DNORVANE_WERROR=ON -DNORVANE_TESTS=ON -DNORVANE_BENCH=ON \
      >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

echo "== Sanitizer build (build-sanitize/)"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORVANE_SANITIZE=ON -DNORVANE_WERROR=ON \
      -DNORVANE_TESTS=ON -DNORVANE_BENCH=OFF >/dev/null
cmake --build build-sanitize -j"$jobs"
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
(cd build-sanitize && ctest --output-on-failure -j"$jobs")

# The command-line programs need no Qt: a tree configured as if it were absent builds them
# and passes their tests (the font libraries' own tests are the same in both trees).
echo "== Without Qt (build-noqt/)"
cmake -S . -B build-noqt -DCMAKE_BUILD_TYPE=Release -DNORVANE_WERROR=ON -DNORVANE_TESTS=ON -DNORVANE_BENCH=OFF \
      -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=TRUE >/dev/null
cmake --build build-noqt -j"$jobs" --target fonttool fonttool-convert test_cli
(cd build-noqt && ctest --output-on-failure -j"$jobs" -L '^(cli|install)$')
