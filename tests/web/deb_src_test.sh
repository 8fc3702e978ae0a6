#!/usr/bin/env bash
# The deb-src entries scripts/web.sh derives from a machine's apt sources for `apt-get source`:
# Debian's archives only (the machine's own mirror and suites), enabled entries only, each in its
# own format, and none at all when a deb-src entry is already configured.
set -euo pipefail
web_sh=$(realpath "${1:?path of scripts/web.sh}")
etc=$(mktemp -d)
trap 'rm -rf "$etc"' EXIT
mkdir -p "$etc/sources.list.d"
failures=0

expect() {
  local what=$1 expected=$2 actual
  actual=$(COACHLINE_APT_ETC=$etc "$web_sh" --print-deb-src)
  if [[ "$actual" == "$expected" ]]; then
    echo "ok   $what"
  else
    echo "FAIL $what"
    diff <(echo "$expected") <(echo "$actual") || true
    failures=$((failures + 1))
  fi
}

cat >"$etc/sources.list" <<'LIST'
# deb http://commented.example.org/debian bookworm main
deb http://mirror.example.org/debian bookworm main contrib
deb [arch=amd64 signed-by=/usr/share/keyrings/nodesource.gpg] https://deb.nodesource.com/node_20.x nodistro main
  deb http://security.debian.org/debian-security bookworm-security main
LIST
cat >"$etc/sources.list.d/debian.sources" <<'SOURCES'
Types: deb
# a snapshot of the archive
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm-backports
Components: main
Enabled: no

Types: deb
URIs: https://packages.example.com/apt
Suites: stable
Components: main
SOURCES
cat >"$etc/sources.list.d/other.sources.disabled" <<'SOURCES'
Types: deb
URIs: http://deb.debian.org/debian
Suites: trixie
Components: main
SOURCES

expect "Debian's enabled entries become deb-src, others are left out" "deb-src http://mirror.example.org/debian bookworm main contrib
deb-src http://security.debian.org/debian-security bookworm-security main
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"

cat >"$etc/sources.list.d/src.sources" <<'SOURCES'
Types: deb deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
SOURCES
expect "nothing is added where a deb-src entry exists" ""

if [[ $failures -ne 0 ]]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "deb-src derivation: all cases passed"
