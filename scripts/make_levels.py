#!/usr/bin/env python3
"""Writes every generated file of the game from the level table (scripts/level_table.py): the
buses, the city's and the courses' prefabs, every level's scene, the city mode and its town, the
menus' pages, the build list and the levels manifest (assets/data/levels.json, which the game
reads for its level list and which the tests read).

The pieces come from the other scripts, which only build and never write on their own:
make_buses.py (the bus prefabs, which the scenes read back), make_city_levels.py (the city and
the parts of a play scene), make_stunt_levels.py (the course pieces), city_traffic.py (traffic)
and make_menu_screens.py (the settings screen and the level list).

A route level's stops are checked before writing: they lie on lanes between junctions, with room
to pull up, and each route can be driven from the start without turning round; each course's
nitro jumps have a can before them. A route given as a path is driven as written. Each stop
carries its own clear zone: the shared city prefab stays as it is, and a level's scene switches
off the city's buildings, trees and lamps that stand where its stops are.

Time limits are fair ones: `--measure` lets the game's test driver play every level headless
(build/coachline must be built) and writes its times into scripts/level_times.json; every timed
level's limit is 1.6 times that, rounded up to 5 s (make_city_levels.fair_limit). Without a
measured time the description's own limit is used.

Run it from anywhere after changing a level:  python3 scripts/make_levels.py
`--out DIR` writes into another assets folder (used by the check that the committed files are
up to date); the files it writes are the game's content, rewritten whole.
"""

import argparse
import json
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import level_table  # noqa: E402
import make_buses as buses  # noqa: E402
import make_city_levels as city  # noqa: E402
import make_menu_screens as menus  # noqa: E402
import make_stunt_levels as stunt  # noqa: E402
from make_city_levels import vec  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
TIMES = city.LEVEL_TIMES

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
    """The objective dialog's two lines: what this level asks, its stops, its limit. Lines written
    in the table are taken as they are (the dialog fits a longer line to its box)."""
    if desc.get("objective"):
        # A level's own lines may name its limit as {limit}, which follows the measured limit.
        return tuple(line.replace("{limit}", clock(limit)) for line in desc["objective"])
    lines = objective_lines(desc, limit)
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
    city.add_traffic(scene, rt, stop_button=stop_button, spacing=spacing)


# Places of the on-foot scenes a path can lead to.
PLACES = {"police check": city.FINE_STOP, "hotel bay": city.HOTEL_BAY, "valet bay": city.FINAL_BAY}


def path_route(path):
    """The driving route of a path of waypoints (level_table), as written."""
    rt = city.Route()
    for step in path:
        if step[0] in ("go", "stop"):
            axis, at = parse_road(step[1])
            p = city.lane_point(axis, at, step[2], step[3])
            if step[0] == "go":
                rt.go(p, step[4])
            else:
                check_stop((step[1], step[3], step[2]))
                rt.stop(p, step[2])
        elif step[0] == "turn":
            _, jx, jz, d_in, d_out, radius, speed = step
            rt.turn(corner(jx, jz, d_in, d_out), d_in, d_out, radius, speed)
        elif step[0] == "to" and step[1] in PLACES:
            rt.go(PLACES[step[1]], step[2])
        else:
            raise LevelError("unknown waypoint %r" % (step,))
    return rt


def level_route(desc):
    return path_route(desc["path"]) if "path" in desc else build_route(desc)


def route_scene(name, desc, limit, city_prefab):
    rt = level_route(desc)
    scene = city.level_scene(name, rt, limit, True, objective_of(desc, limit))
    add_look(scene, desc["look"])
    if desc["traffic"]:
        add_traffic(scene, rt, desc["traffic"])
    if "path" not in desc:
        # A path's stops are among those the city keeps clear itself (CITY_CLEAR_STOPS).
        city_clear(scene, city_prefab, [(p[0], p[2], STOP_CLEAR) for p, _ in rt.stops])
    scene["//"] = "A city level: drive the route's bus stops in order; generated by scripts/make_levels.py."
    return scene, rt


# The on-foot scenes' own places: where their route ends and what their last stop opens.
ON_FOOT = {
    "fine": {"objects": city.fine_objects, "end": level_table.FINE_END, "opens": "PoliceCheck"},
    "hotel": {"objects": city.valet_objects, "end": level_table.HOTEL_END, "opens": "HotelBay"},
}


def on_foot_scene(name, desc, limit, city_prefab, prefabs):
    if desc["stops"]:
        return on_foot_after_stops(name, desc, limit, city_prefab, prefabs)
    return straight_on_foot(name, desc, limit, prefabs)


def straight_on_foot(name, desc, limit, prefabs):
    """The bus drives its path straight to the on-foot part; in traffic, a car that stops behind
    the bus offers the stop-car button, another way out to the fine."""
    kind = ON_FOOT[desc["kind"]]
    rt = path_route(desc["path"])
    scene = city.level_scene(name, rt, limit, True, objective_of(desc, limit))
    for entry in scene["objects"]:
        if entry.get("name") == "Cars":
            start = entry["children"][0]["position"]
            entry["children"] = city.on_foot_bus_instances(start, 0, prefabs)
    scene["objects"] += kind["objects"]()
    if desc["traffic"]:
        add_traffic(scene, rt, desc["traffic"], stop_button=True)
    scene["//"] = "A city level played partly on foot; generated by scripts/make_levels.py."
    return scene, rt


def on_foot_after_stops(name, desc, limit, city_prefab, prefabs):
    """A route of ordinary stops whose last one opens the fine scene or the hotel's bay; the
    route then ends as the on-foot level's own route does (on the lane of "ns0" northwards)."""
    kind = ON_FOOT[desc["kind"]]
    stops = list(desc["stops"])
    end = path_route(kind["end"])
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
            entry["children"] = city.on_foot_bus_instances(start, 0, prefabs)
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
    if desc["traffic"]:
        add_traffic(scene, rt, desc["traffic"])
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


def stunt_scene(name, desc, limit, prefabs):
    c = build_course(name, desc)
    scene = stunt.stunt_scene(name, c, limit, objective_of(desc, limit), prefabs)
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
def town_roads():
    """The city script builds the town's road network while the block runs."""
    return city.road_network(TOWN_NS_ROADS, TOWN_X_RANGE)


def park_ramps():
    ramps = []
    for k, (x, z, heading, height, length) in enumerate(PARK_RAMPS):
        ramps.append({"prefab": "StuntRamp", "name": "ParkRamp%d" % (k + 1), "position": vec(x, 0.0, z),
                      "rotation": vec(0, heading, 0), "scale": vec(8, height, length)})
    return {"name": "Ramps", "children": ramps}


def town_scene(desc, prefabs):
    """The town prefab and the city mode's scene: untimed, nitro unlimited, traffic round the
    first block as before, ramps in the park."""
    with town_roads():
        rt = build_route(desc)
        spots = [(p[0], p[2], STOP_CLEAR) for p, _ in rt.stops] + [PARK]
        town = city.city_prefab(spots)
    town["name"] = "Town"
    town["//"] = "The city mode's town: the levels' city with a district more to the east and a park with ramps."
    scene = city.level_scene("CityStuntMode", rt, desc["limit"], False, objective_of(desc, desc["limit"]))
    # The city mode's unlimited nitro is the stunt courses' kit; its ramps stand in the park.
    stunt.add_kit(find(scene["objects"], "Cars"), prefabs, unlimited=True)
    at = next(i for i, o in enumerate(scene["objects"]) if o.get("name") == "Route")
    scene["objects"].insert(at, park_ramps())
    for k, entry in enumerate(scene["objects"]):
        if entry.get("prefab") == "City":
            scene["objects"][k] = {"prefab": "Town", "name": "City"}
        if entry.get("name") == "WorldBounds":
            with town_roads():
                scene["objects"][k] = city.town_bounds()
        if entry.get("name") == "Map":
            with town_roads():
                scene["objects"][k] = city.route_map(city.city_road_ends())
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


def level_count():
    """The number of levels: the table's length, its keys 1 to that without a gap."""
    count = len(level_table.LEVELS)
    if sorted(level_table.LEVELS) != list(range(1, count + 1)):
        raise SystemExit("the level table's keys must run 1, 2, ... %d without a gap" % count)
    return count


def manifest_kind(desc):
    if desc["kind"] == "stunt" and any(p[0] == "stop" for p in desc["pieces"]):
        return "stunt-stop"
    return desc["kind"]


def city_clear_spots():
    """The stops the shared city prefab keeps clear itself, as (x, z, radius)."""
    spots = []
    for road, along, heading in level_table.CITY_CLEAR_STOPS:
        p = city.lane_point(*parse_road(road), heading, along)
        spots.append((p[0], p[2], STOP_CLEAR))
    return spots


def level_scene(name, desc, city_prefab, prefabs):
    limit = level_limit(name, desc)
    try:
        if desc["kind"] == "route":
            return route_scene(name, desc, limit, city_prefab)[0]
        if desc["kind"] in ON_FOOT:
            return on_foot_scene(name, desc, limit, city_prefab, prefabs)[0]
        if desc["kind"] == "stunt":
            return stunt_scene(name, desc, limit, prefabs)
        raise LevelError("unknown kind %r" % desc["kind"])
    except LevelError as e:
        raise SystemExit("%s: %s" % (name, e))


def generate(out):
    """Writes every generated file into the assets folder `out`."""
    prefabs, scene_dir = os.path.join(out, "prefabs"), os.path.join(out, "scenes")
    count = level_count()
    # The buses first: the scenes read their prefabs.
    buses.write_prefabs(prefabs)
    city.write_prefabs(prefabs, city_clear_spots())
    stunt.write_prefabs(prefabs)
    with open(os.path.join(prefabs, "City.json")) as f:
        city_prefab = json.load(f)
    manifest = []
    scenes = {}
    for number in range(1, count + 1):
        name = "Level%d" % number
        desc = level_table.LEVELS[number]
        scene = level_scene(name, desc, city_prefab, prefabs)
        city.write_play_scene(os.path.join(scene_dir, name + ".json"), scene)
        scenes[name] = scene
        manifest.append(manifest_entry(name, number, manifest_kind(desc), scene))
    check_distinct(scenes)
    try:
        town, free = town_scene(level_table.FREE_DRIVE, prefabs)
    except LevelError as e:
        raise SystemExit("CityStuntMode: %s" % e)
    city.write(os.path.join(prefabs, "Town.json"), town)
    city.write_play_scene(os.path.join(scene_dir, "CityStuntMode.json"), free)
    manifest.append(manifest_entry("CityStuntMode", 0, "free", free))
    write_build_list(scene_dir, count)
    menus.write_screens(out, count, manifest)
    os.makedirs(os.path.join(out, "data"), exist_ok=True)
    city.write(os.path.join(out, "data", "levels.json"), {
        "//": "Every level's kind, time limit, look and stops; generated by scripts/make_levels.py.",
        "levels": manifest})


def is_level(scene):
    return scene.startswith("Level") and scene[5:].isdigit()


def write_build_list(scene_dir, count):
    """The build list with levels 1 to `count` in order after the menus' scenes; the other scenes
    (written by other scripts or by hand) keep their places."""
    path = os.path.join(scene_dir, "build.json")
    scenes = MENU_SCENES + TEST_SCENES
    if os.path.exists(path):
        with open(path) as f:
            scenes = [s for s in json.load(f)["scenes"] if not is_level(s)]
    for s in MENU_SCENES:
        if s not in scenes:
            raise SystemExit("the build list lacks %r" % s)
    at = max(scenes.index(s) for s in MENU_SCENES) + 1
    scenes[at:at] = ["Level%d" % n for n in range(1, count + 1)]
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
        with city.measuring():
            generate(out)
        names = args.measure or ["Level%d" % n for n in range(1, level_count() + 1)]
        for name, t in measure(args.game, names, args.dt).items():
            if t is None:
                raise SystemExit("%s was not won by the test driver" % name)
            times[name] = t
        with open(TIMES, "w") as f:
            f.write(json.dumps(dict(sorted(times.items(), key=lambda kv: int(kv[0][5:]))), indent=2) + "\n")
    generate(out)


if __name__ == "__main__":
    main()
