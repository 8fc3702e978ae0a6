#!/usr/bin/env bash
# Plays a long fixed script headless (every kind of level: routes, night, traffic, the fine and
# the valet on foot, stunt courses with and without a stop, the city mode, the level list's
# pages and the last level's Next) at a fixed seed and frame time, and writes what the game
# answered. Two builds or two asset folders that play the same give byte-identical transcripts:
#
#   scripts/transcript.sh [GAME] [ASSETS] > transcript.txt
#
# GAME defaults to build/coachline, ASSETS to the source tree's assets/.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
game="${1:-$here/../build/coachline}"
assets="${2:-$here/../assets}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

play() {  # play LEVEL NUMBER MODE: the level opened as the level list would, won by the driver
  local scene="$1" number="$2" mode="$3"
  cat <<SCRIPT
pref clear
pref int SelectedMode $mode
pref int CurrentLevel $number
pref int totalLevels $number
load $scene
frames 1
get HUD/ObjectiveDialog/Panel/Message
get HUD/ObjectiveDialog/Panel/Message2
tap HUD/ObjectiveDialog/Panel/OkButton
autopilot on
seconds 20
get Cars/Bus01
until HUD/GameCompleteDialog active 900
field @GameplayScript GameplayScript currentTime
get Cars/Bus01
pref get totalLevels
SCRIPT
  if [ "$mode" = 2 ]; then
    printf 'tap op:GameCompleteScript.NextButtonClicked\nframes 2\nstate\n'
  fi
}

{
  for n in 1 2 3 4 5 6 10 15 16 18 24 45; do play "Level$n" "$n" 2; done
  play CityStuntMode 1 1
  cat <<SCRIPT
pref clear
pref int SelectedMode 2
pref int totalLevels 45
load LevelSelection
frames 2
buttons
tap op:LevelSelectionScript.PreviousPage
frames 1
buttons
tap op:LevelSelectionScript.PreviousPage
tap op:LevelSelectionScript.PreviousPage
tap op:LevelSelectionScript.PreviousPage
tap op:LevelSelectionScript.PreviousPage
frames 1
buttons
quit
SCRIPT
} > "$work/script.txt"

"$game" --headless --assets "$assets" --script "$work/script.txt" --seed 7 --dt 0.0166666667 \
  --prefs "$work/prefs.json" 2>/dev/null || true
