#!/usr/bin/env python3
"""The hunter: plays every level and the city mode headless with players who try to break them,
and checks the rules a run must keep whatever the player does.

    python3 scripts/hunt.py --minutes M [--seed S] [--jobs N] [--binary PATH]
    python3 scripts/hunt.py --replay SCENE POLICY BUS SEED     (one run again, with its trace)

Each run is one headless game (--dt 0.05) on one scene with one player ("policy") and one bus;
runs are spread over the scenes and policies from the seed and played in parallel. The seed is
printed, and every broken rule is printed with the replay line that plays that run again.

Rules, checked while the run is live (no result dialog up yet) and after it:
  won-without-mission  the won dialog came up before the level's mission was done (its stops
                       served, the fine paid, the valet's hand-over, the finish gate crossed)
  both-dialogs         the won and the lost dialog both came up in one run
  out-of-bounds        the bus or the walker was outside the scene's WorldBounds for over 2 s
  endless              neither a clock nor an input can end the run: the clock stands still
                       while the game runs, or the player has nothing to control
  after-the-run        2 s after the result: the time scale is not 1 (0.5 behind the lost
                       dialog of a stunt fall, as that fall plays on in half speed), or the
                       bus's pedal or steering input is still held
Exit code 0 when no rule was broken, 1 otherwise, 2 on a usage error or a game that crashed.
"""

import argparse
import json
import math
import os
import random
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
ASSETS = os.path.join(ROOT, "assets")
DT = 0.05
STEP_FRAMES = 5  # the players act and the rules are checked every 0.25 s of game time
OUT_LIMIT = 2.0
STUCK_LIMIT = 12.0
AFTER_RUN = 2.0
POLICIES = ["idle", "reverse", "nitro", "circles", "steer", "walk", "taps", "held"]
PEDAL_KEYS = ["Up", "Down", "Left", "Right", "LeftShift"]
BUS_COUNT = 16


# ---- The game ------------------------------------------------------------------------------


class GameCrashed(Exception):
    pass


class Game:
    """One headless game read command by command through its automation interface."""

    def __init__(self, binary, seed, prefs, trace=None):
        self.trace = trace
        self.proc = subprocess.Popen(
            [binary, "--headless", "--script", "-", "--dt", str(DT), "--seed", str(seed), "--prefs", prefs,
             "--assets", ASSETS, "--scene", "MainMenu"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1)

    def cmd(self, line):
        if self.trace is not None:
            self.trace.write(line + "\n")
        try:
            self.proc.stdin.write(line + "\n")
            self.proc.stdin.flush()
            reply = self.proc.stdout.readline()
        except (BrokenPipeError, OSError):
            reply = ""
        if not reply:
            raise GameCrashed("no answer to %r (exit code %s)" % (line, self.proc.poll()))
        return json.loads(reply)

    def close(self):
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        try:
            self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


# ---- What a scene holds ------------------------------------------------------------------------


def scene_objects(name):
    with open(os.path.join(ASSETS, "scenes", name + ".json")) as f:
        return json.load(f)["objects"]


def find_components(objects, kind, path=""):
    """(path, component) of every component of `kind` written in the scene itself."""
    for o in objects:
        p = (path + "/" if path else "") + o.get("name", o.get("prefab", ""))
        for c in o.get("components", []):
            if c.get("type") == kind:
                yield p, c
        yield from find_components(o.get("children", []), kind, p)


class SceneFacts:
    def __init__(self, entry):
        self.name = entry["scene"]
        self.kind = entry["kind"]
        self.timed = entry["timed"]
        self.limit = entry["limit"]
        self.stops = entry["stops"]
        objects = scene_objects(self.name)
        bounds = [c for _, c in find_components(objects, "WorldBounds")]
        self.bounds = bounds[0] if bounds else None
        self.walkers = [p for p, _ in find_components(objects, "WalkingCharacterControl")]
        timed_dialog = [p for p, _ in find_components(objects, "ObjectiveDialogScript")]
        self.objective_op = "ObjectiveDialogScript.OkButtonClicked" if timed_dialog else "ObjectiveFreeMode.OkButtonClicked"
        self.on_foot = entry.get("onFoot", False)
        # What the last ordinary stop opens, when the level goes on after its stops.
        self.after_stops = {"fine": "PoliceCheck", "hotel": "HotelBay", "stunt-stop": "Course/FinishGate"}.get(self.kind)

    def inside(self, p):
        b = self.bounds
        if b is None:
            return True
        return b["minX"] <= p[0] <= b["maxX"] and b["minZ"] <= p[2] <= b["maxZ"] and p[1] >= b["floorY"]


# ---- Players -------------------------------------------------------------------------------


class Player:
    """Presses keys and taps buttons as its policy says, every step."""

    def __init__(self, policy, rng, game):
        self.policy, self.rng, self.game = policy, rng, game
        self.held = set()
        self.walking = False
        self.next_change = 0.0

    def hold(self, keys):
        keys = set(keys)
        for k in sorted(self.held - keys):
            self.game.cmd("key up " + k)
        for k in sorted(keys - self.held):
            self.game.cmd("key down " + k)
        self.held = keys

    def release_all(self):
        self.hold(set())

    def visible_buttons(self):
        reply = self.game.cmd("buttons")
        return reply.get("buttons", []) if reply.get("ok") else []

    def tap_random(self, wanted=None):
        buttons = self.visible_buttons()
        if wanted:
            buttons = [b for b in buttons if any(w in (b.get("op") or "") for w in wanted)] or buttons
        if buttons:
            b = self.rng.choice(buttons)
            x, y, w, h = b["rect"]
            cx, cy = x + w / 2, y + h / 2
            self.game.cmd("pointer down %.0f %.0f" % (cx, cy))
            self.game.cmd("pointer up %.0f %.0f" % (cx, cy))
            return b.get("op")
        return None

    def act(self, t, live):
        p, rng = self.policy, self.rng
        if p == "idle":
            return
        if p == "reverse":
            self.hold({"Down"})
        elif p == "nitro":
            self.hold({"Up", "LeftShift"} | ({"Left"} if int(t / 6) % 3 == 2 else set()))
        elif p == "circles":
            self.hold({"Up", "Right" if int(t / 30) % 2 == 0 else "Left"})
        elif p == "steer":
            if t >= self.next_change:
                keys = {rng.choice(["Up", "Up", "Up", "Down"])}
                keys |= {rng.choice(["Left", "Right", None, None])} - {None}
                if rng.random() < 0.2:
                    keys.add("LeftShift")
                self.hold(keys)
                self.next_change = t + rng.uniform(0.5, 4.0)
        elif p == "walk":
            # Drive a little, get out wherever the game offers it, then wander on foot.
            if t >= self.next_change:
                if rng.random() < 0.5:
                    self.tap_random(["ExitCar", "Exit", "StopCar", "Enter", "Sit"])
                keys = {rng.choice(["Up", "Down", "Left", "Right", "Up"])}
                if rng.random() < 0.4:
                    keys.add(rng.choice(["Left", "Right"]))
                self.hold(keys)
                self.next_change = t + rng.uniform(0.5, 3.0)
        elif p == "taps":
            if rng.random() < 0.25:
                self.tap_random()
            if t >= self.next_change:
                self.hold({rng.choice(PEDAL_KEYS)} if rng.random() < 0.7 else set())
                self.next_change = t + rng.uniform(0.3, 2.5)
        elif p == "held":
            # Full throttle and a steering key, never let go, across the end of the run too.
            if not self.held:
                self.hold({"Up", rng.choice(["Left", "Right"])})


# ---- One run -------------------------------------------------------------------------------


def dist_xz(a, b):
    return math.hypot(a[0] - b[0], a[2] - b[2])


class Run:
    def __init__(self, facts, policy, bus, seed, binary, trace=None):
        self.facts, self.policy, self.bus, self.seed = facts, policy, bus, seed
        self.binary, self.trace = binary, trace
        self.broken = []  # (rule, detail, game time)
        self.outcome = "none"

    def fail(self, rule, detail, t):
        if not any(b[0] == rule for b in self.broken):
            self.broken.append((rule, detail, round(t, 2)))

    def get(self, path):
        reply = self.game.cmd("get " + path)
        return reply if reply.get("ok") else None

    def field(self, path, kind, name):
        reply = self.game.cmd("field %s %s %s" % (path, kind, name))
        return reply.get("value") if reply.get("ok") else None

    def active(self, path):
        o = self.get(path)
        return bool(o and o.get("activeInHierarchy"))

    def play(self):
        f = self.facts
        with tempfile.TemporaryDirectory(prefix="coachline-hunt-") as tmp:
            self.game = Game(self.binary, self.seed, os.path.join(tmp, "prefs.json"), self.trace)
            try:
                self._play()
            finally:
                self.game.close()
        return self

    def _play(self):
        f, g = self.facts, self.game
        rng = random.Random(self.seed)
        for quiet in ("admob banner", "admob interstitial", "admob rewarded", "vexlo video", "vexlo rewardedVideo"):
            g.cmd("ads fill " + quiet + " 0")
        level = max(1, int(f.name[5:]) if f.name.startswith("Level") else 1)
        for key, value in (("SelectedBus", self.bus), ("SelectedMode", 2 if f.name != "CityStuntMode" else 1),
                           ("CurrentLevel", level), ("totalLevels", level), ("Controls", 2)):
            g.cmd("pref int %s %d" % (key, value))
        loaded = g.cmd("load " + f.name)
        if not loaded.get("ok"):
            self.fail("load", loaded.get("error", "the scene did not load"), 0.0)
            self.outcome = "crash"
            return self
        g.cmd("frames 2")
        g.cmd("tap op:" + f.objective_op)
        bus_path = "Cars/Bus%02d" % self.bus
        player = Player(self.policy, rng, g)
        t = 0.0
        limit = (f.limit + 20.0) if f.timed else 150.0
        limit = min(limit, 360.0)
        out_for = {}
        seen_active = set()
        stops = [s["name"] for s in f.stops]
        watch = stops + ([f.after_stops] if f.after_stops else [])
        final_near = False
        gate = None
        gate_crossed = False
        handover = False
        fine_dialog = False
        last_clock, clock_still = None, 0.0
        no_control = 0.0
        won = lost = False
        end_at = None
        while t < limit:
            live = end_at is None
            if live or self.policy == "held":
                player.act(t, live)
            g.cmd("frames %d" % STEP_FRAMES)
            t += STEP_FRAMES * DT
            won_now = self.active("@GameplayScript.GameCompleteDialog")
            lost_now = self.active("@GameplayScript.GameFailDialog")
            if won_now and not won:
                won = True
                if end_at is None:
                    self.outcome = "won"
                    self.check_mission(t, seen_active, stops, final_near, gate_crossed, handover, fine_dialog)
            if lost_now and not lost:
                lost = True
                if end_at is None:
                    self.outcome = "lost"
            if won and lost:
                self.fail("both-dialogs", "the won and the lost dialog both came up", t)
            if (won or lost) and end_at is None:
                end_at = t
            if end_at is not None:
                if t - end_at >= AFTER_RUN:
                    self.check_after_run(t)
                    break
                continue

            # A run the player left (the pause menu's home, the exit dialog) or restarted is over.
            state = g.cmd("state")
            if state.get("error") == "quit" or state.get("scene") != f.name:
                self.outcome = "left"
                break
            clock = self.field("@GameplayScript", "GameplayScript", "currentTime") if f.timed else None
            if clock is not None and last_clock is not None and clock > last_clock + 1.0:
                self.outcome = "restarted"
                break

            # Where the player is: the bus, or the walker the stick moves.
            things = []
            bus = self.get(bus_path)
            if bus and bus.get("activeInHierarchy"):
                things.append((bus_path, bus["position"]))
            for w in f.walkers:
                o = self.get(w)
                if o and o.get("activeInHierarchy"):
                    things.append((w, o["position"]))
            for path, pos in things:
                if f.inside(pos):
                    out_for[path] = 0.0
                else:
                    out_for[path] = out_for.get(path, 0.0) + STEP_FRAMES * DT
                    if out_for[path] > OUT_LIMIT:
                        self.fail("out-of-bounds", "%s at %s for %.1f s" % (path, fmt(pos), out_for[path]), t)

            # The mission as far as it has gone.
            if int(t / (STEP_FRAMES * DT)) % 4 == 0:
                for name in watch:
                    if name not in seen_active and self.active(name):
                        seen_active.add(name)
                if f.kind == "hotel" and not handover:
                    handover = bool(self.field("@HotelParkingScript", "HotelParkingScript", "isparkingtrue"))
                if f.kind == "fine" and not fine_dialog:
                    fine_dialog = self.active("@ChallanPositionScript.challandialouge")
            if bus and f.stops and f.stops[-1]["final"] and dist_xz(bus["position"], f.stops[-1]["position"]) < 20:
                final_near = True
            if f.kind.startswith("stunt") and bus:
                if gate is None:
                    o = self.get("Course/FinishGate")
                    gate = o["position"] if o else [1e9, 0, 1e9]
                if dist_xz(bus["position"], gate) < 25 and abs(bus["position"][1] - gate[1]) < 6:
                    gate_crossed = True

            # Endless: a clock that stands still while the game runs, or nothing left to control.
            running = state.get("timeScale", 1) > 0
            if f.timed and running:
                started = self.field("@GameplayScript", "GameplayScript", "check")
                if started and clock is not None and clock == last_clock and not self.active("@GameplayScript.pausedialouge"):
                    clock_still += STEP_FRAMES * DT
                    if clock_still > STUCK_LIMIT:
                        self.fail("endless", "the clock stands at %.1f s and no dialog is up" % clock, t)
                else:
                    clock_still = 0.0
            last_clock = clock
            if running and int(t / (STEP_FRAMES * DT)) % 4 == 0:
                controllable = bool(player.visible_buttons()) or any(
                    p != bus_path for p, _ in things)
                no_control = 0.0 if controllable else no_control + 4 * STEP_FRAMES * DT
                if no_control > STUCK_LIMIT:
                    self.fail("endless", "no button on screen and nobody to walk", t)
        player.release_all()
        return self

    def check_mission(self, t, seen, stops, final_near, gate_crossed, handover, fine_dialog):
        f = self.facts
        missing = []
        for k, s in enumerate(f.stops):
            if s["final"]:
                if not final_near:
                    missing.append("%s (the final stop) never reached" % s["name"])
            else:
                opens = stops[k + 1] if k + 1 < len(stops) else f.after_stops
                if opens and opens not in seen:
                    missing.append("%s not served (%s never opened)" % (s["name"], opens))
        if f.kind.startswith("stunt") and not gate_crossed:
            missing.append("the finish gate never reached")
        if f.kind == "hotel" and not handover:
            missing.append("the hotel bay was never completed before the key hand-over")
        if f.kind == "fine" and not fine_dialog:
            missing.append("the fine was never paid")
        if missing:
            self.fail("won-without-mission", "; ".join(missing), t)

    def check_after_run(self, t):
        state = self.game.cmd("state")
        scale = state.get("timeScale", 1)
        # Only a stunt fall slows the game to a half, and its lost dialog keeps that speed.
        fell = self.active("@GameplayScript.GameFailDialog") and \
            self.game.cmd("get @StuntFailScript").get("ok", False)
        if abs(scale - 1) > 1e-6 and not (fell and abs(scale - 0.5) < 1e-6):
            self.fail("after-the-run", "time scale %s after the result" % state.get("timeScale"), t)
        race = self.field("@VehicleStandardInput", "VehicleStandardInput", "MyRaceInput")
        steer = self.field("@VehicleStandardInput", "VehicleStandardInput", "MySteerInput")
        if (race or 0) != 0 or (steer or 0) != 0:
            self.fail("after-the-run", "inputs still held after the result: pedal %s, steering %s" % (race, steer), t)


def fmt(p):
    return "(%.0f, %.0f, %.0f)" % tuple(p)


# ---- Scheduling ------------------------------------------------------------------------------


def load_scenes():
    with open(os.path.join(ASSETS, "data", "levels.json")) as f:
        return [SceneFacts(e) for e in json.load(f)["levels"]]


def replay_line(run):
    return "scripts/hunt.sh --replay %s %s %d %d" % (run.facts.name, run.policy, run.bus, run.seed)


def play_one(args):
    facts, policy, bus, seed, binary = args
    try:
        return Run(facts, policy, bus, seed, binary).play()
    except GameCrashed as e:
        r = Run(facts, policy, bus, seed, binary)
        r.fail("crash", str(e), 0.0)
        r.outcome = "crash"
        return r


def hunt(minutes, seed, jobs, binary):
    scenes = load_scenes()
    rng = random.Random(seed)
    combos = [(s, p) for s in scenes for p in POLICIES]
    deadline = time.time() + minutes * 60.0
    print("hunter: seed %d, %d scenes x %d policies, %d parallel games, %.1f minutes" %
          (seed, len(scenes), len(POLICIES), jobs, minutes), flush=True)

    def jobs_iter():
        while True:
            order = combos[:]
            rng.shuffle(order)
            for s, p in order:
                yield (s, p, rng.randint(1, BUS_COUNT), rng.randint(1, 2 ** 31 - 1), binary)

    counts = {}
    outcomes = {}
    broken = []
    source = jobs_iter()
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        running = set()
        while True:
            while len(running) < jobs and time.time() < deadline:
                running.add(pool.submit(play_one, next(source)))
            if not running:
                break
            done = next(iter(running))
            for fut in list(running):
                if fut.done():
                    done = fut
                    break
            else:
                time.sleep(0.05)
                continue
            running.discard(done)
            run = done.result()
            key = (run.facts.name, run.policy)
            counts[key] = counts.get(key, 0) + 1
            outcomes[run.outcome] = outcomes.get(run.outcome, 0) + 1
            for rule, detail, at in run.broken:
                broken.append((run, rule, detail, at))
                print("BROKEN %s: %s %s bus %d at %.1f s: %s\n    replay: %s" %
                      (rule, run.facts.name, run.policy, run.bus, at, detail, replay_line(run)), flush=True)
    print_table(scenes, counts)
    total = sum(counts.values())
    print("runs: %d (%s); rules broken: %d" %
          (total, ", ".join("%s %d" % kv for kv in sorted(outcomes.items())), len(broken)))
    print("hunter seed was %d" % seed)
    if any(rule == "crash" for _, rule, _, _ in broken):
        return 2
    return 1 if broken else 0


def print_table(scenes, counts):
    print("runs per level and policy:")
    print("%-14s" % "" + "".join("%8s" % p for p in POLICIES))
    for s in scenes:
        print("%-14s" % s.name + "".join("%8d" % counts.get((s.name, p), 0) for p in POLICIES))


def replay(scene, policy, bus, seed, binary):
    facts = next((s for s in load_scenes() if s.name == scene), None)
    if facts is None or policy not in POLICIES:
        print("no such scene or policy", file=sys.stderr)
        return 2
    trace = tempfile.NamedTemporaryFile("w", prefix="hunt-%s-%s-" % (scene, policy), suffix=".txt", delete=False)
    run = Run(facts, policy, bus, seed, binary, trace).play()
    trace.close()
    print("%s %s bus %d seed %d: %s; script of the run: %s" % (scene, policy, bus, seed, run.outcome, trace.name))
    for rule, detail, at in run.broken:
        print("BROKEN %s at %.1f s: %s" % (rule, at, detail))
    return 1 if run.broken else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--minutes", type=float, default=2.0)
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--jobs", type=int, default=max(1, min(6, (os.cpu_count() or 2) // 2)))
    ap.add_argument("--binary", default=os.path.join(ROOT, "build", "coachline"))
    ap.add_argument("--replay", nargs=4, metavar=("SCENE", "POLICY", "BUS", "SEED"))
    args = ap.parse_args()
    if not os.access(args.binary, os.X_OK):
        print("no game at %s: build it first" % args.binary, file=sys.stderr)
        return 2
    if args.replay:
        scene, policy, bus, seed = args.replay
        return replay(scene, policy, int(bus), int(seed), args.binary)
    seed = args.seed if args.seed is not None else random.SystemRandom().randint(1, 999999)
    return hunt(args.minutes, seed, args.jobs, args.binary)


if __name__ == "__main__":
    sys.exit(main())
