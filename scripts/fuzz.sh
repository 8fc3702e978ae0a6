#!/usr/bin/env bash
# Fuzzes the game's readers of outside input with clang's libFuzzer (ASan + UBSan), built in
# build-fuzz/.
#
#   scripts/fuzz.sh TARGET SECONDS   one target for SECONDS (by hand: as long as you like)
#   scripts/fuzz.sh --ci             every target for its CI time, all at once
#   scripts/fuzz.sh --list           the targets
#
# New inputs that reach new code go to build-fuzz/corpus/TARGET (kept between runs); an input
# that crashes is written to build-fuzz/findings/TARGET/ and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."

# The targets: name | executable | seed folders, colon-separated | CI seconds | libFuzzer flags.
# A new target is a file fuzz/<Name>Fuzz.cpp (CMake makes the executable <Name>Fuzz of it), its
# seeds under fuzz/corpus/, and a line here.
TARGETS=(
  "prefs|PrefsFileFuzz|fuzz/corpus/prefs|25|-max_len=65536"
  "automation|AutomationLineFuzz|fuzz/corpus/automation|25|-max_len=20000 -timeout=10"
  "scene|SceneLoaderFuzz|assets/scenes:fuzz/corpus/scene|25|-max_len=65536 -rss_limit_mb=2048 -timeout=10"
)

BUILD=build-fuzz

field() {  # field LINE INDEX
  local IFS='|'
  local parts
  read -r -a parts <<<"$1"
  echo "${parts[$2]:-}"
}

find_target() {
  for line in "${TARGETS[@]}"; do
    if [[ "$(field "$line" 0)" == "$1" ]]; then
      echo "$line"
      return 0
    fi
  done
  return 1
}

build() {
  local executables=()
  for line in "$@"; do executables+=("$(field "$line" 1)"); done
  scripts/setup.sh
  if [[ ! -f "$BUILD/CMakeCache.txt" ]]; then
    CC=clang-14 CXX=clang++-14 cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCOACHLINE_FUZZ=ON -DCOACHLINE_SHARED_ROOMS=OFF -DCOACHLINE_TESTS=OFF -DCOACHLINE_BENCH=OFF >/dev/null
  fi
  cmake --build "$BUILD" --target "${executables[@]}"
}

# run LINE SECONDS: fuzzes one target; prints its figures last.
run() {
  local line=$1 seconds=$2
  local name exe seeds flags
  name=$(field "$line" 0)
  exe=$(field "$line" 1)
  seeds=$(field "$line" 2)
  flags=$(field "$line" 4)
  local corpus="$BUILD/corpus/$name" findings="$BUILD/findings/$name"
  mkdir -p "$corpus" "$findings"
  local log="$BUILD/fuzz-$name.log"
  # The working corpus first: libFuzzer adds what it finds there, the seed folders stay as committed.
  # shellcheck disable=SC2086
  if "$BUILD/$exe" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/" $flags \
    "$corpus" ${seeds//:/ } >"$log" 2>&1; then
    local runs
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz $name: $runs runs in ${seconds} s, no findings (corpus $(ls "$corpus" | wc -l) inputs)"
  else
    echo "fuzz $name: FINDING (see $log and $findings/)" >&2
    tail -40 "$log" >&2
    return 1
  fi
}

case "${1:-}" in
  --list)
    for line in "${TARGETS[@]}"; do echo "$(field "$line" 0)"; done
    ;;
  --ci)
    build "${TARGETS[@]}"
    pids=()
    for line in "${TARGETS[@]}"; do
      run "$line" "$(field "$line" 3)" &
      pids+=($!)
    done
    status=0
    for pid in "${pids[@]}"; do wait "$pid" || status=1; done
    exit $status
    ;;
  "" | -h | --help)
    sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
  *)
    line=$(find_target "$1") || { echo "fuzz.sh: no target '$1' (scripts/fuzz.sh --list)" >&2; exit 2; }
    [[ "${2:-}" =~ ^[0-9]+$ ]] || { echo "fuzz.sh: SECONDS must be a whole number" >&2; exit 2; }
    build "$line"
    run "$line" "$2"
    ;;
esac
