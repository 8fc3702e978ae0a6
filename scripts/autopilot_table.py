#!/usr/bin/env python3
"""Plays every level with each of the given buses through the test driver (the automation's
"autopilot"), headless, and prints a table of who won: one row per level, one column per bus.

    python3 scripts/autopilot_table.py [--buses 1,2,4,6,16] [--levels Level1,Level2] [--jobs N]
                                       [--binary PATH] [--assets PATH]

A cell is "won", "lost" (the lost dialog came up) or "-" (neither within the limit). Exit code
0 when every run was won, 1 otherwise.
"""

import argparse
import json
import os
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

import hunt

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def play(binary, entry, bus):
    facts = hunt.SceneFacts(entry)
    with tempfile.TemporaryDirectory() as tmp:
        game = hunt.Game(binary, 1, os.path.join(tmp, "prefs.json"))
        try:
            level = max(entry["level"], 1)
            for line in ("pref int SelectedBus %d" % bus, "pref int SelectedMode %d" % (1 if entry["kind"] == "free" else 2),
                         "pref int CurrentLevel %d" % level, "pref int totalLevels %d" % level,
                         "pref int FirstDriveHintsDone 1", "load " + entry["scene"], "frames 1",
                         "tap op:" + facts.objective_op, "autopilot on"):
                game.cmd(line)
            give = entry["limit"] + 5 if entry["timed"] else 900
            won = game.cmd("until HUD/GameCompleteDialog active %d" % give).get("ok", False)
            lost = game.cmd("get HUD/GameFailDialog").get("activeInHierarchy", False)
        except hunt.GameCrashed:
            return "crash"
        finally:
            game.close()
    return "won" if won else "lost" if lost else "-"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--buses", default="1,2,4,6,16")
    parser.add_argument("--levels", default="")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "coachline"))
    parser.add_argument("--assets", default=hunt.ASSETS, help="the assets the game and the table read")
    args = parser.parse_args()
    hunt.ASSETS = os.path.abspath(args.assets)
    with open(os.path.join(hunt.ASSETS, "data", "levels.json")) as f:
        entries = json.load(f)["levels"]
    if args.levels:
        wanted = set(args.levels.split(","))
        entries = [e for e in entries if e["scene"] in wanted]
    buses = [int(b) for b in args.buses.split(",")]
    runs = [(e, b) for e in entries for b in buses]
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = list(pool.map(lambda run: play(args.binary, *run), runs))
    cells = dict(zip(((e["scene"], b) for e, b in runs), results))
    print("level | kind | " + " | ".join("bus %d" % b for b in buses))
    for e in entries:
        print("%s | %s | %s" % (e["scene"], e["kind"], " | ".join(cells[(e["scene"], b)] for b in buses)))
    return 0 if all(r == "won" for r in results) else 1


if __name__ == "__main__":
    sys.exit(main())
