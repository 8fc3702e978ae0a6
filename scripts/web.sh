#!/usr/bin/env bash
# Builds the game for the web into build-web/ and serves it on 127.0.0.1.
#
#   scripts/web.sh               set up what is missing, build, serve (prints the address)
#   scripts/web.sh --build-only  set up and build, do not serve
#   scripts/web.sh --port N      serve on port N (default 8642; 0 takes a free one). The browser
#                                keeps the progress and the installed app per address, port
#                                included: the same port every time keeps them.
#   scripts/web.sh --print-deb-src
#                                print the deb-src entries it would add, and nothing else
#   scripts/web.sh --setup-only [--test-tools]
#                                only install and unpack what is missing; with --test-tools also
#                                Debian's chromium and the browser tests' puppeteer-core (npm)
#
# Everything comes from Debian: the `emscripten` package, and the source packages of Bullet and
# SDL2 through `apt-get source` (a deb-src entry is derived from the machine's own Debian sources
# when none is configured). Bullet and SDL2 are compiled once per build folder; later builds are
# incremental. WEB_BUILD_DIR names another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$(realpath -m "${WEB_BUILD_DIR:-build-web}")
serve=1
build=1
test_tools=0
print_deb_src=0
port=8642
# The apt configuration read for the deb-src entry (another folder only for the tests).
apt_etc=${COACHLINE_APT_ETC:-/etc/apt}
while [[ $# -gt 0 ]]; do
  case "$1" in
    --build-only) serve=0 ;;
    --setup-only)
      serve=0
      build=0
      ;;
    --test-tools) test_tools=1 ;;
    --print-deb-src) print_deb_src=1 ;;
    --port)
      port=${2:?--port needs a number}
      shift
      ;;
    *)
      echo "web.sh: unknown argument $1 (see the top of scripts/web.sh)" >&2
      exit 2
      ;;
  esac
  shift
done

sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

installed() {
  [[ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)" == "install ok installed" ]]
}

install_missing() {
  local missing=()
  for p in "$@"; do installed "$p" || missing+=("$p"); done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  echo "web.sh: installing ${missing[*]}" >&2
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

has_deb_src() {
  grep -qsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' "$apt_etc/sources.list" \
    "$apt_etc"/sources.list.d/*.list "$apt_etc"/sources.list.d/*.sources
}

# Source entries for the Debian archives the machine already uses (its own mirror and suites).
# Other archives are left out: they rarely publish sources, and a missing index would fail
# `apt-get update`. One-line entries (sources.list, *.list) and deb822 ones (*.sources) are
# derived apart, as each format has its own file.
debian_uri='://[^[:space:]]*/debian(-security|-ports)?/?([[:space:]]|$)'
derived_one_line_entries() {
  for f in "$apt_etc/sources.list" "$apt_etc"/sources.list.d/*.list; do
    [[ -f "$f" ]] || continue
    grep -E "^[[:space:]]*deb[[:space:]]" "$f" | grep -E "$debian_uri" |
      sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' || true
  done
}
derived_deb822_entries() {
  for f in "$apt_etc"/sources.list.d/*.sources; do
    [[ -f "$f" ]] || continue
    # One paragraph per entry; keep enabled Debian entries of type deb, turned into deb-src.
    awk -v uri="$debian_uri" '
      function flush() {
        if (para != "" && deb && debian && enabled) printf "%s\n", para
        para = ""; deb = 0; debian = 0; enabled = 1
      }
      BEGIN { enabled = 1 }
      /^[[:space:]]*$/ { flush(); next }
      /^#/ { next }
      /^Types:/ { if ($0 ~ /[[:space:]]deb([[:space:]]|$)/) deb = 1; para = para "Types: deb-src\n"; next }
      /^URIs:/ { if ($0 ~ uri) debian = 1 }
      /^Enabled:[[:space:]]*[Nn]o/ { enabled = 0 }
      { para = para $0 "\n" }
      END { flush() }
    ' "$f"
  done
}

ensure_deb_src() {
  has_deb_src && return 0
  local lines paragraphs
  lines=$(derived_one_line_entries)
  paragraphs=$(derived_deb822_entries)
  if [[ -z "$lines" && -z "$paragraphs" ]]; then
    echo "web.sh: no Debian entry in the apt sources to derive a deb-src entry from" >&2
    exit 1
  fi
  if [[ -n "$lines" ]]; then
    echo "web.sh: adding source entries for apt-get source in $apt_etc/sources.list.d/coachline-deb-src.list" >&2
    printf '%s\n' "$lines" | "${sudo_cmd[@]}" tee "$apt_etc/sources.list.d/coachline-deb-src.list" >/dev/null
  fi
  if [[ -n "$paragraphs" ]]; then
    echo "web.sh: adding source entries for apt-get source in $apt_etc/sources.list.d/coachline-deb-src.sources" >&2
    printf '%s\n' "$paragraphs" | "${sudo_cmd[@]}" tee "$apt_etc/sources.list.d/coachline-deb-src.sources" >/dev/null
  fi
  "${sudo_cmd[@]}" apt-get update -q
}

# Unpacks the source package $1 into $out/deps/$1 (once).
fetch_source() {
  local package=$1 dest=$out/deps/$1
  [[ -f "$dest/.unpacked" ]] && return 0
  ensure_deb_src
  local work=$out/deps/.fetch-$package
  rm -rf "$work" "$dest"
  mkdir -p "$work"
  (cd "$work" && apt-get source -q --only-source "$package" >&2)
  local tree
  tree=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  if [[ -z "$tree" ]]; then
    echo "web.sh: apt-get source $package unpacked nothing" >&2
    exit 1
  fi
  mv "$tree" "$dest"
  rm -rf "$work"
  touch "$dest/.unpacked"
}

if [[ $print_deb_src -eq 1 ]]; then
  has_deb_src && exit 0
  derived_one_line_entries
  derived_deb822_entries
  exit 0
fi

install_missing emscripten nodejs dpkg-dev ninja-build cmake nlohmann-json3-dev libglm-dev libcli11-dev \
  libstb-dev fonts-dejavu-core
mkdir -p "$out/deps"
fetch_source bullet
fetch_source libsdl2

if [[ $test_tools -eq 1 ]]; then
  install_missing chromium
  # puppeteer-core at the version in the lock file (24.x: later ones need a newer node).
  if ! cmp -s "$root/tests/web/package-lock.json" "$out/npm/package-lock.json" ||
    [[ ! -d "$out/npm/node_modules/puppeteer-core" ]]; then
    mkdir -p "$out/npm"
    cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$out/npm/"
    (cd "$out/npm" && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi
[[ $build -eq 1 ]] || exit 0

# Debian's emscripten runs its optimiser with the system's node modules (acorn).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
if [[ ! -f "$out/build.ninja" ]]; then
  emcmake cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release >&2 \
    -DCOACHLINE_WEB_DEPS="$out/deps" -DCOACHLINE_TESTS=OFF -DCOACHLINE_BENCH=OFF
fi
# Build messages on standard error: standard output is the page's address alone.
cmake --build "$out" --target coachline_web coachline_web_app coachline_node >&2

if [[ $serve -eq 1 ]]; then
  echo "web.sh: serving $out/web; open the address below (Ctrl+C stops)" >&2
  exec node "$root/scripts/web/serve.mjs" "$out/web" "$port"
fi
