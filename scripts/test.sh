#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test (CTest prints the summary).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
# ---- Fuzzing: the progress-file reader and the automation line parser, 25 s each at once (build-fuzz/).
scripts/fuzz.sh --ci
