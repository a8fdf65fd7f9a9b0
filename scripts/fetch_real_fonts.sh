#!/usr/bin/env bash
# Fetches fonts no one here made, for the tests that read them: the console fonts of
# console-setup-linux, the Unifont PCF of xfonts-unifont and the Terminus OTB and PCF files.
# The packages are downloaded and unpacked into DIR/root, never installed: they depend on
# the X font tools. A package already unpacked is not fetched again.
set -euo pipefail
dir=${1:?usage: fetch_real_fonts.sh DIR}
mkdir -p "$dir/root"
cd "$dir"
for package in console-setup-linux xfonts-unifont fonts-terminus-otb xfonts-terminus; do
  [ -e "$package.unpacked" ] && continue
  rm -f "${package}"_*.deb
  # apt-get download as root warns that its sandbox user cannot write here; the download
  # itself is unaffected.
  if ! apt-get download -qq "$package" 2>/dev/null; then
    echo "fetch_real_fonts.sh: cannot download $package" >&2
    exit 1
  fi
  dpkg -x "${package}"_*.deb root
  rm -f "${package}"_*.deb
  touch "$package.unpacked"
done
