#!/usr/bin/env bash
# Times the web build in headless Chromium against the native game in a window, on the same
# scenes at the same size and in turn (scripts/web/bench.mjs): starts a private Xvfb for the
# native window (Mesa's llvmpipe draws; the page draws on Chromium's SwiftShader), builds what is
# missing and prints per scene the frame p50/p99 of both, the web/native ratio and the page's
# draw calls, and the bytes of a first visit as served.
#   COACHLINE_BENCH_SCENES=Level1,Level2 scripts/bench-web.sh
# BUILD_DIR names the native build (default build/), WEB_BUILD_DIR the web build (build-web/).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${BUILD_DIR:-build}")
web=$(realpath -m "${WEB_BUILD_DIR:-build-web}")
if [[ ! -x "$build/coachline" ]]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$build" --target coachline
fi
if [[ ! -f "$web/web/coachline.wasm" || ! -d "$web/npm/node_modules/puppeteer-core" ]]; then
  scripts/web.sh --setup-only --test-tools
  WEB_BUILD_DIR="$web" scripts/web.sh --build-only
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
  echo "bench-web: Xvfb did not start" >&2
  exit 1
fi
DISPLAY=":$display" LIBGL_ALWAYS_SOFTWARE=1 \
  node scripts/web/bench.mjs "$web/web" "$web/npm" "$build/coachline" "${COACHLINE_BENCH_ASSETS:-$PWD/assets}"
