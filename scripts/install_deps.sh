#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are missing.
# Recommends are never installed: some font packages recommend X font tools that
# this project must not pull in.
set -euo pipefail

packages=(cmake g++ make pkg-config googletest libgtest-dev libbenchmark-dev zlib1g-dev libdeflate-dev
          libfreetype-dev unifont otf2bdf pcf2bdf fonts-dejavu-core fonts-dejavu-extra
          fonts-freefont-ttf ncompress gzip fontconfig qt6-base-dev man-db desktop-file-utils kbd
          pango1.0-tools libharfbuzz-bin python3-fonttools
          libwoff-dev woff2 opentype-sanitizer chromium)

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
