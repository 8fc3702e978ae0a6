#!/usr/bin/env bash
# The desktop package: CPack builds the .deb from BUILD_DIR, which is unpacked into a scratch
# root (no system install) and checked as a desktop and a software centre would use it (menu entry,
# icon, AppStream metainfo under appstreamcli validate); then the installed game plays
# headless from the splash to the main menu, with its scenes found relative to itself.
#   run.sh BUILD_DIR
set -euo pipefail
build=$(realpath "${1:?build folder}")
command -v dpkg-deb >/dev/null || { echo "SKIP: dpkg-deb is missing (not a Debian system)"; exit 77; }
# CPack finds the package's dependencies with dpkg-shlibdeps (dpkg-dev; scripts/test.sh installs it).
command -v dpkg-shlibdeps >/dev/null || { echo "SKIP: dpkg-shlibdeps is missing (package dpkg-dev)"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL $*"
  exit 1
}
ok() { echo "ok   $*"; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; fail "cpack could not build the package"; }
deb=$(find "$scratch/out" -maxdepth 1 -name 'coachline_*.deb' | head -n 1)
[[ -n $deb ]] || fail "no coachline_*.deb in the cpack output"
ok "cpack built $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB)"

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libsdl2 libepoxy libbullet fonts-dejavu-core libstdc++6; do
  grep -q "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
ok "dependencies declared: $depends"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
game=$root/usr/bin/coachline
[[ -x $game ]] || fail "usr/bin/coachline is missing"
desktop=$root/usr/share/applications/coachline.desktop
[[ -f $desktop ]] || fail "the .desktop file is missing"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[[ -x $root/usr/bin/${exec_line%% *} ]] || fail "the desktop entry's command '$exec_line' is not in usr/bin"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[[ -f $root/usr/share/icons/hicolor/scalable/apps/$icon.svg ]] || fail "the icon '$icon' is not in the hicolor theme"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the entry"
fi
ok "desktop entry runs '$exec_line' with the icon $icon"

# The software centre's entry: valid AppStream, tied to the menu entry and the game, and every
# screenshot it names shipped in the package at the size it gives.
metainfo=$root/usr/share/metainfo/io.github.coachline.Coachline.metainfo.xml
[[ -f $metainfo ]] || fail "the AppStream metainfo is missing from usr/share/metainfo"
command -v appstreamcli >/dev/null || fail "appstreamcli is missing (package appstream; scripts/setup.sh installs it)"
# --no-net: the screenshots' addresses are checked for their form, not fetched (CI may be offline).
appstreamcli validate --no-net "$metainfo" >"$scratch/appstream.log" 2>&1 ||
  { cat "$scratch/appstream.log"; fail "appstreamcli validate rejects the metainfo"; }
appstreamcli validate-tree --no-net "$root/usr" >"$scratch/appstream-tree.log" 2>&1 ||
  { cat "$scratch/appstream-tree.log"; fail "appstreamcli validate-tree rejects the installed tree"; }
python3 - "$metainfo" "$root" <<'PY' || fail "the metainfo does not match the package"
import struct, sys, xml.etree.ElementTree as ET
from pathlib import Path
metainfo, root = sys.argv[1], Path(sys.argv[2])
component = ET.parse(metainfo).getroot()
problems = []
launchable = component.findtext("launchable")
if not (root / "usr/share/applications" / launchable).is_file():
    problems.append(f"launchable {launchable} is not in usr/share/applications")
binary = component.findtext("provides/binary")
if not (root / "usr/bin" / binary).is_file():
    problems.append(f"provided binary {binary} is not in usr/bin")
controls = {c.text for c in component.iterfind("supports/control")}
if not {"keyboard", "gamepad", "touch"} <= controls:
    problems.append(f"controls {sorted(controls)} lack keyboard, gamepad or touch")
images = component.findall("screenshots/screenshot/image")
if not images:
    problems.append("no screenshots")
for image in images:
    shipped = root / "usr/share/coachline/screenshots" / image.text.rsplit("/", 1)[-1]
    if not shipped.is_file():
        problems.append(f"{image.text} is not shipped as {shipped}")
        continue
    head = shipped.read_bytes()[:24]
    size = struct.unpack(">II", head[16:24]) if head[:8] == b"\x89PNG\r\n\x1a\n" else None
    if size != (int(image.get("width")), int(image.get("height"))):
        problems.append(f"{shipped.name} is {size}, the metainfo says {image.get('width')}x{image.get('height')}")
for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
PY
ok "the AppStream metainfo is valid ($(grep -c '<screenshot[ >]' "$metainfo") screenshots shipped, controls $(sed -n 's/.*<control>\(.*\)<\/control>.*/\1/p' "$metainfo" | tr '\n' ' '))"

# Every library the game loads comes from the package itself or the system, none from the build.
libraries=$(ldd "$game")
! grep -q "not found" <<<"$libraries" || fail "unresolved libraries: $(grep 'not found' <<<"$libraries")"
! grep -q "$build" <<<"$libraries" || fail "the installed game loads libraries from the build folder"
grep -qE "=> $root/usr/(bin/\.\./)?lib/coachline/libcoachline_game.so" <<<"$libraries" ||
  fail "the game library does not load from the package's usr/lib/coachline"
ok "libraries resolve inside the package and the system"

"$game" --help | grep -q -- "--assets DIR=$root/usr/share/coachline/assets" ||
  fail "the installed game does not take its scenes from beside itself: $("$game" --help | grep -- --assets)"
ok "the installed game takes its scenes from $root/usr/share/coachline/assets"

printf 'pref int PackageCheck 1\nuntil-scene MainMenu 10\nstate\n' >"$scratch/menu.script"
reply=$(env -u XDG_DATA_HOME HOME=$scratch/home "$game" --headless --script "$scratch/menu.script" 2>"$scratch/game.err") ||
  { cat "$scratch/game.err"; fail "the installed game failed: $reply"; }
grep -q '"scene": "MainMenu"' <<<"$reply" || fail "the installed game did not reach the main menu: $reply"
[[ -f $scratch/home/.local/share/coachline/preferences.json ]] || fail "no saved progress in the player's home"
ok "the installed game plays from the splash to the main menu, progress saved in the player's home"
echo "package test passed"
