#!/usr/bin/env bash
# CTest's web cases. Builds the web target into SOURCE/build-web (incrementally: Bullet and SDL2
# once per folder), then
#   run.sh browser SOURCE           plays the page in headless Chromium (browser_test.mjs)
#   run.sh node SOURCE NATIVE_GAME  runs tests/web/menu.script on the WebAssembly build under
#                                   node and on the native game, and compares their replies
# Exits 77 (skipped, with the reason) when emscripten, chromium or the test tooling is missing;
# `scripts/test.sh` installs them all (through `scripts/web.sh --setup-only --test-tools`).
set -euo pipefail
mode=${1:?browser or node}
src=$(realpath "${2:?source folder}")
web=$src/build-web

skip() {
  echo "SKIP: $* (scripts/test.sh or 'scripts/web.sh --setup-only --test-tools' sets it up)"
  exit 77
}
command -v emcc >/dev/null || skip "emscripten is not installed"
[[ -f $web/deps/bullet/.unpacked && -f $web/deps/libsdl2/.unpacked ]] ||
  skip "the Bullet and SDL2 sources are not unpacked in build-web/deps"
if [[ $mode == browser ]]; then
  command -v chromium >/dev/null || [[ -n ${CHROMIUM:-} ]] || skip "chromium is not installed"
  [[ -d $web/npm/node_modules/puppeteer-core ]] || skip "puppeteer-core is not installed in build-web/npm"
fi

start=$(date +%s)
"$src/scripts/web.sh" --build-only >"$web/last-build.log" 2>&1 || {
  tail -n 40 "$web/last-build.log"
  echo "the web build failed (whole log: $web/last-build.log)"
  exit 1
}
echo "web build up to date after $(($(date +%s) - start)) s"

case $mode in
  browser)
    exec node "$src/tests/web/browser_test.mjs" "$web/web" "$web/npm"
    ;;
  node)
    native=${3:?native game binary}
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    "$native" --headless --seed 3 --prefs "$scratch/native.json" --script "$src/tests/web/menu.script" \
      >"$scratch/native.out" 2>"$scratch/native.err" || { cat "$scratch/native.err"; echo "the native game failed"; exit 1; }
    # Node 20 runs emscripten 3.1.6's output only without its experimental fetch.
    node --no-experimental-fetch "$web/coachline-node.js" --headless --seed 3 --prefs "$scratch/wasm.json" \
      --assets "$src/assets" --script "$src/tests/web/menu.script" \
      >"$scratch/wasm.out" 2>"$scratch/wasm.err" || { cat "$scratch/wasm.err"; echo "the WebAssembly game failed"; exit 1; }
    if ! diff -u "$scratch/native.out" "$scratch/wasm.out" | head -n 40; then :; fi
    if ! cmp -s "$scratch/native.out" "$scratch/wasm.out"; then
      echo "the WebAssembly build answered the menu script differently from the native game"
      exit 1
    fi
    # The saved-progress files too: the floats in them go through the stand-in <charconv>.
    if ! cmp -s "$scratch/native.json" "$scratch/wasm.json"; then
      diff -u "$scratch/native.json" "$scratch/wasm.json" | head -n 40 || true
      echo "the WebAssembly build saved the progress differently from the native game"
      exit 1
    fi
    echo "the same $(wc -l <"$scratch/native.out") replies and saved progress from the native and the WebAssembly game"
    ;;
  *)
    echo "run.sh: unknown mode $mode" >&2
    exit 2
    ;;
esac
