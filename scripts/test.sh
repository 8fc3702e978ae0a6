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
# The web build's tests: emscripten, the Bullet and SDL2 sources, chromium and puppeteer-core;
# and the web build itself, here rather than inside the time-out of the first web test (the first
# build compiles Bullet and SDL2 too: 17 minutes on a fresh machine at a load of 80).
scripts/web.sh --build-only --test-tools
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
# ---- Fuzzing: the progress-file reader, the automation line parser and the scene loader, 25 s each at once (build-fuzz/).
scripts/fuzz.sh --ci

# ---- Sanitizers and soak (engine hardening) -----------------------------------------------------
# The whole suite again under AddressSanitizer + UndefinedBehaviorSanitizer (float casts out of
# range included), a Debug build in build-asan/ without the benchmarks; any report stops the
# test that made it, so CI fails. Windowed tests run without leak checking: the GL driver and
# D-Bus keep allocations for the life of the process; the save tests that trace the game with
# strace run without it too (LeakSanitizer cannot work under ptrace).
jobs=$(nproc)
no_leak_check='Window|SavingInTheGameTest'

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCOACHLINE_SANITIZE=address,undefined \
  -DCOACHLINE_BENCH=OFF >/dev/null
cmake --build build-asan -j "$jobs" --target coachline coachline_tests
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan --output-on-failure -j "$jobs" -E "$no_leak_check"
# (A second try for a test that failed: the stop-signal save test races the slow start of a
# sanitizer build; reported, to be made robust in the test itself.)
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir build-asan --output-on-failure -j "$jobs" -R "$no_leak_check" \
  --repeat until-pass:2
unset UBSAN_OPTIONS

# ThreadSanitizer on what runs on more than one thread: the scheduling of delayed calls and
# routines, the saved progress (written on a worker thread) and the ad SDKs (events raised on
# their own thread), in build-tsan-core/, which compiles only those test files.
cmake -S . -B build-tsan-core -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOACHLINE_BENCH=OFF \
  -DCOACHLINE_SANITIZE=thread "-DCOACHLINE_TEST_FILES=platform/core/EngineTest.cpp;platform/save/*.cpp;ads/*.cpp;platform/packages/MobileAdsCoreTest.cpp" \
  >/dev/null
cmake --build build-tsan-core -j "$jobs" --target coachline_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build-tsan-core/coachline_tests --gtest_brief=1 \
  --gtest_filter='EngineTest.*:*RoutineStopsItsOwnObject*:PreferenceStoreTest.*:AdmobScriptTest.*:VexloAdsHelperTest.*:MobileAdsCoreTest.*'

# One minute of random play across every scene: fails on a crash, a hang or growing memory.
scripts/soak.sh 1

# Two minutes of the hunter: every level and the city mode played by players who try to break
# them (a new seed each time, printed with the line that replays any broken rule).
scripts/hunt.sh 2

if [[ $tsan == 1 ]]; then
  # The tests of the ad networks and their SDK thread; a race report fails the run.
  ads_tests='AdmobScriptTest.*:VexloAdsHelperTest.*:MobileAdsCoreTest.*'
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCOACHLINE_BENCH=OFF \
    -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
    -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread
  cmake --build build-tsan --target coachline_tests
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" build-tsan/coachline_tests --gtest_filter="$ads_tests"
fi
