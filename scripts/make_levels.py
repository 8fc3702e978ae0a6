#!/usr/bin/env python3
"""The game's levels as data: one short description per level, the scenes written from them,
the build list and the levels manifest.

Levels 1 to 10 are written by scripts/make_city_levels.py and scripts/make_stunt_levels.py
(this script runs both first, after scripts/make_buses.py, which builds the bus prefabs they read); the city mode's free town ("CityStuntMode" and its prefab
"Town") is built here, after them. Levels 11 to 45 are described in
LEVELS below and built from the same pieces:

  route   bus stops in driving order, each as (road, position along it, heading): "ns0" is the
          north-south road at x = 0, "ew200" the east-west road at z = 200, and the heading
          (N, E, S, W) puts the stop on that side's lane. The driving route between the stops
          is planned over the junctions here, so a description only says where the stops are.
  fine    a route whose last stop leads on to the police check (the fine scene on foot).
  hotel   a route whose last stop leads on to the hotel's bay (the valet on foot).
  stunt   a course of pieces (decks, jumps, turns) over the sea; a course with a stop deck
          ("stunt-stop" in the manifest) opens its finish gate once the stop is served.

Each stop carries its own clear zone: the shared city prefab stays as it is, and a level's
scene switches off the city's buildings, trees and lamps that stand where its stops are.
Before writing, every level is checked: stops lie on lanes between junctions, with room to pull
up, each route can be driven from the start without turning round, and each course's nitro
jumps have a can before them.

Time limits are fair ones: `--measure` lets the game's test driver play every level headless
(build/coachline must be built) and writes its times into scripts/level_times.json; every timed
level's limit, levels 1 to 10 included, is 1.6 times that, rounded up to 5 s
(make_city_levels.fair_limit). Without a measured time the description's own limit is used.

Run it from anywhere after changing a level:  python3 scripts/make_levels.py
`--out DIR` writes into another assets folder (used by the check that the committed files are
up to date); the files it writes are the game's content, rewritten whole.
"""

import argparse
import copy
import json
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_buses as buses  # noqa: E402
import make_city_levels as city  # noqa: E402
import make_stunt_levels as stunt  # noqa: E402
from make_city_levels import vec  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
TIMES = city.LEVEL_TIMES

# ---- Level descriptions ---------------------------------------------------------------------

START = ("ns0", 24)  # where a city level's bus starts, facing north (road, along)


def route(stops, start=START, traffic=None, look=0, limit=240, objective=None):
    """A bus-stop route. traffic: car spacing in metres on the city's loops (None: no traffic)."""
    return {"kind": "route", "stops": stops, "start": start, "traffic": traffic, "look": look, "limit": limit,
            "objective": objective}


def on_foot(kind, stops, start, traffic=None, look=0, limit=360, objective=None):
    return dict(route(stops, start, traffic, look, limit, objective), kind=kind)


def course(pieces, limit=200, objective=None):
    return {"kind": "stunt", "pieces": pieces, "limit": limit, "objective": objective, "look": 0}


# Course pieces: ("deck", length, {options}), ("jump", ramp length, height, gap, {options}),
# ("turn", +1 right / -1 left), and the finish platform at the end of every course.
def deck(length, **kw):
    return ("deck", length, kw)


def jump(ramp_length, height, gap, **kw):
    return ("jump", ramp_length, height, gap, kw)


def turn(side):
    return ("turn", side)


def stop(length=60.0, width=20.0):
    """A wide deck with a bus stop on it: the finish gate opens once its passenger is aboard."""
    return ("stop", length, width)


LEVELS = {
    11: route([("ns0", 130, "N"), ("ew200", 120, "E")]),
    12: route([("ns0", 100, "N"), ("ns0", 300, "N"), ("ew400", 110, "E")]),
    13: route([("ns200", 110, "N"), ("ew200", 100, "W"), ("ns0", 290, "N")], start=("ns200", 24), look=1),
    14: course([deck(140, speed=12, cans=(60,)), jump(10, 2.5, 10), deck(60, speed=12), turn(-1),
                deck(60, speed=12), jump(10, 2.5, 9), deck(60, speed=12)]),
    15: on_foot("fine", [("ns0", 320, "N"), ("ew400", 110, "E"), ("ns200", 120, "S"), ("ew0", 110, "W")],
                start=("ns0", 224)),
    16: route([("ns0", 110, "N"), ("ew200", 90, "E"), ("ns200", 120, "S"), ("ew0", 100, "W")], traffic=120),
    17: course([deck(120, width=12, speed=12, cans=(40,)), jump(10, 3.0, 12, width=12, nitro=True),
                deck(60, width=11, speed=10, barriers=(30,)), turn(+1), deck(60, width=11, speed=12),
                jump(10, 2.5, 10, width=11), deck(50, width=12, speed=12)]),
    18: on_foot("hotel", [("ns0", 300, "N"), ("ew400", 120, "E"), ("ns200", 280, "S"), ("ns200", 110, "S"),
                          ("ew0", 120, "W")], start=("ns0", 224)),
    19: route([("ns0", 320, "N"), ("ew400", 130, "E"), ("ns200", 280, "S")], start=("ns0", 224), look=2),
    20: route([("ns0", 150, "N"), ("ns0", 270, "N"), ("ew400", 90, "E"), ("ns200", 300, "S")], traffic=110,
              objective=("Serve 3 stops in busy traffic,", "then reach the last stop within {limit}.")),
    21: course([deck(100, width=11, speed=12, cans=(30,)), jump(14, 3.0, 18, width=10, nitro=True),
                deck(60, width=10, speed=10), turn(+1), deck(60, width=10, speed=12, cans=(20,)),
                jump(12, 2.5, 14, width=10, nitro=True), deck(50, width=11, speed=12)]),
    22: route([("ns200", 120, "N"), ("ns200", 300, "N"), ("ew400", 110, "W"), ("ns0", 290, "S")],
              start=("ns200", 24), look=1),
    23: route([("ew200", 90, "E"), ("ns200", 320, "N"), ("ew400", 100, "W"), ("ns0", 300, "S")], traffic=100),
    24: course([deck(60, width=10, speed=12), stop(), deck(60, width=10, speed=12, cans=(25,)), jump(12, 2.5, 14, width=10, nitro=True),
                deck(50, width=9, speed=10, barriers=(25,)), turn(-1), deck(60, width=9, speed=12, cans=(20,)),
                jump(14, 3.0, 18, width=9, nitro=True), deck(50, width=10, speed=12)]),
    25: route([("ns0", 330, "N"), ("ew400", 80, "E"), ("ew400", 150, "E"), ("ns200", 260, "S"),
               ("ew200", 110, "W")], start=("ns0", 224), traffic=100),
    26: route([("ns0", 100, "N"), ("ew200", 110, "E"), ("ns200", 290, "N"), ("ew400", 120, "W"), ("ns0", 260, "S")],
              traffic=110, look=2),
    27: course([deck(70, width=10, speed=12, cans=(25,)), jump(12, 2.5, 14, width=9, nitro=True),
                deck(50, width=9, speed=10, barriers=(25,)), turn(+1), deck(50, width=9, speed=12, cans=(20,)),
                jump(14, 3.5, 22, width=9, nitro=True), deck(50, width=9, speed=10), turn(-1),
                deck(60, width=10, speed=12)]),
    28: route([("ns200", 90, "N"), ("ew200", 130, "W"), ("ew200", 60, "W"), ("ns0", 110, "S"), ("ew0", 120, "E"),
               ("ns200", 130, "N")], start=("ns200", 24), traffic=100),
    29: course([deck(60, width=9, speed=11, cans=(20,)), jump(14, 3.5, 20, width=9, nitro=True, approach=25),
                deck(50, width=8, speed=10, barriers=(20,)), turn(-1), deck(50, width=8, speed=12, cans=(20,)),
                jump(12, 2.5, 14, width=8, nitro=True), deck(50, width=9, speed=12)]),
    30: on_foot("fine", [("ns0", 280, "N"), ("ew400", 90, "E"), ("ew400", 160, "E"), ("ns200", 300, "S"),
                         ("ns200", 120, "S"), ("ew0", 90, "W")], start=("ns0", 224), traffic=110, look=1),
    31: route([("ns0", 120, "N"), ("ns0", 320, "N"), ("ew400", 100, "E"), ("ns200", 320, "S"), ("ns200", 130, "S"),
               ("ew0", 130, "W")], traffic=90, look=1),
    32: course([deck(60, width=9, speed=11, cans=(20,)), jump(14, 3.5, 20, width=8, nitro=True, approach=25),
                deck(40, width=8, speed=10, barriers=(18,)), turn(+1), deck(40, width=8, speed=10, cans=(15,)),
                jump(12, 3.0, 18, width=8, nitro=True, approach=25), deck(40, width=8, speed=10), turn(+1),
                deck(50, width=9, speed=12)]),
    33: on_foot("hotel", [("ns0", 280, "N"), ("ew400", 140, "E"), ("ns200", 310, "S"), ("ew200", 120, "W"),
                          ("ew200", 60, "W")], start=("ns0", 224), traffic=110, look=2),
    34: route([("ns200", 130, "N"), ("ew200", 120, "W"), ("ns0", 280, "N"), ("ew400", 80, "E"), ("ew400", 150, "E"),
               ("ns200", 250, "S")], start=("ns200", 24), traffic=90, look=2),
    35: course([deck(50, width=9, speed=10, cans=(20,)), jump(14, 3.5, 20, width=8, nitro=True, approach=25),
                deck(40, width=8, speed=10, barriers=(20,)), turn(-1), deck(40, width=8, speed=10, cans=(15,)),
                jump(14, 4.0, 26, width=8, nitro=True, approach=25), deck(50, width=9, speed=12)]),
    36: route([("ns0", 110, "N"), ("ew200", 80, "E"), ("ew200", 150, "E"), ("ns200", 320, "N"), ("ew400", 90, "W"),
               ("ns0", 320, "S"), ("ns0", 250, "S")], traffic=90),
    37: course([deck(50, width=8, speed=10), stop(), deck(50, width=8, speed=10, cans=(20,)), jump(12, 3.0, 18, width=8, nitro=True, approach=25),
                deck(40, width=7, speed=10, barriers=(18,)), turn(+1), deck(40, width=7, speed=10, cans=(15,)),
                jump(14, 3.5, 22, width=8, nitro=True, approach=25), deck(40, width=7, speed=10, barriers=(15, 28)),
                turn(-1), deck(50, width=8, speed=12)]),
    38: route([("ns0", 290, "N"), ("ew400", 120, "E"), ("ns200", 330, "S"), ("ns200", 120, "S"), ("ew0", 130, "W"),
               ("ew0", 60, "W")], start=("ns0", 224), traffic=80, look=1),
    39: course([deck(50, width=8, speed=10, cans=(20,)), jump(14, 4.0, 24, width=8, nitro=True, approach=25),
                deck(40, width=7, speed=10, barriers=(20,)), turn(-1), deck(40, width=7, speed=10, cans=(15,)),
                jump(14, 3.5, 20, width=7, nitro=True, approach=25), deck(35, width=7, speed=10), turn(-1),
                deck(40, width=7, speed=10, cans=(15,)), jump(12, 3.0, 18, width=7, nitro=True, approach=25),
                deck(50, width=8, speed=12)]),
    40: route([("ns200", 100, "N"), ("ns200", 280, "N"), ("ew400", 130, "W"), ("ns0", 270, "S"), ("ns0", 130, "S"),
               ("ew0", 80, "E"), ("ew0", 150, "E")], start=("ns200", 24), traffic=80),
    41: route([("ns0", 140, "N"), ("ew200", 100, "E"), ("ns200", 110, "S"), ("ew0", 110, "W"), ("ns0", 100, "S")],
              traffic=90, look=2),
    42: course([deck(50, width=8, speed=10, cans=(20,)), jump(14, 3.5, 22, width=7, nitro=True, approach=25),
                deck(40, width=7, speed=10, barriers=(16,), cans=(30,)), turn(+1),
                deck(40, width=7, speed=10, barriers=(12,)), jump(14, 4.0, 26, width=7, nitro=True, approach=25),
                deck(35, width=7, speed=10, cans=(18,)), turn(+1), deck(40, width=7, speed=10, barriers=(14,)),
                jump(14, 4.0, 24, width=7, nitro=True, approach=25), deck(50, width=8, speed=12)]),
    43: route([("ns0", 280, "N"), ("ew400", 70, "E"), ("ew400", 140, "E"), ("ns200", 310, "S"), ("ns200", 240, "S"),
               ("ew200", 130, "W"), ("ew200", 60, "W"), ("ns0", 120, "S")], start=("ns0", 224), traffic=80, look=1),
    44: course([deck(50, width=8, speed=10, cans=(20,)), jump(14, 4.0, 26, width=7, nitro=True, approach=25),
                deck(40, width=7, speed=10, barriers=(18,), cans=(30,)), turn(-1),
                deck(40, width=7, speed=10, barriers=(14, 26)), jump(14, 3.5, 22, width=7, nitro=True, approach=25),
                deck(35, width=7, speed=10, cans=(18,)), turn(+1), deck(40, width=7, speed=10, barriers=(12,)),
                jump(16, 5.0, 30, landing_length=20, width=7, nitro=True, approach=25), deck(50, width=8, speed=12)]),
    45: route([("ns0", 120, "N"), ("ns0", 330, "N"), ("ew400", 110, "E"), ("ns200", 300, "S"), ("ew200", 130, "W"),
               ("ew200", 60, "W"), ("ns0", 290, "N"), ("ew400", 150, "E"), ("ns200", 250, "S")], traffic=70, look=2),
}

# What each existing level is, for the manifest.
GENERATED_KINDS = {1: "route", 2: "route", 3: "fine", 4: "stunt", 5: "hotel", 6: "stunt", 7: "stunt", 8: "stunt",
                   9: "stunt", 10: "stunt"}
LAST_LEVEL = 45
# The scenes before the levels in the build list (the first is the splash); others keep their places.
MENU_SCENES = ["Splash", "MainMenu", "ModeSelection", "LevelSelection", "BusSelection", "Environment Selection",
               "CityStuntMode"]
TEST_SCENES = ["PlayTest", "DrivingTest", "WindowTest", "Testing"]

# ---- The road network -----------------------------------------------------------------------

ALONG_AXIS = {"N": +1, "S": -1, "E": +1, "W": -1}
RIGHT = {"N": "E", "E": "S", "S": "W", "W": "N"}
LEFT = {v: k for k, v in RIGHT.items()}
MIN_AFTER_JUNCTION = 70.0  # room to straighten out and slow down after a junction or the start
MIN_BEFORE_JUNCTION = 40.0  # room to pull away before the next junction
MIN_BETWEEN_STOPS = 60.0
APPROACH = 30.0  # route points this far either side of a junction where the bus turns
STRAIGHT_SPEED = 10.0
RIGHT_TURN = (9.0, 4.5)  # radius, speed
LEFT_TURN = (12.5, 5.0)


class LevelError(Exception):
    pass


def parse_road(road):
    axis, at = road[:2], float(road[2:])
    if axis not in ("ns", "ew") or at not in (city.NS_ROADS if axis == "ns" else city.EW_ROADS):
        raise LevelError("no road %r" % road)
    return axis, at


def axis_of(heading):
    return "ns" if heading in ("N", "S") else "ew"


def crossings(axis):
    """The alongs of the junctions on a road of this axis."""
    return city.EW_ROADS if axis == "ns" else city.NS_ROADS


def next_junction(axis, along, heading, strictly=True):
    sign = ALONG_AXIS[heading]
    ahead = [j for j in crossings(axis) if (j - along) * sign > (0 if strictly else -1e-6)]
    return min(ahead, key=lambda j: abs(j - along)) if ahead else None


def previous_junction(axis, along, heading):
    sign = ALONG_AXIS[heading]
    behind = [j for j in crossings(axis) if (along - j) * sign > 0]
    return max(behind, key=lambda j: -abs(j - along)) if behind else None


def check_stop(stop, start_along=None):
    road, along, heading = stop
    axis, _ = parse_road(road)
    if axis_of(heading) != axis:
        raise LevelError("stop %r: heading %s does not run along %s" % (stop, heading, road))
    behind = previous_junction(axis, along, heading)
    ahead = next_junction(axis, along, heading)
    if behind is None or ahead is None:
        raise LevelError("stop %r is not between two junctions" % (stop,))
    if abs(along - behind) < MIN_AFTER_JUNCTION or abs(ahead - along) < MIN_BEFORE_JUNCTION:
        raise LevelError("stop %r is too close to a junction" % (stop,))


def junction_xz(axis, at, along):
    return (at, along) if axis == "ns" else (along, at)


def plan_leg(frm, to):
    """The junction turns from `frm` (road axis, at, along, heading) to the stop `to`: a list of
    (junction x, z, heading in, heading out), shortest first; raises when none exists."""
    t_axis, t_at = parse_road(to[0])
    t_along, t_heading = to[1], to[2]

    def reaches(axis, at, along, heading, gap):
        return (axis, at, heading) == (t_axis, t_at, t_heading) and (t_along - along) * ALONG_AXIS[heading] >= gap

    axis, at, along, heading = frm
    if reaches(axis, at, along, heading, MIN_BETWEEN_STOPS):
        # Straight on, through any junctions between.
        return []
    j = next_junction(axis, along, heading)
    if j is None:
        raise LevelError("from %r the road ends" % (frm,))
    # Dijkstra over (junction, heading on arrival), costs in metres with a penalty per turn.
    start = (junction_xz(axis, at, j), heading)
    best = {start: abs(j - along)}
    queue = [(abs(j - along), start, [])]
    while queue:
        queue.sort(key=lambda q: q[0])
        cost, (jxz, h), turns = queue.pop(0)
        if cost > best.get((jxz, h), 1e18):
            continue
        for d, penalty in ((h, 0.0), (RIGHT[h], 20.0), (LEFT[h], 60.0)):
            d_axis = axis_of(d)
            d_at = jxz[0] if d_axis == "ns" else jxz[1]
            d_along = jxz[1] if d_axis == "ns" else jxz[0]
            step = turns + ([(jxz[0], jxz[1], h, d)] if d != h else [])
            gap = MIN_AFTER_JUNCTION if d != h else MIN_AFTER_JUNCTION
            if reaches(d_axis, d_at, d_along, d, gap) and next_junction(d_axis, d_along, d) is not None and \
                    abs(t_along - d_along) < abs(next_junction(d_axis, d_along, d) - d_along):
                return step
            nj = next_junction(d_axis, d_along, d)
            if nj is None:
                continue
            node = (junction_xz(d_axis, d_at, nj), d)
            c = cost + abs(nj - d_along) + penalty
            if c < best.get(node, 1e18):
                best[node] = c
                queue.append((c, node, step))
    raise LevelError("no way from %r to the stop %r" % (frm, to))


def lane_xz(axis, at, heading, along):
    p = city.lane_point(axis, at, heading, along)
    return p


def corner(jx, jz, d_in, d_out):
    """Where the lane of `d_in` meets the lane of `d_out` at the junction (jx, jz)."""
    a = city.lane_point(axis_of(d_in), jx if axis_of(d_in) == "ns" else jz, d_in, 0)
    b = city.lane_point(axis_of(d_out), jx if axis_of(d_out) == "ns" else jz, d_out, 0)
    # The lane of a north-south heading fixes x, that of an east-west heading fixes z.
    x = a[0] if axis_of(d_in) == "ns" else b[0]
    z = a[2] if axis_of(d_in) == "ew" else b[2]
    return (x, z)


def build_route(desc):
    """The driving route of a described level, checked: a city.Route with its stops."""
    road, along = desc["start"]
    axis, at = parse_road(road)
    if axis != "ns":
        raise LevelError("a bus starts facing north, on a north-south road")
    rt = city.Route()
    rt.go(city.lane_point(axis, at, "N", along), 9)
    pos = (axis, at, along, "N")
    for i, stop in enumerate(desc["stops"]):
        check_stop(stop)
        turns = plan_leg(pos, stop)
        for jx, jz, d_in, d_out in turns:
            j_along = jz if axis_of(d_in) == "ns" else jx
            before = j_along - ALONG_AXIS[d_in] * APPROACH
            if (before - pos[2]) * ALONG_AXIS[d_in] > 10 and pos[3] == d_in:
                rt.go(city.lane_point(pos[0], pos[1], d_in, before), STRAIGHT_SPEED)
            radius, speed = RIGHT_TURN if d_out == RIGHT[d_in] else LEFT_TURN
            rt.turn(corner(jx, jz, d_in, d_out), d_in, d_out, radius, speed)
            o_axis = axis_of(d_out)
            o_at = jx if o_axis == "ns" else jz
            o_along = (jz if o_axis == "ns" else jx)
            pos = (o_axis, o_at, o_along + ALONG_AXIS[d_out] * APPROACH, d_out)
            rt.go(city.lane_point(o_axis, o_at, d_out, pos[2]), STRAIGHT_SPEED)
        s_axis, s_at = parse_road(stop[0])
        if (stop[1] - pos[2]) * ALONG_AXIS[stop[2]] < 15 and turns:
            raise LevelError("stop %r comes too soon after its turn" % (stop,))
        rt.stop(city.lane_point(s_axis, s_at, stop[2], stop[1]), stop[2])
        pos = (s_axis, s_at, stop[1], stop[2])
    return rt


# ---- Stop clear zones -----------------------------------------------------------------------

STOP_CLEAR = 12.0  # radius round a stop kept free of the city's buildings, trees and lamps
CITY_KEEPS = ("Ground", "Roads", "Pavements", "Bounds")  # city groups that are never in the way


def clear_zone_overrides(city_prefab, spots):
    """Overrides of the city instance that switch off what stands within the spots' circles
    (x, z, radius), measured as the city generator measures its own keep-clear circles."""
    def near(position, scale=(4, 1, 4)):
        reach = max(abs(scale[0]), abs(scale[2])) / 2
        return any(math.hypot(position[0] - cx, position[2] - cz) <= reach + cr for cx, cz, cr in spots)

    overrides = {}
    groups = {g["name"]: g for g in city_prefab["children"]}
    for group in city_prefab["children"]:
        if group["name"] in CITY_KEEPS:
            continue
        for obj in group.get("children", []):
            if "position" in obj:
                hit = near(obj["position"], obj.get("scale", (4, 1, 4)))
            else:
                # A group of parts placed in the city's own axes: off when any part is in the way.
                hit = any(near(part["position"]) for part in obj.get("children", []) if "position" in part)
            if hit:
                overrides["%s/%s" % (group["name"], obj["name"])] = {"active": False}
    # A building's shop front and roof go with it.
    for path in list(overrides):
        if path.startswith("Buildings/Building"):
            number = path[len("Buildings/Building"):]
            for group, name in (("Shopfronts", "Shop" + number), ("Roofs", "Roof" + number)):
                if any(o["name"] == name for o in groups.get(group, {}).get("children", [])):
                    overrides["%s/%s" % (group, name)] = {"active": False}
    return overrides


def city_clear(scene, city_prefab, spots):
    entry = next(o for o in scene["objects"] if o.get("prefab") == "City")
    overrides = clear_zone_overrides(city_prefab, spots)
    if overrides:
        entry["overrides"] = dict(sorted(overrides.items()))


# ---- Scenes ---------------------------------------------------------------------------------


def clock(seconds):
    return "%d : %02d" % (seconds // 60, seconds % 60)


OBJECTIVE_LINE = 42  # characters the objective dialog shows on one line


def plural(n, word):
    return "%d %s%s" % (n, word, "" if n == 1 else "s")


def objective_of(desc, limit):
    """The objective dialog's two lines: what this level asks, its stops, its limit."""
    given = desc.get("objective")
    # A level's own lines may name its limit as {limit}, which follows the measured limit.
    lines = tuple(line.replace("{limit}", clock(limit)) for line in given) if given else objective_lines(desc, limit)
    for line in lines:
        if len(line) > OBJECTIVE_LINE:
            raise LevelError("the objective line %r is longer than the dialog shows" % line)
    return lines


def objective_lines(desc, limit):
    kind = desc["kind"]
    stops = len(desc.get("stops", []))
    when = {1: " before sunset", 2: " at night"}.get(desc.get("look", 0), "")
    busy = " in traffic" if desc.get("traffic") else ""
    if kind == "route":
        return ("Serve %s%s%s," % (plural(stops - 1, "stop"), busy, when),
                "then reach the last stop within %s." % clock(limit))
    if kind == "fine":
        return ("Serve %s%s%s," % (plural(stops, "stop"), busy, when),
                "then get out at the police check, %s." % clock(limit))
    if kind == "hotel":
        return ("Serve %s%s%s," % (plural(stops, "stop"), busy, when),
                "then valet-park at the hotel in %s." % clock(limit))
    jumps = [p for p in desc["pieces"] if p[0] == "jump"]
    turns = sum(1 for p in desc["pieces"] if p[0] == "turn")
    narrow = min([p[2].get("width", 14.0) for p in desc["pieces"] if p[0] == "deck"] +
                 [p[4].get("width", 12.0) for p in desc["pieces"] if p[0] == "jump"])
    widest = max(p[3] for p in jumps)
    if any(p[0] == "stop" for p in desc["pieces"]):
        return ("Pick up the passenger to open the gate,",
                "jump %s (up to %d m) within %s." % (plural(len(jumps), "gap"), widest, clock(limit)))
    return ("Jump %s up to %d m on %d m decks," % (plural(len(jumps), "gap"), widest, round(narrow)),
            "%s, reach the finish within %s." % (plural(turns, "turn"), clock(limit)))


def add_look(scene, look):
    if look:
        scene["objects"].insert(1, {"name": "Lighting", "components": [{"type": "LevelLighting", "look": look}]})


def add_traffic(scene, rt, spacing, stop_button=False):
    start = rt.points[0][0]
    clear = [(start[0], start[2] - 12, city.TRAFFIC_CLEAR_OF_START)]
    scene["objects"] += city.city_traffic.traffic_objects(city.city_roads(), keep_clear=clear,
                                                          stop_button=stop_button, spacing=spacing)


def route_scene(name, desc, limit, city_prefab):
    rt = build_route(desc)
    scene = city.level_scene(name, rt, limit, True, objective_of(desc, limit))
    add_look(scene, desc["look"])
    if desc["traffic"]:
        add_traffic(scene, rt, desc["traffic"])
    city_clear(scene, city_prefab, [(p[0], p[2], STOP_CLEAR) for p, _ in rt.stops])
    scene["//"] = "A city level: drive the route's bus stops in order; generated by scripts/make_levels.py."
    return scene, rt


# The on-foot scenes' own places: where their route ends and what their last stop opens.
ON_FOOT = {
    "fine": {"objects": lambda: city.fine_objects(), "end": city.fine_route, "opens": "PoliceCheck",
             "traffic_button": False},
    "hotel": {"objects": lambda: city.valet_objects(), "end": city.valet_route, "opens": "HotelBay",
              "traffic_button": False},
}


def on_foot_scene(name, desc, limit, city_prefab):
    """A route of ordinary stops whose last one opens the fine scene or the hotel's bay; the
    route then ends as the on-foot level's own route does (on the lane of "ns0" northwards)."""
    kind = ON_FOOT[desc["kind"]]
    stops = list(desc["stops"])
    end = kind["end"]()
    # Drive from the last stop to the road the on-foot scene is on, then follow its own end.
    first_end = end.points[1][0]  # past the start: where the scene's own approach begins
    rt = build_route(dict(desc, stops=stops + [("ns0", first_end[2] - 10, "N")]))
    rt.points.pop()  # the planning point is no stop
    rt.stops.pop()
    for p, speed in end.points[1:]:
        rt.go(p, speed)
    scene = city.level_scene(name, rt, limit, True, objective_of(desc, limit))
    # Every stop is an ordinary one; the last opens the on-foot part.
    for entry in scene["objects"]:
        if entry.get("name") == "Stop%d" % len(stops):
            entry["prefab"] = "BusStop"
            entry["overrides"] = {"": {"ParkingPositionScript": {"FinalPosition": kind["opens"]}}}
            city.dress_stop(entry, name + "/" + entry["name"])
        if entry.get("name") == "Cars":
            start = entry["children"][0]["position"]
            entry["children"] = city.on_foot_bus_instances(start, 0)
    extra = kind["objects"]()
    for obj in extra:
        if obj.get("name") == kind["opens"]:
            obj["active"] = False
        if obj.get("name") == "OnFootRoute":
            # No stop-car button on these routes (a car may halt behind the bus at any stop):
            # the driver gets out at the police check.
            steps = obj["components"][0]["steps"]
            steps[0] = steps[0].replace("TrafficStop.StopCarClicked|", "")
    scene["objects"] += extra
    add_look(scene, desc["look"])
    if desc["traffic"] or kind["traffic_button"]:
        add_traffic(scene, rt, desc["traffic"] or city.city_traffic.CAR_SPACING, stop_button=kind["traffic_button"])
    city_clear(scene, city_prefab, [(p[0], p[2], STOP_CLEAR) for p, _ in rt.stops] + city.ON_FOOT_CLEAR)
    scene["//"] = "A city level with stops that ends on foot; generated by scripts/make_levels.py."
    return scene, rt


STOP_DECK_SPEED = 10.0


def stop_deck(c, length, width):
    """Lays a deck wide enough for a bay and its shelter, the bay on its centre line."""
    if width < 2 * (city.SHELTER_X + 2.5):
        raise LevelError("%s: a stop deck needs room for the shelter" % c.name)
    name = c.next_name("StopDeck")
    c.slab(name, length / 2, length, width)
    c.after_turn = False
    c.point(length * 0.2, STOP_DECK_SPEED)
    along = length * 0.6
    x, z = c.at(along)
    c.points.append((x, z, 0.0))
    c.stops.append((x, c.y, z, c.yaw))
    c.point(length, STOP_DECK_SPEED)
    c.advance(length)


def build_course(name, desc):
    c = stunt.Course(name)
    c.stops = []
    can_ready = False
    for piece in desc["pieces"]:
        if piece[0] == "deck":
            c.deck(piece[1], **piece[2])
            can_ready = can_ready or bool(piece[2].get("cans"))
        elif piece[0] == "jump":
            if piece[4].get("nitro") and not can_ready:
                raise LevelError("%s: a nitro jump with no can before it" % name)
            if piece[4].get("nitro"):
                can_ready = False
            c.jump(piece[1], piece[2], piece[3], **piece[4])
        elif piece[0] == "turn":
            c.turn(piece[1])
        elif piece[0] == "stop":
            stop_deck(c, piece[1], piece[2])
        else:
            raise LevelError("%s: unknown piece %r" % (name, piece[0]))
    c.finish()
    return c


def stunt_scene(name, desc, limit):
    number = int(name[5:])
    c = build_course(name, desc)
    stunt.LEVELS[number] = lambda: (c, limit, objective_of(desc, limit))
    try:
        scene, _ = stunt.stunt_scene(number)
    finally:
        del stunt.LEVELS[number]
    if c.stops:
        # The stops in order, each opening the next; the last opens the finish gate.
        pieces = find(scene["objects"], "Course")["children"]
        find(pieces, "FinishGate")["active"] = False
        at = next(i for i, o in enumerate(scene["objects"]) if o.get("name") == "Route")
        for k, (x, y, z, yaw) in enumerate(c.stops):
            opens = "Stop%d" % (k + 2) if k + 1 < len(c.stops) else "Course/FinishGate"
            entry = {"prefab": "BusStop", "name": "Stop%d" % (k + 1), "position": vec(x, y, z),
                     "rotation": vec(0, yaw, 0),
                     "overrides": {"": {"ParkingPositionScript": {"FinalPosition": opens}}}}
            if k > 0:
                entry["active"] = False
            city.dress_stop(entry, name + "/" + entry["name"])
            scene["objects"].insert(at + k, entry)
    scene["//"] = "A stunt course: jump the gaps to the finish gate; generated by scripts/make_levels.py."
    return scene


# ---- The city mode's free town ----------------------------------------------------------------
#
# "CityStuntMode" is played in a larger town than the levels: the levels' city with a third
# north-south road at x = 400 and the district east of x = 200, whose southern block is a park
# with ramps. Its route of stops runs round the old blocks (with their traffic) and out round
# the new district. The town is a prefab of its own ("Town"), so the levels' city never moves.

TOWN_NS_ROADS = [0.0, 200.0, 400.0]
TOWN_X_RANGE = (-80.0, 480.0)
PARK = (300.0, 100.0, 84.0)  # centre x, z and radius of the park, kept free of buildings
# Ramps in the park, on the grass: (x, z, heading, height, length).
PARK_RAMPS = [(260.0, 60.0, 90, 1.6, 10.0), (340.0, 60.0, 270, 1.6, 10.0), (300.0, 130.0, 0, 2.0, 12.0),
              (255.0, 140.0, 45, 1.4, 9.0), (345.0, 140.0, 315, 1.4, 9.0)]
TOWN_STOPS = [("ns0", 110, "N"), ("ew200", 100, "E"), ("ns200", 100, "S"), ("ew0", 100, "W"),
              ("ns0", 330, "N"), ("ew400", 150, "E"), ("ew400", 300, "E"), ("ns400", 300, "S"),
              ("ns400", 110, "S"), ("ew0", 300, "W")]
TOWN_OBJECTIVE = ("Drive round the town and serve every stop;", "fly off the park's ramps. No time limit.")


class TownRoads:
    """Switches the city script's road network to the town's while planning and building it."""

    def __enter__(self):
        self.saved = (city.NS_ROADS, city.X_RANGE)
        city.NS_ROADS, city.X_RANGE = list(TOWN_NS_ROADS), TOWN_X_RANGE
        return self

    def __exit__(self, *exc):
        city.NS_ROADS, city.X_RANGE = self.saved
        return False


def park_ramps():
    ramps = []
    for k, (x, z, heading, height, length) in enumerate(PARK_RAMPS):
        ramps.append({"prefab": "StuntRamp", "name": "ParkRamp%d" % (k + 1), "position": vec(x, 0.0, z),
                      "rotation": vec(0, heading, 0), "scale": vec(8, height, length)})
    return {"name": "Ramps", "children": ramps}


def town_scene():
    """The town prefab and the city mode's scene: untimed, nitro unlimited, traffic round the
    first block as before, ramps in the park."""
    with TownRoads():
        rt = build_route({"start": START, "stops": TOWN_STOPS})
        spots = [(p[0], p[2], STOP_CLEAR) for p, _ in rt.stops] + [PARK]
        town = city.city_prefab(spots)
    town["name"] = "Town"
    town["//"] = "The city mode's town: the levels' city with a district more to the east and a park with ramps."
    scene = city.level_scene("CityStuntMode", rt, 600, False, objective_of({"objective": TOWN_OBJECTIVE}, 600))
    for k, entry in enumerate(scene["objects"]):
        if entry.get("prefab") == "City":
            scene["objects"][k] = {"prefab": "Town", "name": "City"}
        if entry.get("name") == "Ramps":
            scene["objects"][k] = park_ramps()
        if entry.get("name") == "WorldBounds":
            with TownRoads():
                scene["objects"][k] = city.town_bounds()
    # The traffic keeps to the first block, whose loops the route's first stops lie on.
    city.add_traffic(scene, rt, blocks=[0])
    scene["//"] = "The city mode: a free drive round the town's stops; generated by scripts/make_levels.py."
    return town, scene


def level_limit(name, desc):
    # The limit in the scene is the fair one (city.level_scene): 1.6 times the measured time.
    return city.fair_limit(name, desc["limit"])


# ---- The manifest ---------------------------------------------------------------------------


def find(objects, name):
    return next((o for o in objects if o.get("name") == name), None)


def manifest_entry(name, number, kind, scene):
    objects = scene["objects"]
    controller = find(objects, "LevelController")["components"][0]
    stops = []
    n = 1
    while find(objects, "Stop%d" % n):
        stop = find(objects, "Stop%d" % n)
        stops.append({"name": stop["name"], "position": stop["position"], "heading": stop["rotation"][1],
                      "final": stop["prefab"] == "FinalStop"})
        n += 1
    lighting = find(objects, "Lighting")
    objective = find(objects, "Objective")["components"][0]["type"]
    return {
        "scene": name, "level": number, "kind": kind,
        "timed": objective == "ObjectiveDialogScript",
        "limit": controller["LevelTime"],
        "look": lighting["components"][0]["look"] if lighting else 0,
        "traffic": find(objects, "Traffic") is not None,
        "onFoot": find(objects, "OnFootRoute") is not None,
        "stops": stops,
    }


# ---- Measuring ------------------------------------------------------------------------------


def measure(game, names, dt):
    """Plays each named level with the test driver, headless; its time in seconds (None when
    it was not won within 15 minutes of game time)."""
    times = {}
    for name in names:
        mode = 1 if name == "CityStuntMode" else 2
        level = int(name[5:]) if name.startswith("Level") else 1
        script = "\n".join([
            "pref clear", "pref int SelectedMode %d" % mode, "pref int CurrentLevel %d" % level,
            "pref int totalLevels %d" % level, "load %s" % name, "frames 1",
            "tap HUD/ObjectiveDialog/Panel/OkButton", "autopilot on",
            "until HUD/GameCompleteDialog active 900",
            "field @GameplayScript GameplayScript LevelTime",
            "field @GameplayScript GameplayScript currentTime", ""])
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "measure.txt")
            with open(path, "w") as f:
                f.write(script)
            out = subprocess.run([game, "--headless", "--script", path, "--seed", "1", "--dt", str(dt),
                                  "--prefs", os.path.join(tmp, "prefs.json")],
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        replies = [json.loads(line) for line in out.stdout.splitlines() if line.startswith("{")]
        until = next(r for r in replies if r["cmd"] == "until")
        times[name] = round(until["time"], 1) if until["ok"] else None
        print("%s: %s" % (name, "%.1f s" % times[name] if times[name] else "not won"), flush=True)
    return times


# ---- Writing --------------------------------------------------------------------------------


def load_times():
    if os.path.exists(TIMES):
        with open(TIMES) as f:
            return json.load(f)
    return {}


def generate(out):
    """Writes the city and stunt scripts' files, then levels 11 to 45, the build list and the
    manifest into the assets folder `out`."""
    city.PREFABS, city.SCENES = os.path.join(out, "prefabs"), os.path.join(out, "scenes")
    stunt.PREFABS, stunt.SCENES = city.PREFABS, city.SCENES
    # The buses first: the city and stunt scripts read their prefabs.
    buses.PREFABS = city.PREFABS
    buses.main()
    saved = sys.argv
    try:
        sys.argv = [saved[0], "--out", out]
        city.main()
        stunt.main()
    finally:
        sys.argv = saved
    with open(os.path.join(city.PREFABS, "City.json")) as f:
        city_prefab = json.load(f)
    manifest = []
    scenes = {}
    for number in range(1, LAST_LEVEL + 1):
        name = "Level%d" % number
        if number in LEVELS:
            desc = LEVELS[number]
            limit = level_limit(name, desc)
            try:
                if desc["kind"] == "route":
                    scene, _ = route_scene(name, desc, limit, city_prefab)
                elif desc["kind"] in ON_FOOT:
                    scene, _ = on_foot_scene(name, desc, limit, city_prefab)
                else:
                    scene = stunt_scene(name, desc, limit)
            except LevelError as e:
                raise SystemExit("%s: %s" % (name, e))
            city.write_play_scene(os.path.join(city.SCENES, name + ".json"), scene)
            kind = desc["kind"]
            if kind == "stunt" and any(p[0] == "stop" for p in desc["pieces"]):
                kind = "stunt-stop"
        else:
            with open(os.path.join(city.SCENES, name + ".json")) as f:
                scene = json.load(f)
            kind = GENERATED_KINDS[number]
        scenes[name] = scene
        manifest.append(manifest_entry(name, number, kind, scene))
    check_distinct(scenes)
    try:
        town, free = town_scene()
    except LevelError as e:
        raise SystemExit("CityStuntMode: %s" % e)
    city.write(os.path.join(city.PREFABS, "Town.json"), town)
    city.write_play_scene(os.path.join(city.SCENES, "CityStuntMode.json"), free)
    manifest.append(manifest_entry("CityStuntMode", 0, "free", free))
    write_build_list()
    os.makedirs(os.path.join(out, "data"), exist_ok=True)
    city.write(os.path.join(out, "data", "levels.json"), {
        "//": "Every level's kind, time limit, look and stops; generated by scripts/make_levels.py.",
        "levels": manifest})


def is_level(scene):
    return scene.startswith("Level") and scene[5:].isdigit()


def write_build_list():
    """The build list with levels 1 to 45 in order after the menus' scenes; the other scenes
    (written by other scripts or by hand) keep their places."""
    path = os.path.join(city.SCENES, "build.json")
    scenes = MENU_SCENES + TEST_SCENES
    if os.path.exists(path):
        with open(path) as f:
            scenes = [s for s in json.load(f)["scenes"] if not is_level(s)]
    for s in MENU_SCENES:
        if s not in scenes:
            raise SystemExit("the build list lacks %r" % s)
    at = max(scenes.index(s) for s in MENU_SCENES) + 1
    scenes[at:at] = ["Level%d" % n for n in range(1, LAST_LEVEL + 1)]
    city.write(path, {
        "//": "Scenes in build order; the first one is the splash. The index of a scene is its build index.",
        "scenes": scenes})


def check_distinct(scenes):
    """No two levels drive the same route or the same course."""
    seen = {}
    for name, scene in scenes.items():
        route_obj = find(scene["objects"], "Route")
        key = json.dumps(route_obj["components"][0]["points"])
        if key in seen:
            raise SystemExit("%s drives the same route as %s" % (name, seen[key]))
        seen[key] = name


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", help="assets folder to write into (default: the game's)")
    parser.add_argument("--measure", nargs="*", metavar="SCENE",
                        help="measure the test driver's time on these levels (all timed ones without names), "
                             "save the times and write the levels with their limits")
    parser.add_argument("--game", default=os.path.join(HERE, "..", "build", "coachline"))
    parser.add_argument("--dt", type=float, default=1 / 60)
    args = parser.parse_args()
    out = args.out or city.ROOT
    times = load_times()
    if args.measure is not None:
        # Measure on scenes without a time limit that matters (the limit does not change the drive).
        city.MEASURING = True
        generate(out)
        city.MEASURING = False
        names = args.measure or ["Level%d" % n for n in range(1, LAST_LEVEL + 1)]
        for name, t in measure(args.game, names, args.dt).items():
            if t is None:
                raise SystemExit("%s was not won by the test driver" % name)
            times[name] = t
        with open(TIMES, "w") as f:
            f.write(json.dumps(dict(sorted(times.items(), key=lambda kv: int(kv[0][5:]))), indent=2) + "\n")
    generate(out)


if __name__ == "__main__":
    main()
