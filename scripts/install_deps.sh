#!/usr/bin/env bash
# Installs the Debian packages a profile needs, when they are missing:
#   build   building and running the command-line programs
#   dialog  the same and Qt 6 for the dialog (what ./run.sh installs)
#   test    everything the tests and benchmarks use besides: GoogleTest, Google Benchmark,
#           the real fonts and the clients that read what is written (the default;
#           what ./test.sh installs)
# Recommends are never installed: some font packages recommend X font tools that
# this project must not pull in.
#   install_deps.sh [build|dialog|test]
set -euo pipefail

build=(cmake g++ make pkg-config zlib1g-dev libdeflate-dev libwoff-dev)
dialog=(qt6-base-dev)
tests=(googletest libgtest-dev libbenchmark-dev libfreetype-dev unifont otf2bdf pcf2bdf
       fonts-dejavu-core fonts-dejavu-extra fonts-freefont-ttf ncompress gzip fontconfig man-db
       desktop-file-utils kbd
       pango1.0-tools libharfbuzz-bin python3-fonttools git woff2 opentype-sanitizer chromium)

case ${1:-test} in
  build) packages=("${build[@]}") ;;
  dialog) packages=("${build[@]}" "${dialog[@]}") ;;
  test) packages=("${build[@]}" "${dialog[@]}" "${tests[@]}") ;;
  *) echo "usage: $0 [build|dialog|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >/dev/null || true
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "Please install these Debian packages: ${missing[*]}" >&2
  echo "  sudo apt-get install --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
