#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test (CTest prints the summary).
#   scripts/test.sh          the whole suite (what CI runs)
#   scripts/test.sh --tsan   then also the ad tests built with ThreadSanitizer in build-tsan/
#                            (the ad SDK raises its events on its own thread)
set -euo pipefail
cd "$(dirname "$0")/.."
tsan=0
for arg in "$@"; do
  case "$arg" in
    --tsan) tsan=1 ;;
    *) echo "usage: scripts/test.sh [--tsan]" >&2; exit 2 ;;
  esac
done
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
# ---- Fuzzing: the progress-file reader and the automation line parser, 25 s each at once (build-fuzz/).
scripts/fuzz.sh --ci

if [[ $tsan == 1 ]]; then
  # The tests of the ad networks and their SDK thread; a race report fails the run.
  ads_tests='AdmobScriptTest.*:VexloAdsHelperTest.*:MobileAdsCoreTest.*'
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOACHLINE_BENCH=OFF \
    -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
    -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread
  cmake --build build-tsan --target coachline_tests
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build-tsan/coachline_tests --gtest_filter="$ads_tests"
fi
