#!/usr/bin/env bash
# Takes the software centre's screenshots (packaging/screenshots/*.png, named in
# packaging/coachline.metainfo.xml.in) with the game itself: the built game plays each shot's
# scene in a 1280x720 window on a private Xvfb display and saves the frame through its own
# `screenshot` command. Run it when the look of the game changes, look at the pictures, commit them.
#   scripts/make_screenshots.sh [GAME]     GAME defaults to build/coachline
# SCREENSHOT_DISPLAY=:N uses that display number for Xvfb instead of a free one.
set -euo pipefail
cd "$(dirname "$0")/.."
game=$(realpath "${1:-build/coachline}")
out=$PWD/packaging/screenshots
[[ -x $game ]] || { echo "make_screenshots: $game is not built (cmake --build build)" >&2; exit 1; }
scratch=$(mktemp -d)
xvfb_pid=
trap '[[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$scratch"' EXIT

if [[ -n ${SCREENSHOT_DISPLAY:-} ]]; then
  display=${SCREENSHOT_DISPLAY#:}
  Xvfb ":$display" -screen 0 1280x720x24 -nolisten tcp -noreset 2>/dev/null &
  xvfb_pid=$!
  sleep 1
else
  # -displayfd: Xvfb takes a free display and writes its number once it accepts connections.
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3>"$scratch/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s $scratch/display ]] && break
    sleep 0.1
  done
  display=$(tr -d '\n' <"$scratch/display")
fi
[[ -n $display ]] || { echo "make_screenshots: Xvfb did not start" >&2; exit 1; }

# Every shot starts from fresh progress with the first bus, no full-screen ad in the way.
common='pref clear
ads fill admob interstitial 0
until-scene MainMenu 30'
# A level as the player first drives it: the objective read, then the test driver at the wheel.
drive() {
  printf 'load %s\nuntil-scene %s 30\nseconds 1\ntap op:ObjectiveDialogScript.OkButtonClicked\nautopilot on\nseconds %s\n' "$1" "$1" "$2"
}
declare -A shots=(
  [main-menu]='seconds 2'
  [city-route]="$(drive Level1 12)"
  [stunt-course]="$(drive Level4 7)"
  [garage]='tap op:MainMenuScriptNew.PlayButtonClicked
until-scene ModeSelection 30
tap op:ModeSelectionScript.StuntMode
until-scene LevelSelection 30
tap op:LevelSelectionScript.LevelButtonClicked(0)
until-scene BusSelection 30
seconds 2'
)
mkdir -p "$out"
for name in "${!shots[@]}"; do
  printf '%s\n%s\nscreenshot %s\nframes 2\nquit\n' "$common" "${shots[$name]}" "$scratch/$name.png" >"$scratch/$name.script"
  if ! DISPLAY=":$display" SDL_AUDIODRIVER=dummy "$game" --size 1280x720 --seed 5 --prefs "$scratch/$name.json" \
    --script "$scratch/$name.script" >"$scratch/$name.out" 2>"$scratch/$name.err"; then
    grep '"ok": false' "$scratch/$name.out" >&2 || tail -n 20 "$scratch/$name.err" >&2
    echo "make_screenshots: the $name shot failed" >&2
    exit 1
  fi
  mv "$scratch/$name.png" "$out/$name.png"
  echo "$out/$name.png"
done
