#!/usr/bin/env bash
# Tries the README's commands as a new player or contributor would, on a fresh Debian 12:
#   1. bootstraps a minimal Debian 12 (debootstrap --variant=minbase bookworm) into a scratch
#      folder, with the machine's apt sources and settings and its extra CA certificates, so the
#      package clients inside reach what they reach here;
#   2. installs only git there, clones the committed HEAD of this checkout and runs
#      scripts/test.sh (which sets up everything else itself), then scripts/package.sh;
#   3. installs that .deb with apt into a second fresh root (a copy of the pristine bootstrap)
#      and starts the installed game headless, as an ordinary user, to the main menu.
# One line per step with its time; a failing step prints the end of its log. Everything it
# mounts lives in a mount namespace of its own and is unmounted, and the scratch folder removed,
# also when a step fails or the run is interrupted.
#
#   scripts/fresh-check.sh [--logs DIR]   DIR keeps every step's log (default: removed with the rest)
#
# Environment: FRESH_CHECK_TMP the folder the scratch folder goes in (default /var/tmp; it needs
# about 25 GB), FRESH_CHECK_MIRROR the Debian mirror (default: the machine's own).
# Not part of CI: it downloads and builds everything (about half an hour on 15 busy cores). Run it
# before you call a change to the set-up, the packaging or the build done. Needs root (sudo).

# One block, which bash reads whole before it runs any of it: editing this file (or checking out
# another commit) during a run cannot change the run.
{
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
logs_wanted=
while [[ $# -gt 0 ]]; do
  case "$1" in
    --logs)
      logs_wanted=$(realpath -m "${2:?--logs needs a folder}")
      shift
      ;;
    *)
      sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//' >&2
      exit 2
      ;;
  esac
  shift
done

if [[ $(id -u) -ne 0 ]]; then
  exec sudo "$0" ${logs_wanted:+--logs "$logs_wanted"}
fi
# A private mount namespace: nothing mounted here is seen outside, and all of it goes away with
# the last process of the check, however it ends.
if [[ -z ${FRESH_CHECK_IN_NAMESPACE:-} ]]; then
  FRESH_CHECK_IN_NAMESPACE=1 exec unshare --mount --propagation private "$0" ${logs_wanted:+--logs "$logs_wanted"}
fi

scratch=$(mktemp -d "${FRESH_CHECK_TMP:-/var/tmp}/coachline-fresh-check.XXXXXX")
logs=${logs_wanted:-$scratch/logs}
mkdir -p "$logs"
base=$scratch/base
roots=()  # the roots made from the bootstrap, unmounted at the end
started=$(date +%s)

duration() {  # duration SECONDS -> 1m05s
  printf '%dm%02ds' $(($1 / 60)) $(($1 % 60))
}

# The mount points under $1, deepest first.
mounts_under() {
  awk -v root="$1" '$5 == root || index($5, root "/") == 1 { print $5 }' /proc/self/mountinfo | sort -r
}

# Ends the processes still running inside the root $1 (a daemon a test left behind would keep
# its mounts busy), by their ids.
end_processes_in() {
  local root=$1 link pid signal
  for signal in TERM KILL; do
    for link in /proc/[0-9]*/root; do
      pid=${link#/proc/}
      pid=${pid%/root}
      if [[ $(readlink "$link" 2>/dev/null) == "$root" ]]; then kill -s "$signal" "$pid" 2>/dev/null || true; fi
    done
    if [[ $signal == TERM ]]; then sleep 1; fi
  done
}

unmount_root() {
  local root=$1 point
  end_processes_in "$root"
  for point in $(mounts_under "$root"); do
    umount "$point" 2>/dev/null || umount --lazy "$point"
  done
}

cleanup() {
  local status=$? root left
  trap - EXIT INT TERM
  # The clean-up goes on past anything that fails in it.
  set +e
  for root in "${roots[@]}"; do unmount_root "$root"; done
  left=$(mounts_under "$scratch")
  if [[ -n $left ]]; then
    # Never remove a tree with the machine's /dev or /sys still mounted in it.
    echo "fresh-check: still mounted, $scratch left in place: $left" >&2
    exit 1
  fi
  rm -rf --one-file-system "$scratch"
  if [[ -n $logs_wanted ]]; then echo "logs in $logs_wanted"; fi
  echo "fresh-check: $([[ $status == 0 ]] && echo passed || echo FAILED) in $(duration $(($(date +%s) - started)))"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# step NAME COMMAND...: runs the command with its output in its own log; prints one line.
step_number=0
step() {
  local name=$1 log start status
  shift
  step_number=$((step_number + 1))
  log=$logs/$(printf '%02d' $step_number)-$(tr -c 'a-zA-Z0-9.\n-' '-' <<<"$name" | head -c 40).log
  start=$(date +%s)
  # In a subshell outside any condition, so that errexit holds inside the step's functions.
  set +e
  ("$@") >"$log" 2>&1
  status=$?
  set -e
  if [[ $status == 0 ]]; then
    printf 'ok    %-52s %8s\n' "$name" "$(duration $(($(date +%s) - start)))"
  else
    printf 'FAIL  %-52s %8s  (exit %d; the end of its log follows)\n' "$name" "$(duration $(($(date +%s) - start)))" "$status"
    tail -n 25 "$log" | sed 's/^/      | /'
    exit 1
  fi
}

# in_root ROOT COMMAND...: runs a shell command line as root inside ROOT, with a clean environment.
in_root() {
  local root=$1
  shift
  chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    ${http_proxy:+http_proxy=$http_proxy} ${https_proxy:+https_proxy=$https_proxy} \
    ${no_proxy:+no_proxy=$no_proxy} /bin/bash -euo pipefail -c "$*"
}

# The Debian mirror of the machine's own sources (the first one), for debootstrap.
machine_mirror() {
  local uri
  uri=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources 2>/dev/null |
    grep -oE '^[[:space:]]*(deb[[:space:]]+(\[[^]]*\][[:space:]]+)?|URIs:[[:space:]]*)[a-z]+://[^[:space:]]*/debian/?([[:space:]]|$)' |
    grep -oE '[a-z]+://[^[:space:]]*' | head -n 1 || true)
  echo "${uri:-http://deb.debian.org/debian}"
}

host_tools() {
  command -v debootstrap >/dev/null && return 0
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap
}

bootstrap() {
  local mirror=${FRESH_CHECK_MIRROR:-$(machine_mirror)}
  echo "mirror: $mirror"
  debootstrap --variant=minbase bookworm "$base" "$mirror"
}

# Makes a fresh root at $1 from the pristine bootstrap: the machine's apt sources, its apt
# settings for reaching the archives, its keys and extra CA certificates, its name servers; proc,
# dev and sys mounted.
make_root() {
  local root=$1 f
  cp -a "$base" "$root"
  # The machine's enabled sources take the place of debootstrap's own line (no entry twice);
  # not the source entries scripts/web.sh added here: it has to add its own in the fresh root.
  rm -f "$root/etc/apt/sources.list"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    if [[ -f $f && $(basename "$f") != coachline-deb-src.* ]]; then cp "$f" "$root$f"; fi
  done
  # Proxies, date checks of snapshot archives, index targets: the Acquire settings.
  for f in /etc/apt/apt.conf /etc/apt/apt.conf.d/*; do
    if [[ -f $f ]] && grep -qs 'Acquire' "$f"; then cp "$f" "$root$f"; fi
  done
  for f in /etc/apt/trusted.gpg /etc/apt/trusted.gpg.d/* /etc/apt/keyrings/*; do
    if [[ -f $f ]]; then cp "$f" "$root$f"; fi
  done
  # Keys the sources name that the bootstrap lacks.
  for f in $(grep -hoE 'signed-by=[^] ]+|Signed-By:[[:space:]]*/[^[:space:]]+' "$root"/etc/apt/sources.list* \
    "$root"/etc/apt/sources.list.d/* 2>/dev/null | sed -E 's/^(signed-by=|Signed-By:[[:space:]]*)//' | sort -u); do
    if [[ -f $f && ! -e $root$f ]]; then mkdir -p "$(dirname "$root$f")" && cp "$f" "$root$f"; fi
  done
  # The extra CA certificates: ca-certificates takes them in whenever it runs update-ca-certificates
  # (its own installation does, when the project's set-up installs it).
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp -a /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/" 2>/dev/null || true
  cp -L /etc/resolv.conf "$root/etc/resolv.conf"
  cp -L /etc/hosts "$root/etc/hosts"
  mount -t proc proc "$root/proc"
  mount --bind /sys "$root/sys"
  mount --bind /dev "$root/dev"
  mount --bind /dev/pts "$root/dev/pts"
  mount -t tmpfs -o mode=1777 shm "$root/dev/shm"  # Chromium's shared memory
  in_root "$root" 'if command -v update-ca-certificates >/dev/null; then update-ca-certificates; fi'
  mounts_under "$root"
}

install_git() {
  in_root "$1" 'apt-get update -q && apt-get install -y -q --no-install-recommends git && git --version'
}

clone_checkout() {
  local root=$1
  git -C "$repo" bundle create "$root/root/coachline.bundle" HEAD
  in_root "$root" 'git clone -q -c advice.detachedHead=false /root/coachline.bundle /root/coachline &&
    rm /root/coachline.bundle && git -C /root/coachline log --oneline -1'
}

# The game installed from the package, started by an ordinary user, headless, to the main menu.
play_installed_game() {
  local root=$1 reply
  in_root "$root" 'useradd --create-home player && command -v coachline &&
    printf "until-scene MainMenu 30\nstate\nquit\n" >/home/player/menu.script'
  reply=$(chroot --userspec=player:player "$root" /usr/bin/env -i HOME=/home/player LANG=C.UTF-8 \
    PATH=/usr/bin:/bin coachline --headless --script /home/player/menu.script)
  echo "$reply"
  [[ $(head -n 1 <<<"$reply") == *'"ok": true'* ]] || { echo "the game did not reach the main menu"; return 1; }
  grep -q '"scene": "MainMenu"' <<<"$reply" || { echo "the state is not the main menu's"; return 1; }
  [[ -f $root/home/player/.local/share/coachline/preferences.json ]] ||
    { echo "no saved progress in the player's home"; return 1; }
}

commit=$(git -C "$repo" log --oneline -1)
echo "fresh-check of $commit (committed HEAD of $repo)"
[[ -z $(git -C "$repo" status --porcelain --untracked-files=no) ]] ||
  echo "note: $repo has uncommitted changes; they are not part of the check"

tests=$scratch/tests
player=$scratch/player
roots=("$tests" "$player")
step "debootstrap on this machine" host_tools
step "bootstrap Debian 12 (minbase bookworm)" bootstrap
step "fresh root for the tests" make_root "$tests"
step "install git (only)" install_git "$tests"
step "clone the checkout" clone_checkout "$tests"
step "scripts/test.sh (the README's test command)" in_root "$tests" 'cd /root/coachline && scripts/test.sh'
step "scripts/package.sh" in_root "$tests" 'cd /root/coachline && scripts/package.sh'
deb=$(find "$tests/root/coachline/build/package" -maxdepth 1 -name 'coachline_*.deb' | head -n 1)
[[ -n $deb ]] || { echo "FAIL  scripts/package.sh made no build/package/coachline_*.deb"; exit 1; }
step "fresh root for the package" make_root "$player"
cp "$deb" "$player/tmp/"
step "apt install ./$(basename "$deb")" in_root "$player" "apt-get update -q && apt-get install -y -q /tmp/$(basename "$deb")"
step "installed game, headless, to the main menu" play_installed_game "$player"
exit
}
