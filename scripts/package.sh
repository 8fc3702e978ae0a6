#!/usr/bin/env bash
# Builds the game and its Debian package (CPack) into build/package/ and prints the file.
# Install it with `sudo apt install ./build/package/coachline_*.deb`; `cmake --install build
# --prefix DIR` installs the same tree without a package.
set -euo pipefail
cd "$(dirname "$0")/.."
# The set-up installs CPack's helpers too (dpkg-shlibdeps from dpkg-dev, and file).
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
cpack -G DEB --config build/CPackConfig.cmake -B build/package >&2
find build/package -maxdepth 1 -name 'coachline_*.deb'
