#!/usr/bin/env python3
"""Writes the city play scenes and the prefabs they are built from.

The city (roads, junctions, pavements, buildings, trees) is one prefab, "City", that every city
scene places; the bus stops ("BusStop", "FinalStop"), the people waiting at them ("Person"), the
buildings and the trees are prefabs too. Each level scene adds its route: the stops in driving
order (each ordinary stop's FinalPosition is the next one, inactive until then), the driving
route for the test driver, the time limit and the objective text.

Run it from anywhere after changing a layout:  python3 scripts/make_city_levels.py
The files it writes are the game's content; it rewrites them whole.
"""

import argparse
import json
import math
import os
import random

import city_traffic

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
PREFABS = os.path.join(ROOT, "prefabs")
SCENES = os.path.join(ROOT, "scenes")

ROAD_HALF = 6.0  # two lanes of 6 m
LANE = 3.0  # lane centre from the road's centre line
PAVEMENT = 4.0  # width of the pavement beside a road
BUS_COUNT = 16

# The road network: north-south roads by x, east-west roads by z, and the area they span.
NS_ROADS = [0.0, 200.0]
EW_ROADS = [0.0, 200.0, 400.0]
X_RANGE = (-80.0, 280.0)
Z_RANGE = (-80.0, 480.0)


def write(path, data):
    with open(path, "w") as f:
        f.write(json.dumps(data, indent=2, ensure_ascii=False) + "\n")


def r(v, digits=3):
    return round(v, digits)


def vec(*v):
    return [r(x) for x in v]


def mesh(kind, size, color, texture=None, scale=None, center=None, unlit=False, shadows=True):
    m = {"type": "MeshRenderer", "mesh": kind, "size": vec(*size), "material": {"mainColor": color}}
    if texture:
        m["material"]["texture"] = texture
    if scale:
        m["material"]["textureScale"] = vec(*scale)
    if unlit:
        m["material"]["unlit"] = True
    if center:
        m["center"] = vec(*center)
    if not shadows:
        m["castShadows"] = False
    return m


def rect(anchor_min, anchor_max, pivot, pos, size):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def look_rotation(frm, to):
    """Euler angles (x pitch down, y heading) of a camera at `frm` looking at `to`."""
    dx, dy, dz = (to[0] - frm[0], to[1] - frm[1], to[2] - frm[2])
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return vec(pitch, yaw, 0)


# ---- Small prefabs -------------------------------------------------------------------------


def building_prefab():
    # A unit block standing on its base: instances scale it to their size.
    return {
        "//": "A city building: a unit block on its base, scaled by each instance; solid for the bus.",
        "name": "Building",
        "components": [
            {"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0.5, 0]},
            mesh("box", (1, 1, 1), "#c9b89a", texture="facade", scale=(4, 5), center=(0, 0.5, 0)),
        ],
        "children": [
            {"name": "Roof", "position": [0, 1, 0],
             "components": [mesh("box", (1.04, 0.02, 1.04), "#5b5f66", texture="concrete", center=(0, 0.01, 0))]},
        ],
    }


def tree_prefab():
    return {
        "//": "A street tree; its trunk stops the bus.",
        "name": "Tree",
        "components": [{"type": "BoxCollider", "size": [0.5, 3, 0.5], "center": [0, 1.5, 0]}],
        "children": [
            {"name": "Trunk", "components": [mesh("cylinder", (0.4, 3.2, 0.4), "#6b4a2f", texture="wood",
                                                  center=(0, 1.6, 0))]},
            {"name": "Crown", "position": [0, 4.2, 0],
             "components": [mesh("sphere", (3.4, 3.0, 3.4), "#3f8a3a", texture="grass")]},
        ],
    }


def person_prefab():
    # Only the look of a person: the walking unit that carries it has the collider.
    return {
        "//": "The look of a person at a bus stop; the walking unit above it carries the collider and the mover.",
        "name": "Person",
        "children": [
            {"name": "Legs", "position": [0, 0.45, 0], "components": [mesh("box", (0.36, 0.9, 0.24), "#2c3e66")]},
            {"name": "Body", "position": [0, 1.2, 0], "components": [mesh("capsule", (0.5, 0.7, 0.3), "#d9534f")]},
            {"name": "Head", "position": [0, 1.72, 0], "components": [mesh("sphere", (0.28, 0.3, 0.28), "#e0b58f")]},
        ],
    }


def walker(name, position, waypoints, looks, speed=1.4):
    """A walking unit: one collider tagged "passengers" for the arrival point, a kinematic body,
    the path mover (off until the doors open) and the animator with its "walk" state."""
    children = []
    for i, (offset, color) in enumerate(looks):
        children.append({"prefab": "Person", "name": "Person%d" % (i + 1), "position": vec(*offset),
                         "overrides": {"Body": {"MeshRenderer": {"material": {"mainColor": color}}}}})
    width = 0.7 + max(abs(o[0]) for o, _ in looks) * 2
    depth = 0.6 + max(abs(o[2]) for o, _ in looks) * 2
    return {
        "name": name, "tag": "passengers", "position": vec(*position),
        "components": [
            {"type": "BoxCollider", "size": vec(width, 1.8, depth), "center": [0, 0.9, 0]},
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False, "mass": 70},
            {"type": "PathFollower", "enabled": False, "speed": speed, "waypoints": waypoints},
            {"type": "Animator"},
        ],
        "children": children,
    }


def bus_refs():
    return ["#Bus%02d" % n for n in range(1, BUS_COUNT + 1)]


# Bay geometry, in the bay's own axes: the bus stands on x = 0 facing +z, the kerb is at x = +3
# and the pavement runs from there to x = +7. The bus's door is on its right, near the front.
BAY_LENGTH = 16.0
BAY_WIDTH = 3.6
DOOR = (2.0, 0.0, 4.2)  # where a passenger stands at the open door
SHELTER_X = 5.6


def shelter():
    return {
        "name": "Shelter", "position": vec(SHELTER_X + 0.6, 0, 0),
        "children": [
            {"name": "Roof", "position": [0, 2.6, 0], "components": [mesh("box", (2.0, 0.12, 5.0), "#2d6cdf")]},
            {"name": "Back", "position": [0.85, 1.3, 0],
             "components": [mesh("box", (0.08, 2.5, 4.8), "#a8d4f0c0", shadows=False)]},
            {"name": "Bench", "position": [0.4, 0.45, 0], "components": [mesh("box", (0.5, 0.1, 3.0), "#7a5230")]},
            {"name": "Sign", "position": [-0.9, 1.6, 2.8],
             "children": [{"name": "Pole", "components": [mesh("cylinder", (0.08, 3.2, 0.08), "#8a8f99")]},
                          {"name": "Plate", "position": [0, 1.4, 0],
                           "components": [mesh("cylinder", (0.7, 0.06, 0.7), "#ffc61a", unlit=True)],
                           "rotation": [90, 90, 0]}]},
        ],
    }


def bay_marker():
    return {
        "name": "Marker",
        "children": [
            {"name": "Paint", "position": [0, 0.035, 0],
             "components": [mesh("plane", (BAY_WIDTH, 1, BAY_LENGTH), "#ffffff", texture="bay", shadows=False)]},
            {"name": "Beacon", "position": [0, 0.05, 0],
             "components": [mesh("cylinder", (BAY_WIDTH * 0.9, 6, BAY_WIDTH * 0.9), "#ffd54a40",
                                 center=(0, 3, 0), unlit=True, shadows=False)]},
        ],
    }


def guide_arrow():
    # Scrolling chevrons on the lane before the bay, leading into it.
    return {"name": "arrow", "components": [{"type": "Arrow", "quad": "arrow/Quad", "scrollSpeed": -0.5}],
            "children": [{"name": "Quad", "position": vec(0, 0.045, -BAY_LENGTH / 2 - 4), "rotation": [90, 0, 0],
                          "components": [mesh("quad", (2.6, 8, 1), "#ffffff", texture="arrow", scale=(1, 2),
                                              unlit=True, shadows=False)]}]}


def stop_camera():
    at = (8.0, 4.2, 13.0)
    target = (1.2, 1.0, 1.0)
    return {"name": "StopCamera", "active": False, "position": vec(*at), "rotation": look_rotation(at, target),
            "components": [{"type": "Camera", "fieldOfView": 55}]}


def door_canvas():
    # The door button of this stop, drawn where the HUD keeps it free, under the HUD's dialogs.
    return {
        "name": "DoorCanvas",
        "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": -1},
                       {"type": "RectTransform"}],
        "children": [{
            "name": "OpenGateButton", "active": False,
            "components": [
                rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 232), (280, 96)),
                {"type": "Image", "color": "#2eb872", "cornerRadius": 30},
                {"type": "Button", "onClick": {"target": "", "op": "ParkingPositionScript.DoorOpenButtonClicked"}},
            ],
            "children": [{"name": "Label", "components": [
                rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)),
                {"type": "Text", "text": "OPEN DOOR", "fontSize": 32, "color": "#ffffff", "alignment": 1,
                 "bold": True}]}],
        }],
    }


def trigger(size, center):
    return {"type": "BoxCollider", "isTrigger": True, "size": vec(*size), "center": vec(*center)}


def bus_stop_prefab():
    shelter_spot = (SHELTER_X, 0, 3.4)
    kerb = (3.4, 0, DOOR[2])
    return {
        "//": "An ordinary bus stop: hold the bus in the bay while the gauge fills, tap the door button, the passenger boards.",
        "name": "BusStop",
        "components": [
            trigger((BAY_WIDTH, 4, BAY_LENGTH), (0, 2, 0)),
            {"type": "ParkingPositionScript", "parkingImage": "#ParkingGauge", "MainCamera": "#Main Camera",
             "ParkingCamera": "StopCamera", "Buses": bus_refs(), "OpenGateButton": "DoorCanvas/OpenGateButton"},
        ],
        "children": [
            bay_marker(),
            guide_arrow(),
            {"name": "Characters", "children": [
                walker("Passenger", shelter_spot, ["Path/Kerb", "Path/Door"], [((0, 0, 0), "#d9534f")])]},
            {"name": "Path", "children": [{"name": "Kerb", "position": vec(*kerb)},
                                          {"name": "Door", "position": vec(*DOOR)}]},
            {"name": "Arrival", "position": vec(DOOR[0], 0, DOOR[2]),
             "components": [trigger((0.8, 2, 1.2), (0, 1, 0)), {"type": "PassengerEndPosition"}]},
            shelter(),
            stop_camera(),
            door_canvas(),
        ],
    }


def final_stop_prefab():
    end = (SHELTER_X, 0, -1.5)
    return {
        "//": "The last stop of a level: hold the bus in the bay, the doors open by themselves, the passengers get off.",
        "name": "FinalStop",
        "components": [
            trigger((BAY_WIDTH, 4, BAY_LENGTH), (0, 2, 0)),
            {"type": "FinalPositionScript", "parkingImage": "#ParkingGauge", "MainCamera": "#Main Camera",
             "ParkingCamera": "StopCamera", "Buses": bus_refs(), "Characters": "Characters"},
        ],
        "children": [
            bay_marker(),
            guide_arrow(),
            {"name": "Characters", "active": False, "children": [
                walker("Travellers", DOOR, ["Path/Kerb", "Path/Shelter"],
                       [((0, 0, -0.35), "#5cb85c"), ((0.1, 0, 0.45), "#f0ad4e")])]},
            {"name": "Path", "children": [{"name": "Kerb", "position": vec(3.6, 0, DOOR[2] - 0.6)},
                                          {"name": "Shelter", "position": vec(*end)}]},
            {"name": "Arrival", "position": vec(*end),
             "components": [trigger((1.2, 2, 1.2), (0, 1, 0)), {"type": "PassengerEndPositionFinalPosition"}]},
            shelter(),
            stop_camera(),
        ],
    }


# ---- The city ------------------------------------------------------------------------------


def road_pieces():
    objects = []
    length_z = Z_RANGE[1] - Z_RANGE[0]
    length_x = X_RANGE[1] - X_RANGE[0]
    mid_z = (Z_RANGE[0] + Z_RANGE[1]) / 2
    mid_x = (X_RANGE[0] + X_RANGE[1]) / 2
    for x in NS_ROADS:
        objects.append({"name": "RoadNS%d" % int(x), "position": vec(x, 0.02, mid_z),
                        "components": [mesh("plane", (2 * ROAD_HALF, 1, length_z), "#ffffff", texture="road",
                                            scale=(1, length_z / 10), shadows=False)]})
    for z in EW_ROADS:
        objects.append({"name": "RoadEW%d" % int(z), "position": vec(mid_x, 0.02, z), "rotation": [0, 90, 0],
                        "components": [mesh("plane", (2 * ROAD_HALF, 1, length_x), "#ffffff", texture="road",
                                            scale=(1, length_x / 10), shadows=False)]})
    for x in NS_ROADS:
        for z in EW_ROADS:
            objects.append({"name": "Junction%d_%d" % (int(x), int(z)), "position": vec(x, 0.03, z),
                            "components": [mesh("plane", (2 * ROAD_HALF + 0.4, 1, 2 * ROAD_HALF + 0.4), "#ffffff",
                                                texture="asphalt", scale=(2, 2), shadows=False)]})
            for side, (dx, dz, rot) in enumerate([(0, -ROAD_HALF - 2, 90), (0, ROAD_HALF + 2, 90),
                                                  (-ROAD_HALF - 2, 0, 0), (ROAD_HALF + 2, 0, 0)]):
                objects.append({"name": "Crossing%d_%d_%d" % (int(x), int(z), side),
                                "position": vec(x + dx, 0.035, z + dz), "rotation": [0, rot, 0],
                                "components": [mesh("plane", (4, 1, 2 * ROAD_HALF), "#ffffff", texture="crossing",
                                                    shadows=False)]})
    return objects


def spans(lo, hi, cuts, gap):
    """The stretches of [lo, hi] left between the cuts (each cut taking `gap` either side)."""
    out = []
    start = lo
    for c in sorted(cuts):
        if c - gap > start:
            out.append((start, c - gap))
        start = max(start, c + gap)
    if hi > start:
        out.append((start, hi))
    return out


def pavements():
    objects = []
    gap = ROAD_HALF + PAVEMENT
    for x in NS_ROADS:
        for (z0, z1) in spans(Z_RANGE[0], Z_RANGE[1], EW_ROADS, ROAD_HALF):
            for side in (-1, 1):
                cx = x + side * (ROAD_HALF + PAVEMENT / 2)
                objects.append({"name": "PavementNS%d_%d_%d" % (int(x), int(z0), side), "position": vec(cx, 0.06, (z0 + z1) / 2),
                                "components": [mesh("box", (PAVEMENT, 0.12, z1 - z0), "#ffffff", texture="tiles",
                                                    scale=(1, (z1 - z0) / 4), shadows=False)]})
    for z in EW_ROADS:
        for (x0, x1) in spans(X_RANGE[0], X_RANGE[1], NS_ROADS, gap):
            for side in (-1, 1):
                cz = z + side * (ROAD_HALF + PAVEMENT / 2)
                objects.append({"name": "PavementEW%d_%d_%d" % (int(z), int(x0), side), "position": vec((x0 + x1) / 2, 0.06, cz),
                                "components": [mesh("box", (x1 - x0, 0.12, PAVEMENT), "#ffffff", texture="tiles",
                                                    scale=((x1 - x0) / 4, 1), shadows=False)]})
    return objects


FACADES = ["#d8c7a8", "#b9c4cf", "#e3d3c3", "#c7a88f", "#a9b8a0", "#d6d0c4", "#bfb2d1", "#e0c9a6"]


def buildings_and_trees(rng, keep_clear):
    """Buildings along the edges of every block, trees along the pavements; nothing where
    `keep_clear` (bus stops) says so."""
    buildings, trees = [], []
    setback = ROAD_HALF + PAVEMENT + 2.0

    def clear(x, z, radius):
        return all(math.hypot(x - cx, z - cz) > radius + cr for cx, cz, cr in keep_clear)

    xs = [X_RANGE[0]] + NS_ROADS + [X_RANGE[1]]
    zs = [Z_RANGE[0]] + EW_ROADS + [Z_RANGE[1]]
    count = 0
    for i in range(len(xs) - 1):
        for j in range(len(zs) - 1):
            x0, x1 = xs[i], xs[i + 1]
            z0, z1 = zs[j], zs[j + 1]
            # The block's faces that look onto a road.
            faces = []
            if x0 in NS_ROADS:
                faces.append(("x", x0 + setback, +1, z0, z1))
            if x1 in NS_ROADS:
                faces.append(("x", x1 - setback, -1, z0, z1))
            if z0 in EW_ROADS:
                faces.append(("z", z0 + setback, +1, x0, x1))
            if z1 in EW_ROADS:
                faces.append(("z", z1 - setback, -1, x0, x1))
            for axis, line, inward, a0, a1 in faces:
                a = a0 + (setback if a0 in (NS_ROADS if axis == "z" else EW_ROADS) else 4.0)
                end = a1 - (setback if a1 in (NS_ROADS if axis == "z" else EW_ROADS) else 4.0)
                while a < end - 8:
                    width = min(rng.uniform(12, 26), end - a)
                    depth = rng.uniform(12, 22)
                    height = rng.choice([8, 10, 12, 14, 18, 22, 28, 36])
                    mid = a + width / 2
                    if axis == "x":
                        cx, cz, sx, sz = line + inward * depth / 2, mid, depth, width
                    else:
                        cx, cz, sx, sz = mid, line + inward * depth / 2, width, depth
                    if clear(cx, cz, max(sx, sz) / 2):
                        count += 1
                        color = rng.choice(FACADES)
                        buildings.append({
                            "prefab": "Building", "name": "Building%d" % count, "position": vec(cx, 0, cz),
                            "scale": vec(sx, height, sz),
                            "overrides": {"": {"MeshRenderer": {"material": {
                                "mainColor": color, "texture": "facade",
                                "textureScale": vec(max(sx, sz) / 5, height / 3.5)}}}}})
                    a += width + rng.uniform(3, 8)
    # Trees on the outer edge of every pavement, every 18 m, away from junctions and stops.
    tree = 0
    edge = ROAD_HALF + PAVEMENT - 0.8
    for x in NS_ROADS:
        for (z0, z1) in spans(Z_RANGE[0], Z_RANGE[1], EW_ROADS, ROAD_HALF + PAVEMENT + 4):
            z = z0 + 6
            while z < z1 - 4:
                for side in (-1, 1):
                    tx = x + side * edge
                    if clear(tx, z, 2):
                        tree += 1
                        trees.append({"prefab": "Tree", "name": "Tree%d" % tree, "position": vec(tx, 0.12, z),
                                      "rotation": vec(0, rng.uniform(0, 360), 0)})
                z += 18
    for z in EW_ROADS:
        for (x0, x1) in spans(X_RANGE[0], X_RANGE[1], NS_ROADS, ROAD_HALF + PAVEMENT + 4):
            x = x0 + 6
            while x < x1 - 4:
                for side in (-1, 1):
                    tz = z + side * edge
                    if clear(x, tz, 2):
                        tree += 1
                        trees.append({"prefab": "Tree", "name": "Tree%d" % tree, "position": vec(x, 0.12, tz),
                                      "rotation": vec(0, rng.uniform(0, 360), 0)})
                x += 18
    return buildings, trees


def city_prefab(stop_spots):
    rng = random.Random(7)
    buildings, trees = buildings_and_trees(rng, stop_spots)
    size_x = X_RANGE[1] - X_RANGE[0] + 200
    size_z = Z_RANGE[1] - Z_RANGE[0] + 200
    mid = ((X_RANGE[0] + X_RANGE[1]) / 2, (Z_RANGE[0] + Z_RANGE[1]) / 2)
    return {
        "//": "The city the bus levels are played in: a grid of two-lane roads with junctions, pavements, buildings and trees.",
        "name": "City",
        # Nothing of it moves: drawn as a few merged batches.
        "components": [{"type": "StaticScenery"}],
        "children": [
            {"name": "Ground", "position": vec(mid[0], 0, mid[1]),
             "components": [{"type": "BoxCollider", "size": vec(size_x, 1, size_z), "center": [0, -0.5, 0]},
                            mesh("plane", (size_x, 1, size_z), "#ffffff", texture="grass",
                                 scale=(size_x / 8, size_z / 8), shadows=False)]},
            {"name": "Roads", "children": road_pieces()},
            {"name": "Pavements", "children": pavements()},
            {"name": "Buildings", "children": buildings},
            {"name": "Trees", "children": trees},
        ],
    }


# ---- Routes --------------------------------------------------------------------------------

HEADINGS = {"N": (0, 1), "E": (1, 0), "S": (0, -1), "W": (-1, 0)}
YAW = {"N": 0, "E": 90, "S": 180, "W": 270}


def turn_points(corner, d_in, d_out, radius, speed, steps=5):
    """Route points round a 90-degree corner between two lanes that meet at `corner`."""
    (ix, iz), (ax, az), (bx, bz) = corner, HEADINGS[d_in], HEADINGS[d_out]
    sx, sz = ix - ax * radius, iz - az * radius
    cx, cz = sx + bx * radius, sz + bz * radius
    out = []
    for k in range(steps + 1):
        phi = math.radians(90.0 * k / steps)
        px = cx - bx * radius * math.cos(phi) + ax * radius * math.sin(phi)
        pz = cz - bz * radius * math.cos(phi) + az * radius * math.sin(phi)
        out.append(((px, 0, pz), speed))
    return out


def lane_point(road_axis, road_at, heading, along):
    """The centre of the right-hand lane of a road, at `along` on it."""
    hx, hz = HEADINGS[heading]
    # The right of a heading (x right of +z): (hz, -hx).
    rx, rz = hz, -hx
    if road_axis == "ns":
        return (road_at + rx * LANE, 0, along)
    return (along, 0, road_at + rz * LANE)


class Route:
    def __init__(self):
        self.points = []
        self.stops = []  # (position, heading) in driving order

    def go(self, p, speed):
        self.points.append((p, speed))

    def stop(self, p, heading):
        self.points.append((p, 0.0))
        self.stops.append((p, heading))

    def turn(self, corner, d_in, d_out, radius, speed=4.5):
        self.points.extend(turn_points(corner, d_in, d_out, radius, speed))


def level1_route():
    rt = Route()
    rt.go(lane_point("ns", 0, "N", 24), 9)
    rt.stop(lane_point("ns", 0, "N", 110), "N")
    rt.go(lane_point("ns", 0, "N", 170), 9)
    rt.turn((LANE, 200 - LANE), "N", "E", 9)
    rt.go(lane_point("ew", 200, "E", 40), 9)
    rt.stop(lane_point("ew", 200, "E", 110), "E")
    return rt


def level2_route():
    rt = Route()
    rt.go(lane_point("ns", 0, "N", 24), 9)
    rt.stop(lane_point("ns", 0, "N", 100), "N")
    rt.go(lane_point("ns", 0, "N", 170), 10)
    rt.turn((LANE, 200 - LANE), "N", "E", 9)
    rt.go(lane_point("ew", 200, "E", 30), 10)
    rt.stop(lane_point("ew", 200, "E", 100), "E")
    rt.go(lane_point("ew", 200, "E", 160), 10)
    rt.turn((200 + LANE, 200 - LANE), "E", "N", 12.5, 5)
    rt.go(lane_point("ns", 200, "N", 240), 10)
    rt.stop(lane_point("ns", 200, "N", 330), "N")
    return rt


def city_mode_route():
    rt = Route()
    rt.go(lane_point("ns", 0, "N", 24), 9)
    rt.stop(lane_point("ns", 0, "N", 110), "N")
    rt.go(lane_point("ns", 0, "N", 170), 10)
    rt.turn((LANE, 200 - LANE), "N", "E", 9)
    rt.go(lane_point("ew", 200, "E", 30), 10)
    rt.stop(lane_point("ew", 200, "E", 100), "E")
    rt.go(lane_point("ew", 200, "E", 165), 10)
    rt.turn((200 - LANE, 200 - LANE), "E", "S", 9)
    rt.go(lane_point("ns", 200, "S", 170), 10)
    rt.stop(lane_point("ns", 200, "S", 100), "S")
    rt.go(lane_point("ns", 200, "S", 35), 10)
    rt.turn((200 - LANE, LANE), "S", "W", 9)
    rt.go(lane_point("ew", 0, "W", 165), 10)
    rt.stop(lane_point("ew", 0, "W", 100), "W")
    return rt


ROUTES = {"Level1": level1_route, "Level2": level2_route, "CityStuntMode": city_mode_route}


# ---- Scenes --------------------------------------------------------------------------------


def cars(start, yaw, bus_objects):
    return {"name": "Cars", "tag": "Cars", "children": bus_objects(start, yaw)}


def bus_prefab_instances(start, yaw):
    return [{"prefab": "Bus%02d" % n, "name": "Bus%02d" % n, "active": False,
             "position": vec(*start), "rotation": [0, yaw, 0]} for n in range(1, BUS_COUNT + 1)]


def level_scene(name, route, level_time, timed, objective):
    stops = route.stops
    start = route.points[0][0]
    objects = [
        {"name": "Sun", "rotation": [48, -35, 0],
         "components": [{"type": "Light", "fogStart": 160, "fogEnd": 520}]},
        {"prefab": "City", "name": "City"},
        cars((start[0], 0.1, start[2] - 12), 0, bus_prefab_instances),
        {"name": "VehicleInput", "components": [{"type": "VehicleStandardInput"}]},
        {"name": "VehicleManager", "components": [{
            "type": "VehicleManager", "vehicles": [None] * BUS_COUNT, "cameraController": "Main Camera",
            "standardInput": "VehicleInput"}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": vec(start[0], 5, start[2] - 26),
         "rotation": [12, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 60, "farClip": 600},
                        {"type": "VehicleCameraController", "distance": 12, "height": 4.5, "followVelocity": True}]},
        {"name": "FollowCamera", "position": vec(start[0], 12, start[2] - 30), "rotation": [30, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 55, "depth": 1, "viewport": [0.01, 0.7, 0.24, 0.28]},
                        {"type": "CamSmoothFollow", "distance": 14, "height": 9}]},
        {"name": "BusMarker", "position": vec(start[0], 7.5, start[2] - 12), "rotation": [0, 0, 90],
         "components": [{"type": "CarPointerScript"}],
         "children": [{"name": "Ball", "components": [mesh("sphere", (0.9, 0.9, 0.9), "#ffd400", unlit=True)]},
                      {"name": "Nose", "position": [0, 0, 0.7],
                       "components": [mesh("box", (0.3, 0.3, 0.8), "#ffd400", unlit=True)]}]},
    ]
    for i, (p, heading) in enumerate(stops):
        last = i == len(stops) - 1
        entry = {"prefab": "FinalStop" if last else "BusStop", "name": "Stop%d" % (i + 1),
                 "position": vec(*p), "rotation": [0, YAW[heading], 0]}
        if i > 0:
            entry["active"] = False
        if not last:
            entry["overrides"] = {"": {"ParkingPositionScript": {"FinalPosition": "Stop%d" % (i + 2)}}}
        objects.append(entry)
    objects.append({"name": "Route", "components": [{
        "type": "AutopilotRoute",
        "points": [vec(*p) for p, _ in route.points],
        "speeds": [r(s, 2) for _, s in route.points]}]})
    objects += [
        {"name": "AdsController", "components": [{"type": "AdsController"}]},
        {"name": "LevelController", "components": [{
            "type": "GameplayScript",
            "GameButtons": ["HUD/Controls/LeftButton", "HUD/Controls/RightButton", "HUD/Controls/Steering",
                            "HUD/Controls", "HUD/PauseButton", "HUD/timebar", "HUD/Meter"],
            "TimeText": "HUD/timebar/TimeText",
            "LevelTime": level_time,
            "GameCompleteDialog": "HUD/GameCompleteDialog",
            "GameFailDialog": "HUD/GameFailDialog",
            "RewardText": "HUD/GameCompleteDialog/Panel/RewardText",
            "completeText": "HUD/completeText",
            "pausedialouge": "HUD/pausedialouge",
            "nitrobutton": "HUD/nitrobutton",
            "resetbutton": "HUD/resetbutton",
            "check": False,
            "nitrobuttonsound": "Sounds/nitrobuttonsound"}]},
        {"name": "Objective", "components": [{
            "type": "ObjectiveDialogScript" if timed else "ObjectiveFreeMode", "ObjectiveDialog": "HUD/ObjectiveDialog"}]},
        {"prefab": "HUD", "overrides": {
            "ObjectiveDialog/Panel/OkButton": {"Button": {"onClick": {
                "target": "Objective",
                "op": ("ObjectiveDialogScript" if timed else "ObjectiveFreeMode") + ".OkButtonClicked"}}},
            "ObjectiveDialog/Panel/Message": {"Text": {"text": objective[0]}},
            "ObjectiveDialog/Panel/Message2": {"Text": {"text": objective[1]}},
            "timebar/TimeText": {"Text": {"text": "%d : %02d" % (level_time // 60, level_time % 60)}},
        }},
        {"prefab": "Sounds"},
    ]
    return {"name": name, "//": "A city level: drive the route's bus stops in order; generated by scripts/make_city_levels.py.",
            "objects": objects}


# Levels with traffic on the city's lanes (city_traffic.py), kept clear of where the bus starts.
TRAFFIC_LEVELS = ["Level2", "CityStuntMode"]
TRAFFIC_CLEAR_OF_START = 50.0


def city_roads():
    return city_traffic.Roads(NS_ROADS, EW_ROADS, LANE)


def add_traffic(scene, route, stop_button=False):
    """Adds the city's traffic to a level scene; `stop_button` for a level whose driver gets out."""
    start = route.points[0][0]
    clear = [(start[0], start[2] - 12, TRAFFIC_CLEAR_OF_START)]
    scene["objects"] += city_traffic.traffic_objects(city_roads(), keep_clear=clear, stop_button=stop_button)
    return scene


LEVELS = [
    ("Level1", 150, True, ("Pick up the passenger at the bus stop,", "then reach the last stop in time.")),
    ("Level2", 240, True, ("Pick up a passenger at each of two stops,", "then reach the last stop in time.")),
    ("CityStuntMode", 600, False, ("Drive round the city and serve every stop.", "No time limit: take it easy.")),
]


def main():
    global PREFABS, SCENES
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", help="assets folder to write into (default: the game's)")
    args = parser.parse_args()
    if args.out:
        PREFABS = os.path.join(args.out, "prefabs")
        SCENES = os.path.join(args.out, "scenes")
    routes = {name: make() for name, make in ROUTES.items()}
    spots = []
    for rt in routes.values():
        for p, _ in rt.stops:
            spots.append((p[0], p[2], 12.0))
    write(os.path.join(PREFABS, "Building.json"), building_prefab())
    write(os.path.join(PREFABS, "Tree.json"), tree_prefab())
    write(os.path.join(PREFABS, "Person.json"), person_prefab())
    write(os.path.join(PREFABS, "BusStop.json"), bus_stop_prefab())
    write(os.path.join(PREFABS, "FinalStop.json"), final_stop_prefab())
    write(os.path.join(PREFABS, "City.json"), city_prefab(spots))
    city_traffic.write_prefabs(PREFABS, write)
    for name, level_time, timed, objective in LEVELS:
        scene = level_scene(name, routes[name], level_time, timed, objective)
        if name in TRAFFIC_LEVELS:
            add_traffic(scene, routes[name])
        write(os.path.join(SCENES, name + ".json"), scene)


if __name__ == "__main__":
    main()
