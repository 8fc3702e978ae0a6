#!/usr/bin/env bash
# Soak: plays the headless game for MINUTES with random taps, drags, keys, pedals, the autopilot
# and scene loads across every scene of the build, restarting it whenever it quits itself (the
# exit dialog's Yes is a tap like any other). Samples the game's memory after every command.
#
#   scripts/soak.sh MINUTES [SEED]
#
# Fails on a crash (the game killed by a signal, or an exit code other than 0 or 1), a hang (no
# answer to a command for 60 s), any sanitizer report in the game's error output (whatever the
# exit code: a sanitizer ends the game with 1, as a script with a failed command does) or memory
# that keeps growing within one run. Prints its figures (runs, commands, frames, peak memory) at
# the end, and with a failure the end of that run's error output. Uses build/coachline (built if
# missing), or the binary in $SOAK_BINARY (say build-asan/coachline, to soak under the
# sanitizers: their allocator keeps freed memory in a quarantine, which the soak caps at
# 16 MB and allows for, so that it does not pass for a leak).
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-}
seed=${2:-$RANDOM}
if ! [[ "$minutes" =~ ^[0-9]+([.][0-9]+)?$ ]]; then
  echo "usage: scripts/soak.sh MINUTES [SEED]" >&2
  exit 2
fi
export SOAK_BINARY=${SOAK_BINARY:-build/coachline}
if [[ "$SOAK_BINARY" == build/coachline && ! -x build/coachline ]]; then
  scripts/setup.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build --target coachline
fi
exec python3 - "$minutes" "$seed" <<'PY'
import collections, json, mmap, os, random, select, subprocess, sys, tempfile, time

minutes, seed = float(sys.argv[1]), int(sys.argv[2])
rng = random.Random(seed)
scenes = json.load(open("assets/scenes/build.json"))["scenes"]
keys = ["Escape", "Return", "Space", "Up", "Down", "Left", "Right", "W", "A", "S", "D", "P", "C", "N",
        "LeftShift", "RightShift", "H"]
REPLY_TIMEOUT = 60.0  # seconds without an answer: a hang
GROWTH_LIMIT_KB = 150 * 1024  # late-run memory above the run's settled level by more than this: a leak
# Lines a sanitizer writes when it finds something; any one fails the soak.
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "WARNING: ThreadSanitizer",
                   "ERROR: UndefinedBehaviorSanitizer", "SUMMARY: UndefinedBehaviorSanitizer", "runtime error:")
QUARANTINE_MB = 16  # the sanitizer allocator's quarantine of freed memory, capped so

def built_with_sanitizers(binary):
    try:
        with open(binary, "rb") as f, mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ) as data:
            return data.find(b"__asan_init") >= 0 or data.find(b"__ubsan_handle") >= 0
    except (OSError, ValueError):
        return False

SANITIZED = built_with_sanitizers(os.environ["SOAK_BINARY"])
game_env = dict(os.environ)
if SANITIZED:
    # Freed memory waits in the quarantine before it is reused: capped, so it cannot pass for a
    # leak, and allowed for in the growth rule. A report gets an exit code of its own too.
    game_env["ASAN_OPTIONS"] = ":".join(filter(None, [
        f"quarantine_size_mb={QUARANTINE_MB}", "exitcode=23", os.environ.get("ASAN_OPTIONS", "")]))
    game_env["UBSAN_OPTIONS"] = ":".join(filter(None, [
        "print_stacktrace=1", "halt_on_error=1", os.environ.get("UBSAN_OPTIONS", "")]))
    GROWTH_LIMIT_KB += 2 * QUARANTINE_MB * 1024

def sanitizer_reports(stderr_file):
    """The sanitizer lines of a run's error output, and its last lines (for the failure)."""
    reports = []
    tail = collections.deque(maxlen=15)
    stderr_file.seek(0)
    for raw in stderr_file:
        line = raw.decode("utf-8", "replace").rstrip("\n")
        tail.append(line)
        if any(mark in line for mark in SANITIZER_MARKS):
            reports.append(line)
    return reports, list(tail)

def command():
    r = rng.random()
    if r < 0.06:
        return "load " + rng.choice(scenes)
    if r < 0.40:
        x, y = rng.uniform(0, 1280), rng.uniform(0, 720)
        return f"pointer down {x:.0f} {y:.0f}\npointer up {x + rng.uniform(-8, 8):.0f} {y + rng.uniform(-8, 8):.0f}"
    if r < 0.48:
        x, y = rng.uniform(0, 1280), rng.uniform(0, 720)
        return (f"pointer down {x:.0f} {y:.0f}\npointer drag {rng.uniform(0, 1280):.0f} {rng.uniform(0, 720):.0f}\n"
                f"pointer up {rng.uniform(0, 1280):.0f} {rng.uniform(0, 720):.0f}")
    if r < 0.62:
        return f"key press {rng.choice(keys)}"
    if r < 0.72:
        # A pedal or steering key held for a while, as a player drives.
        k = rng.choice(["Up", "Down", "Left", "Right", "W", "S", "LeftShift"])
        return f"key down {k}\nframes {rng.randint(5, 90)}\nkey up {k}"
    if r < 0.75:
        return "autopilot " + rng.choice(["on", "off"])
    if r < 0.77:
        return f"timescale {rng.choice(['0', '0.5', '1', '2'])}"
    return f"frames {rng.randint(1, 120)}"

def rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0

def run_once(prefs, run_seed, deadline, stderr_file):
    """Plays one run; returns (why it ended, commands, frames, memory samples)."""
    game = subprocess.Popen(
        [os.environ["SOAK_BINARY"], "--headless", "--script", "-", "--seed", str(run_seed), "--dt", "0.05",
         "--prefs", prefs, "--scene", rng.choice(scenes)],
        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=stderr_file, text=True, bufsize=1, env=game_env)
    counts = {"commands": 0, "frames": 0}
    samples = []

    def play():
        while time.time() < deadline:
            for line in command().split("\n"):
                try:
                    game.stdin.write(line + "\n")
                    game.stdin.flush()
                except BrokenPipeError:
                    return "quit"
                ready, _, _ = select.select([game.stdout], [], [], REPLY_TIMEOUT)
                if not ready:
                    return "hang: no answer to '%s' in %.0f s" % (line, REPLY_TIMEOUT)
                reply = game.stdout.readline()
                if not reply:
                    return "quit"
                counts["commands"] += 1
                try:
                    counts["frames"] += int(json.loads(reply).get("frames", 0) or 0)
                except (ValueError, TypeError, AttributeError):
                    pass
            samples.append(rss_kb(game.pid))
            # Long runs show a leak; a run also ends by itself now and then to cover start-up.
            if counts["commands"] > 4000 and rng.random() < 0.002:
                return "restart"
        return "time"

    try:
        why = play()
    finally:
        try:
            game.stdin.close()
        except OSError:
            pass
        try:
            game.wait(timeout=REPLY_TIMEOUT)
        except subprocess.TimeoutExpired:
            game.kill()
            game.wait()
            why = "hang: did not end after its script"
    code = game.returncode
    if not why.startswith("hang") and code is not None and (code < 0 or code not in (0, 1)):
        why = f"crash: exit code {code}"
    # Whatever the exit code: a sanitizer's report ends the game with 1 like a failed command.
    reports, tail = sanitizer_reports(stderr_file)
    if reports:
        why = f"sanitizer: {len(reports)} report(s), the first: {reports[0]}"
    if why.startswith(("crash", "hang", "sanitizer")):
        why += "\n  the game's error output ended with:\n    " + "\n    ".join(tail)
    return why, counts["commands"], counts["frames"], samples

def growth(samples):
    """How far the last quarter's memory rose above the second quarter's (kB); 0 for short runs."""
    if len(samples) < 200:
        return 0
    q = len(samples) // 4
    settled = sorted(samples[q:2 * q])[q // 2]
    late = sorted(samples[3 * q:])[len(samples[3 * q:]) // 2]
    return late - settled

start = time.time()
deadline = start + minutes * 60.0
runs = commands = frames = 0
peak = 0
failures = []
with tempfile.TemporaryDirectory(prefix="coachline-soak-") as tmp:
    prefs = os.path.join(tmp, "preferences.json")
    while time.time() < deadline and not failures:
        runs += 1
        with tempfile.TemporaryFile(dir=tmp) as stderr_file:
            why, c, f, samples = run_once(prefs, rng.randrange(1 << 31), deadline, stderr_file)
        commands += c
        frames += f
        peak = max([peak] + samples)
        grown = growth(samples)
        if why.startswith(("crash", "hang", "sanitizer")):
            failures.append(f"run {runs}: {why}")
        elif grown > GROWTH_LIMIT_KB:
            failures.append(f"run {runs}: memory grew by {grown // 1024} MB over the run")
elapsed = time.time() - start
print(f"soak (seed {seed}): {runs} runs, {commands} commands, {frames} frames in {elapsed:.0f} s; "
      f"peak memory {peak // 1024} MB")
for failure in failures:
    print("soak: FAILED " + failure, file=sys.stderr)
sys.exit(1 if failures else 0)
PY
