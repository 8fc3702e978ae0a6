#!/usr/bin/env bash
# The hunter: plays every level and the city mode headless with players who try to break them
# (idle, reverse, full nitro, circles, random steering, walks on foot, random taps, keys held
# across the end) and checks the rules every run must keep (scripts/hunt.py says which).
#
#   scripts/hunt.sh MINUTES [SEED]          hunt for MINUTES (a new seed unless given)
#   scripts/hunt.sh --replay SCENE POLICY BUS SEED   play one reported run again
#
# Prints the seed, every broken rule with the line that replays it, and the runs per level and
# policy. Uses build/coachline (built if missing), or the binary in $HUNT_BINARY; $HUNT_JOBS
# parallel games (default: half the cores, at most 6).
set -euo pipefail
cd "$(dirname "$0")/.."
binary=${HUNT_BINARY:-build/coachline}
if [[ "$binary" == build/coachline && ! -x build/coachline ]]; then
  scripts/setup.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build --target coachline
fi
jobs=()
[[ -n "${HUNT_JOBS:-}" ]] && jobs=(--jobs "$HUNT_JOBS")
if [[ "${1:-}" == "--replay" ]]; then
  shift
  exec python3 scripts/hunt.py --binary "$binary" "${jobs[@]}" --replay "$@"
fi
minutes=${1:-}
if ! [[ "$minutes" =~ ^[0-9]+([.][0-9]+)?$ ]]; then
  echo "usage: scripts/hunt.sh MINUTES [SEED] | --replay SCENE POLICY BUS SEED" >&2
  exit 2
fi
seed=()
[[ -n "${2:-}" ]] && seed=(--seed "$2")
exec python3 scripts/hunt.py --binary "$binary" "${jobs[@]}" --minutes "$minutes" "${seed[@]}"
