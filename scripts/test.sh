#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test (CTest prints the summary).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
# The web build's tests: emscripten, the Bullet and SDL2 sources, chromium and puppeteer-core.
scripts/web.sh --setup-only --test-tools
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
