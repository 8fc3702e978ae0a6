#!/usr/bin/env bash
# Times drawing in a real window: starts a private Xvfb (Mesa's llvmpipe draws), runs the window
# benchmarks and stops the server. Extra arguments go to the benchmark binary.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
if [[ ! -x "$build/coachline_bench" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$build"
fi
number_file=$(mktemp)
# -displayfd: Xvfb takes a free display and writes its number once it accepts connections.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3>"$number_file" 2>/dev/null &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -f "$number_file"' EXIT
for _ in $(seq 100); do
  [[ -s "$number_file" ]] && break
  sleep 0.1
done
display=$(tr -d '\n' <"$number_file")
if [[ -z "$display" ]]; then
  echo "bench-window: Xvfb did not start" >&2
  exit 1
fi
DISPLAY=":$display" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
  "$build/coachline_bench" --benchmark_filter='BM_Window' "$@"
