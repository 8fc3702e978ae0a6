"""The city's pieces: the prefabs the city levels are built from and the parts of a city play scene.

The city (roads, junctions, pavements, buildings, trees) is one prefab, "City", that every city
scene places; the bus stops ("BusStop", "FinalStop"), the people waiting at them ("Person"), the
buildings and the trees are prefabs too. Each level scene adds its route: the stops in driving
order (each ordinary stop's FinalPosition is the next one, inactive until then), the driving
route for the test driver, the time limit and the objective text.

scripts/make_levels.py builds every level from its description with these pieces and writes
the files: run it after changing a layout.
"""

import contextlib
import json
import math
import os
import random

import city_traffic
from scene_json import mesh, r, vec, write  # noqa: F401 (the other scripts take them from here)

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

ROAD_HALF = 6.0  # two lanes of 6 m
LANE = 3.0  # lane centre from the road's centre line
PAVEMENT = 4.0  # width of the pavement beside a road
BUS_COUNT = 16

# The road network: north-south roads by x, east-west roads by z, and the area they span.
NS_ROADS = [0.0, 200.0]
EW_ROADS = [0.0, 200.0, 400.0]
X_RANGE = (-80.0, 280.0)
Z_RANGE = (-80.0, 480.0)


@contextlib.contextmanager
def road_network(ns_roads, x_range):
    """Builds with other north-south roads and a wider town while the block runs (the city
    mode's larger town); the levels' city is back afterwards."""
    global NS_ROADS, X_RANGE
    saved = NS_ROADS, X_RANGE
    NS_ROADS, X_RANGE = list(ns_roads), x_range
    try:
        yield
    finally:
        NS_ROADS, X_RANGE = saved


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


def breakaway(mass, fall_angle, reach, round_reach=False):
    """What lets a prop give way to a bus faster than a walk: the BreakawayProp and its trigger
    volume, `reach` (x, y, z full extents, standing on the ground) round the prop's foot; a prop
    turned any way (a tree) has an upright capsule of that width, which reaches as far whatever
    its turn."""
    zone = {"type": "BoxCollider", "isTrigger": True, "size": vec(*reach), "center": vec(0, reach[1] / 2, 0)}
    if round_reach:
        zone = {"type": "CapsuleCollider", "isTrigger": True, "radius": reach[0] / 2, "height": reach[1],
                "direction": 1, "center": vec(0, reach[1] / 2, 0)}
    return [{"type": "BreakawayProp", "mass": mass, "fallAngle": fall_angle}, zone]


def tree_prefab():
    return {
        "//": "A street tree; its trunk stops the bus at a crawl, its crown the chase camera; a faster bus knocks it over.",
        "name": "Tree",
        # The crown's collider is the tree's own, so that a bus hitting it knocks the tree over.
        "components": [{"type": "BoxCollider", "size": [0.5, 3, 0.5], "center": [0, 1.5, 0]},
                       {"type": "SphereCollider", "radius": 1.5, "center": [0, 4.2, 0]}]
                      + breakaway(300, 76, (2.2, 5.0, 2.2), round_reach=True),
        "children": [
            {"name": "Trunk", "components": [mesh("cylinder", (0.4, 3.2, 0.4), "#6b4a2f", texture="wood",
                                                  center=(0, 1.6, 0))]},
            # Above any bus on the road beside it, solid so that the camera stays out of it.
            {"name": "Crown", "position": [0, 4.2, 0],
             "components": [mesh("sphere", (3.4, 3.0, 3.4), "#3f8a3a", texture="grass")]},
        ],
    }


def lamp_post_prefab():
    return {
        "//": ("A street lamp at the kerb, its arm over the road; the glow lights at night (LevelLighting). "
               "It stops a bus at a crawl; a faster one knocks it over."),
        "name": "LampPost",
        "components": [{"type": "BoxCollider", "size": [0.3, 6, 0.3], "center": [0, 3, 0]},
                       box_collider((0.2, 0.2, 1.6), (0, 5.9, 0.7))] + breakaway(150, 88, (1.2, 4.5, 1.2)),
        "children": [
            {"name": "Pole", "components": [mesh("cylinder", (0.18, 6.0, 0.18), "#4a5058", center=(0, 3.0, 0))]},
            {"name": "Arm", "components": [mesh("box", (0.1, 0.1, 1.5), "#4a5058", center=(0, 5.9, 0.7))]},
            {"name": "Head", "components": [mesh("box", (0.34, 0.14, 0.6), "#fff2c8", center=(0, 5.82, 1.35),
                                                 unlit=True, shadows=False)]},
            {"name": "LampGlow", "position": [0, 5.62, 1.35],
             "components": [{"type": "LensFlare", "enabled": False, "color": [1.0, 0.86, 0.55, 1.0],
                             "brightness": 1.4}]},
        ],
    }


def street_lamps(keep_clear):
    """Lamp posts at the kerb of every pavement, every 36 m, between the trees and away from
    junctions and stops; their arms reach over the road."""
    lamps = []
    kerb = ROAD_HALF + 0.6

    def clear(x, z):
        return all(math.hypot(x - cx, z - cz) > 2 + cr for cx, cz, cr in keep_clear)

    def add(x, z, yaw):
        if clear(x, z):
            lamps.append({"prefab": "LampPost", "name": "Lamp%d" % (len(lamps) + 1), "position": vec(x, 0.12, z),
                          "rotation": [0, yaw, 0]})

    for x in NS_ROADS:
        for (z0, z1) in spans(Z_RANGE[0], Z_RANGE[1], EW_ROADS, ROAD_HALF + PAVEMENT + 4):
            z = z0 + 15
            while z < z1 - 4:
                add(x - kerb, z, 90)
                add(x + kerb, z, 270)
                z += 36
    for z in EW_ROADS:
        for (x0, x1) in spans(X_RANGE[0], X_RANGE[1], NS_ROADS, ROAD_HALF + PAVEMENT + 4):
            x = x0 + 15
            while x < x1 - 4:
                add(x, z - kerb, 0)
                add(x, z + kerb, 180)
                x += 36
    return lamps


# ---- Street furniture ----------------------------------------------------------------------
# Benches and bins along the back of the pavements, traffic lights on the junction corners.
# Solid, like the lamp posts and trees: they stand off the lanes, the stops and the walkers' ways.

FURNITURE_POLE = "#4a5058"
FURNITURE_DARK = "#22262b"


def traffic_light(name, x, z, yaw):
    def lens(part, y, color):
        return {"name": part, "position": [0, y, -0.16],
                "components": [mesh("box", (0.2, 0.2, 0.04), color, unlit=True, shadows=False)]}
    return {"name": name, "position": vec(x, 0.12, z), "rotation": [0, yaw, 0],
            "components": [box_collider((0.34, 4.0, 0.34), (0, 2.0, 0))] + breakaway(120, 88, (1.2, 4.0, 1.2)),
            "children": [
        {"name": "Pole", "components": [mesh("cylinder", (0.14, 3.2, 0.14), FURNITURE_POLE, center=(0, 1.6, 0))]},
        {"name": "Head", "position": [0, 3.55, 0], "components": [mesh("box", (0.34, 0.9, 0.28), FURNITURE_DARK)],
         "children": [lens("Red", 0.28, "#3a1210"), lens("Amber", 0, "#3a2e08"), lens("Green", -0.28, "#38e070")]},
    ]}


def box_collider(size, center):
    return {"type": "BoxCollider", "size": vec(*size), "center": vec(*center)}


def bench(name, x, z, yaw):
    return {"name": name, "position": vec(x, 0.12, z), "rotation": [0, yaw, 0],
            "components": [box_collider((1.8, 0.95, 0.5), (0, 0.475, 0.05))] + breakaway(60, 85, (2.6, 1.6, 1.4)),
            "children": [
        {"name": "Seat", "components": [mesh("box", (1.8, 0.08, 0.45), "#7a5230", center=(0, 0.45, 0))]},
        {"name": "Back", "components": [mesh("box", (1.8, 0.4, 0.06), "#7a5230", center=(0, 0.75, 0.2))]},
        {"name": "Legs", "components": [mesh("box", (1.6, 0.42, 0.36), FURNITURE_DARK, center=(0, 0.21, 0))]},
    ]}


def litter_bin(name, x, z):
    return {"name": name, "position": vec(x, 0.12, z),
            "components": [box_collider((0.54, 0.86, 0.54), (0, 0.43, 0))] + breakaway(25, 90, (1.3, 1.4, 1.3)),
            "children": [
        {"name": "Can", "components": [mesh("cylinder", (0.5, 0.8, 0.5), "#2f6b3a", center=(0, 0.4, 0))]},
        {"name": "Lid", "components": [mesh("cylinder", (0.54, 0.06, 0.54), FURNITURE_DARK, center=(0, 0.83, 0))]},
    ]}


def street_furniture(keep_clear):
    """Half way between the lamp posts, at the back of the pavement: a bench with a bin beside
    it, facing the road; a traffic light on each corner of every junction, facing the traffic
    that comes up to it."""
    parts = []
    back = ROAD_HALF + PAVEMENT - 0.6

    def clear(x, z, margin=3.0):
        return all(math.hypot(x - cx, z - cz) > margin + cr for cx, cz, cr in keep_clear)

    def seat(x, z, yaw, bin_dx, bin_dz):
        if clear(x, z) and clear(x + bin_dx, z + bin_dz):
            n = len(parts) + 1
            parts.append(bench("Bench%d" % n, x, z, yaw))
            parts.append(litter_bin("Bin%d" % n, x + bin_dx, z + bin_dz))

    for x in NS_ROADS:
        for (z0, z1) in spans(Z_RANGE[0], Z_RANGE[1], EW_ROADS, ROAD_HALF + PAVEMENT + 4):
            z = z0 + 33
            while z < z1 - 6:
                seat(x - back, z, 90, 0, 1.4)
                seat(x + back, z, 270, 0, -1.4)
                z += 72
    for z in EW_ROADS:
        for (x0, x1) in spans(X_RANGE[0], X_RANGE[1], NS_ROADS, ROAD_HALF + PAVEMENT + 4):
            x = x0 + 33
            while x < x1 - 6:
                seat(x, z - back, 180, -1.4, 0)
                seat(x, z + back, 0, 1.4, 0)
                x += 72
    corner = ROAD_HALF + 0.7
    for x in NS_ROADS:
        for z in EW_ROADS:
            # Each corner's light faces the lane that arrives beside it (traffic keeps right).
            for dx, dz, yaw in ((corner, -corner, 0), (-corner, corner, 180), (corner, corner, 270),
                                (-corner, -corner, 90)):
                if clear(x + dx, z + dz, 1.0):
                    parts.append(traffic_light("TrafficLight%d" % (len(parts) + 1), x + dx, z + dz, yaw))
    return parts


def person_prefab():
    """A passenger: the jointed figure of the on-foot levels, its limbs swinging while whatever
    carries it moves (the walking unit above it has the collider and the mover) and still while
    it waits, turning to face the way it walks."""
    person = figure_prefab()
    person["//"] = ("A person at a bus stop: the walking unit above it carries the collider and the mover; "
                    "the limbs swing while it moves.")
    person["name"] = "Person"
    person["components"][0].update({"followMotion": True})
    return person


# The clothes, hair and skin of the people in the city; each person draws one of each from a
# generator seeded by where it stands, so a stop looks the same every time it is generated.
TOPS = ["#d9534f", "#5cb85c", "#f0ad4e", "#3f7fbf", "#8e44ad", "#e8e3d3", "#2a9d8f", "#f4d35e", "#556270",
        "#e07a9f"]
BOTTOMS = ["#2c3e66", "#3b3b3b", "#6b5a45", "#1f4f4f", "#4a4e69", "#7f6a4f", "#20232b"]
SKINS = ["#f1c9a5", "#e0b58f", "#c68e64", "#a0694a", "#6b4429"]
HAIRS = ["#1b1410", "#3b2416", "#6e4a2a", "#b8894a", "#9a9a9a", "#7a3418"]


def person_look(rng):
    """One person's clothes: a top, trousers or a skirt, skin and hair (short or long)."""
    return {"top": rng.choice(TOPS), "bottom": rng.choice(BOTTOMS), "skin": rng.choice(SKINS),
            "hair": rng.choice(HAIRS), "skirt": rng.random() < 0.3, "long": rng.random() < 0.4}


def look_overrides(look, prefix=""):
    """The overrides that dress a figure (Figure or Person prefab) at `prefix` in `look`."""
    color = lambda c: {"MeshRenderer": {"material": {"mainColor": c}}}
    legs = look["skin"] if look["skirt"] else look["bottom"]
    paths = {"Torso/Chest": color(look["top"]), "ArmL/Mesh": color(look["top"]), "ArmR/Mesh": color(look["top"]),
             "Torso/Hips": color(look["bottom"]), "LegL/Mesh": color(legs), "LegR/Mesh": color(legs),
             "Torso/Neck": color(look["skin"]), "Torso/Head": color(look["skin"]),
             "ArmL/Hand": color(look["skin"]), "ArmR/Hand": color(look["skin"]),
             "Torso/Hair": color(look["hair"])}
    if look["skirt"]:
        paths["Torso/Skirt"] = {"active": True, **color(look["bottom"])}
    if look["long"]:
        paths["Torso/LongHair"] = {"active": True, **color(look["hair"])}
    return {prefix + k: v for k, v in paths.items()}


def walker(name, position, waypoints, looks, speed=1.4):
    """A walking unit: one collider tagged "passengers" for the arrival point, a kinematic body,
    the path mover (off until the doors open) and the animator with its "walk" state. `looks`
    gives each person's offset in the group and the way it faces while it waits (degrees)."""
    children = []
    rng = random.Random(name)
    for i, (offset, yaw) in enumerate(looks):
        children.append({"prefab": "Person", "name": "Person%d" % (i + 1), "position": vec(*offset),
                         "rotation": [0, yaw, 0], "overrides": look_overrides(person_look(rng))})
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


def bystanders():
    rng = random.Random("Waiting")
    return {"name": "Waiting", "children": [
        {"prefab": "Person", "name": "Person%d" % (i + 1), "position": vec(*at), "rotation": [0, yaw, 0],
         "overrides": look_overrides(person_look(rng))} for i, (at, yaw) in enumerate(BYSTANDERS)]}


def dress_stop(entry, key):
    """Dress the people of a bus stop instance (prefab "BusStop" or "FinalStop") from a generator
    seeded by `key` (the scene and the stop's name), so every stop has its own people."""
    rng = random.Random(key)
    unit = "Characters/Passenger/" if entry["prefab"] == "BusStop" else "Characters/Travellers/"
    people = [unit + "Person1/"] + ([unit + "Person2/"] if entry["prefab"] == "FinalStop" else [])
    people += ["Waiting/Person%d/" % (i + 1) for i in range(len(BYSTANDERS))]
    overrides = entry.setdefault("overrides", {})
    for prefix in people:
        overrides.update(look_overrides(person_look(rng), prefix))


def bus_refs():
    return ["#Bus%02d" % n for n in range(1, BUS_COUNT + 1)]


# Bay geometry, in the bay's own axes: the bus stands on x = 0 facing +z, the kerb is at x = +3
# and the pavement runs from there to x = +7. The bus's door is on its right, near the front.
BAY_LENGTH = 16.0
BAY_WIDTH = 3.6
DOOR = (2.0, 0.0, 4.2)  # where a passenger stands at the open door
SHELTER_X = 5.6
# People who wait at a stop's shelter for another bus: only their look, no collider or mover.
BYSTANDERS = [((SHELTER_X - 0.2, 0, -1.2), -80), ((SHELTER_X + 0.1, 0, 0.9), -110)]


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
                          stop_sign_face()]},
        ],
    }


def stop_sign_face():
    """The round plate at the top of the stop's pole, turned to the camera (BillBoard) so it
    reads from every side: a yellow disc with a bus on a dark band."""
    def disc(name, size, color, z):
        return {"name": name, "position": [0, 0, z], "rotation": [90, 0, 0],
                "components": [mesh("cylinder", size, color, unlit=True, shadows=False)]}
    return {"name": "Face", "position": [0, 1.4, 0], "components": [{"type": "BillBoard"}],
            "children": [disc("Plate", (0.7, 0.06, 0.7), "#ffc61a", 0),
                         {"name": "Band", "position": [0, 0, -0.035],
                          "components": [mesh("box", (0.56, 0.2, 0.01), "#1e2d40", unlit=True, shadows=False)]},
                         {"name": "BusMark", "position": [0, 0, -0.042],
                          "components": [mesh("box", (0.3, 0.1, 0.01), "#ffffff", unlit=True, shadows=False)]}]}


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
        "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": -1, "followsHudScale": True},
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


def bay_volume():
    # The bay counts the bus in only while the whole bus stands inside it, and BayFit sizes it to
    # the bus in play (its length and width plus a little room), so a bus driving through is
    # never caught; the volume here is the painted bay's, which BayFit stretches with it. Its
    # height reaches well below the road and above the tallest deck, so it never decides.
    volume = trigger((BAY_WIDTH, 12, BAY_LENGTH), (0, 3, 0))
    volume["wholeInside"] = True
    return [volume, {"type": "BayFit", "lengthRoom": 2.4, "widthRoom": 1.2, "paint": "Marker/Paint"},
            {"type": "StopPrecision", "panel": "PrecisionCanvas/Figure", "figure": "PrecisionCanvas/Figure/Label"}]


def precision_canvas():
    # The stop's precision figure, shown for a few seconds as the stop begins, under the timer.
    return {
        "name": "PrecisionCanvas",
        "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": -1, "followsHudScale": True},
                       {"type": "RectTransform"}],
        "children": [{
            "name": "Figure", "active": False,
            "components": [
                rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -296), (700, 96)),
                {"type": "Image", "color": "#10182acc", "cornerRadius": 20, "raycastTarget": False},
            ],
            "children": [{"name": "Label", "components": [
                rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-24, -12)),
                {"type": "Text", "text": "", "fontSize": 32, "color": "#ffd54a", "alignment": 1, "bold": True}]}],
        }],
    }


def bus_stop_prefab():
    shelter_spot = (SHELTER_X, 0, 3.4)
    kerb = (3.4, 0, DOOR[2])
    return {
        "//": "An ordinary bus stop: hold the bus in the bay while the gauge fills, tap the door button, the passenger boards.",
        "name": "BusStop",
        "components": bay_volume() + [
            {"type": "ParkingPositionScript", "parkingImage": "#ParkingGauge", "MainCamera": "#Main Camera",
             "ParkingCamera": "StopCamera", "Buses": bus_refs(), "OpenGateButton": "DoorCanvas/OpenGateButton"},
        ],
        "children": [
            bay_marker(),
            guide_arrow(),
            {"name": "Characters", "children": [
                walker("Passenger", shelter_spot, ["Path/Kerb", "Path/Door"], [((0, 0, 0), -90)])]},
            bystanders(),
            {"name": "Path", "children": [{"name": "Kerb", "position": vec(*kerb)},
                                          {"name": "Door", "position": vec(*DOOR)}]},
            {"name": "Arrival", "position": vec(DOOR[0], 0, DOOR[2]),
             "components": [trigger((0.8, 2, 1.2), (0, 1, 0)), {"type": "PassengerEndPosition"}]},
            shelter(),
            stop_camera(),
            door_canvas(),
            precision_canvas(),
        ],
    }


def final_stop_prefab():
    end = (SHELTER_X, 0, -1.5)
    return {
        "//": "The last stop of a level: hold the bus in the bay, the doors open by themselves, the passengers get off.",
        "name": "FinalStop",
        "components": bay_volume() + [
            {"type": "FinalPositionScript", "parkingImage": "#ParkingGauge", "MainCamera": "#Main Camera",
             "ParkingCamera": "StopCamera", "Buses": bus_refs(), "Characters": "Characters"},
        ],
        "children": [
            bay_marker(),
            guide_arrow(),
            {"name": "Characters", "active": False, "children": [
                walker("Travellers", DOOR, ["Path/Kerb", "Path/Shelter"],
                       [((0, 0, -0.35), 90), ((0.1, 0, 0.45), 90)])]},
            bystanders(),
            {"name": "Path", "children": [{"name": "Kerb", "position": vec(3.6, 0, DOOR[2] - 0.6)},
                                          {"name": "Shelter", "position": vec(*end)}]},
            {"name": "Arrival", "position": vec(*end),
             "components": [trigger((1.2, 2, 1.2), (0, 1, 0)), {"type": "PassengerEndPositionFinalPosition"}]},
            shelter(),
            stop_camera(),
            precision_canvas(),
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


# Where each building faces: (number, axis, face line, inward sign, middle along the face,
# width along it, height), filled as the buildings are laid out, for their shop fronts.
FACINGS = []
# Each building's footprint and look: (number, centre x, centre z, size x, size z, height,
# facade colour), filled as the buildings are laid out, for their roofs.
FOOTPRINTS = []
ROOF_TILES = ["#9a4a36", "#5d6670", "#7b3f2c"]

SHOP_COLOURS = ["#c0392b", "#2e86c1", "#27ae60", "#d68910"]


def shop_fronts(facings):
    """Ground floors of the buildings that face a road: a shop window and a door under a
    coloured awning with a name band, on every other building; a plant room on the roofs of
    the taller ones. Separate pieces beside the buildings (which are scaled unit blocks), in a
    few shared colours."""
    parts = []
    setback = ROAD_HALF + PAVEMENT + 2.0
    for number, axis, line, inward, mid, width, height in facings:
        roads = NS_ROADS if axis == "x" else EW_ROADS
        on_road = any(abs(abs(line - r) - setback) < 0.01 for r in roads)

        def at(out, along, y):
            # A point `out` metres in front of the face, `along` metres along it.
            return (line - inward * out, y, mid + along) if axis == "x" else (mid + along, y, line - inward * out)

        def piece(name, out, along, y, size_along, size_y, size_out, color, unlit=False):
            size = (size_out, size_y, size_along) if axis == "x" else (size_along, size_y, size_out)
            return {"name": name, "position": vec(*at(out, along, y)),
                    "components": [mesh("box", size, color, unlit=unlit, shadows=False)]}

        if on_road and number % 2 == 0 and width >= 8:
            shop = min(width - 3.0, 10.0)
            colour = SHOP_COLOURS[number % len(SHOP_COLOURS)]
            parts.append({"name": "Shop%d" % number, "children": [
                piece("Window", 0.05, -0.8, 1.5, shop - 2.0, 2.4, 0.1, "#2a3b4a"),
                piece("Door", 0.05, shop / 2 - 0.4, 1.1, 1.2, 2.2, 0.12, "#4a3426"),
                piece("Awning", 0.75, 0, 3.05, shop, 0.12, 1.5, colour),
                piece("NameBand", 0.06, 0, 3.7, shop, 0.6, 0.1, colour, unlit=True),
            ]})
        if height >= 14:
            unit = piece("RoofUnit%d" % number, -6.0, 0, height + 0.7, 3.0, 1.4, 2.4, "#8a8f99")
            parts.append(unit)
    return parts


def roof(number, cx, cz, sx, sz, height, color):
    """The top of a building, by its height: a pitched roof on the low ones, a flat roof behind
    parapets on the middle ones, setback storeys stepping up on the towers. Pieces in the city's
    own axes (the buildings are scaled unit blocks), in a few shared meshes and colours."""
    def piece(name, position, size, colour, mesh_name="box", yaw=0, texture=None, scale=None):
        obj = {"name": name, "position": vec(*position),
               "components": [mesh(mesh_name, size, colour, texture=texture, scale=scale)]}
        if yaw:
            obj["rotation"] = [0, yaw, 0]
        return obj

    parts = []
    if height <= 12:
        # A gable: two slopes meeting at a ridge along the longer side, eaves over the walls.
        rise = min(sx, sz) * 0.32
        tile = ROOF_TILES[number % len(ROOF_TILES)]
        along_x = sx >= sz
        span, length = (sz, sx) if along_x else (sx, sz)
        half = span / 2 + 0.4
        for k, sign in enumerate((-1, 1)):
            offset = sign * half / 2
            # The ramp rises along its +z: turned so each slope climbs to the ridge.
            if along_x:
                position, yaw = (cx, height + rise / 2, cz + offset), (180 if sign > 0 else 0)
            else:
                position, yaw = (cx + offset, height + rise / 2, cz), (270 if sign > 0 else 90)
            parts.append(piece("Slope%d" % (k + 1), position, (length + 0.8, rise, half), tile, "ramp", yaw,
                               texture="roof", scale=(length / 3, half / 2)))
    elif height <= 22:
        # A coping round the roof's edge, standing proud of the walls: from the street it reads
        # as the parapet of a flat roof.
        tall = 1.1
        parts.append(piece("Parapet", (cx, height + tall / 2 - 0.3, cz), (sx + 0.3, tall, sz + 0.3), "#8d9096",
                           texture="concrete", scale=(max(sx, sz) / 4, 1)))
    else:
        # Setback storeys, each narrower and lower than the one below, and a mast on the top.
        base = height
        for k, (shrink, share) in enumerate(((0.7, 0.22), (0.45, 0.12))):
            if k == 1 and height < 36:
                break
            w, d, tall = sx * shrink, sz * shrink, height * share
            parts.append(piece("Step%d" % (k + 1), (cx, base + tall / 2, cz), (w, tall, d), color, texture="facade",
                               scale=(max(w, d) / 5, tall / 3.5)))
            base += tall
        parts.append(piece("Mast", (cx, base + 2.5, cz), (0.25, 5.0, 0.25), "#8a8f99", "cylinder"))
    return {"name": "Roof%d" % number, "children": parts}


def roofs(footprints):
    return [roof(*footprint) for footprint in footprints]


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
                        FACINGS.append((count, axis, line, inward, mid, width, height))
                        color = rng.choice(FACADES)
                        FOOTPRINTS.append((count, cx, cz, sx, sz, height, color))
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


# ---- The edge of the town ------------------------------------------------------------------
#
# A wall closes the town on all four sides where its roads end, with red and white boards
# across every road's end, so the player sees the way is shut long before reaching it. What
# still gets past (a flight off a ramp, a fall through the ground) is caught by the scene's
# WorldBounds, which brings the bus back onto a lane.

WALL_HEIGHT = 3.0
WALL_THICKNESS = 2.0
WALL_COLOR = "#b3aca0"
BOARD_COLORS = ("#d62d20", "#ffffff")


def wall(name, cx, cz, length, along_x):
    size = (length, WALL_HEIGHT, WALL_THICKNESS) if along_x else (WALL_THICKNESS, WALL_HEIGHT, length)
    return {"name": name, "position": vec(cx, 0, cz),
            "components": [box_collider(size, (0, WALL_HEIGHT / 2, 0)),
                           mesh("box", size, WALL_COLOR, texture="concrete",
                                scale=(length / 4, 1), center=(0, WALL_HEIGHT / 2, 0))]}


def road_end_boards(name, x, z, along_x, inward):
    """Striped boards on the wall's inner face across a road's end."""
    boards = []
    count = 6
    width = 2 * ROAD_HALF / count
    for k in range(count):
        offset = -ROAD_HALF + (k + 0.5) * width
        bx, bz = (x + offset, z + inward * (WALL_THICKNESS / 2 + 0.1)) if along_x else \
            (x + inward * (WALL_THICKNESS / 2 + 0.1), z + offset)
        size = (width, 1.2, 0.2) if along_x else (0.2, 1.2, width)
        boards.append({"name": "%sBoard%d" % (name, k + 1), "position": vec(bx, 1.6, bz),
                       "components": [mesh("box", size, BOARD_COLORS[k % 2], unlit=True, shadows=False)]})
    return boards


def town_edge():
    x0, x1 = X_RANGE
    z0, z1 = Z_RANGE
    h = WALL_THICKNESS / 2
    length_x = x1 - x0 + 2 * WALL_THICKNESS
    length_z = z1 - z0 + 2 * WALL_THICKNESS
    children = [
        wall("WallSouth", (x0 + x1) / 2, z0 - h, length_x, True),
        wall("WallNorth", (x0 + x1) / 2, z1 + h, length_x, True),
        wall("WallWest", x0 - h, (z0 + z1) / 2, length_z, False),
        wall("WallEast", x1 + h, (z0 + z1) / 2, length_z, False),
    ]
    for x in NS_ROADS:
        children += road_end_boards("EndNS%dSouth" % int(x), x, z0 - h, True, +1)
        children += road_end_boards("EndNS%dNorth" % int(x), x, z1 + h, True, -1)
    for z in EW_ROADS:
        children += road_end_boards("EndEW%dWest" % int(z), x0 - h, z, False, +1)
        children += road_end_boards("EndEW%dEast" % int(z), x1 + h, z, False, -1)
    return {"name": "Bounds", "children": children}


def bounds_fade():
    """The black picture the bring-back fades over the screen, above every other canvas."""
    return {"name": "BoundsFade", "components": [{"type": "Canvas", "referenceResolution": [1280, 720],
                                                   "sortingOrder": 90}],
            "children": [{"name": "Fade", "active": False, "components": [
                rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)),
                {"type": "Image", "color": "#00000000", "raycastTarget": False}]}]}


def world_bounds(area, floor_y, lanes):
    """The scene's WorldBounds: `area` (min x, max x, min z, max z), the height below which is
    out, and the lanes a bus is brought back onto, each (start, end) in its direction of travel."""
    return {"name": "WorldBounds", "components": [{
        "type": "WorldBounds", "minX": r(area[0]), "maxX": r(area[1]), "minZ": r(area[2]), "maxZ": r(area[3]),
        "floorY": r(floor_y), "laneStarts": [vec(*a) for a, _ in lanes], "laneEnds": [vec(*b) for _, b in lanes],
        "fade": "WorldBounds/BoundsFade/Fade"}],
        "children": [bounds_fade()]}


def town_lanes():
    """Both lanes of every road of the town, from end to end, in their directions of travel."""
    lanes = []
    z0, z1 = Z_RANGE
    x0, x1 = X_RANGE
    for x in NS_ROADS:
        lanes.append(((x + LANE, 0, z0), (x + LANE, 0, z1)))  # northbound, on the right
        lanes.append(((x - LANE, 0, z1), (x - LANE, 0, z0)))
    for z in EW_ROADS:
        lanes.append(((x0, 0, z - LANE), (x1, 0, z - LANE)))  # eastbound
        lanes.append(((x1, 0, z + LANE), (x0, 0, z + LANE)))
    return lanes


def town_bounds():
    """The WorldBounds of a scene in the town: inside its wall, above its ground."""
    margin = WALL_THICKNESS + 2.0
    area = (X_RANGE[0] - margin, X_RANGE[1] + margin, Z_RANGE[0] - margin, Z_RANGE[1] + margin)
    return world_bounds(area, -3.0, town_lanes())


def city_prefab(stop_spots):
    rng = random.Random(7)
    del FACINGS[:]
    del FOOTPRINTS[:]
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
            # The props that fall over are merged apart from the rest, so that one falling has
            # only its own group merged again.
            {"name": "Trees", "components": [{"type": "StaticScenery"}], "children": trees},
            {"name": "Lamps", "components": [{"type": "StaticScenery"}], "children": street_lamps(stop_spots)},
            {"name": "StreetFurniture", "components": [{"type": "StaticScenery"}],
             "children": street_furniture(stop_spots)},
            {"name": "Shopfronts", "children": shop_fronts(FACINGS)},
            {"name": "Roofs", "children": roofs(FOOTPRINTS)},
            town_edge(),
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


# ---- Scenes --------------------------------------------------------------------------------


def cars(start, yaw, bus_objects):
    return {"name": "Cars", "tag": "Cars", "children": bus_objects(start, yaw)}


def bus_prefab_instances(start, yaw):
    return [{"prefab": "Bus%02d" % n, "name": "Bus%02d" % n, "active": False,
             "position": vec(*start), "rotation": [0, yaw, 0]} for n in range(1, BUS_COUNT + 1)]


# The test driver's measured time on each level (written by make_levels.py --measure).
LEVEL_TIMES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "level_times.json")
LIMIT_FACTOR = 1.6
MEASURING_LIMIT = 900
_measuring = False


@contextlib.contextmanager
def measuring():
    """While the block runs every timed level gives the driver all the time it needs."""
    global _measuring
    _measuring = True
    try:
        yield
    finally:
        _measuring = False


def fair_limit(name, level_time, timed=True):
    """The time limit of a level: 1.6 times the test driver's measured time on it, rounded up to
    5 s; `level_time` for an untimed level or one not measured yet."""
    if not timed:
        return level_time
    if _measuring:
        return MEASURING_LIMIT
    times = {}
    if os.path.exists(LEVEL_TIMES):
        with open(LEVEL_TIMES) as f:
            times = json.load(f)
    if name not in times:
        return level_time
    return int(math.ceil(times[name] * LIMIT_FACTOR / 5.0) * 5)


def level_scene(name, route, level_time, timed, objective):
    level_time = fair_limit(name, level_time, timed)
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
        route_map(city_road_ends()),
        turn_arrows(),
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
        dress_stop(entry, name + "/" + entry["name"])
        objects.append(entry)
    objects.append({"name": "Route", "components": [{
        "type": "AutopilotRoute",
        "points": [vec(*p) for p, _ in route.points],
        "speeds": [r(s, 2) for _, s in route.points]}]})
    objects += [
        {"name": "AdsController", "components": [{"type": "AdsController"}]},
        {"name": "LevelController", "components": [{
            "type": "GameplayScript",
            # What the player drives with, put away while a dialog is open.
            "GameButtons": ["HUD/Controls/LeftButton", "HUD/Controls/RightButton", "HUD/Controls/Steering",
                            "HUD/Controls", "HUD/PauseButton", "HUD/timebar", "HUD/Meter",
                            "HUD/resetbutton", "HUD/hornbutton", "HUD/cameraviewbutton"],
            "TimeText": "HUD/timebar/TimeText",
            "LevelTime": level_time,
            "GameCompleteDialog": "HUD/GameCompleteDialog",
            "GameFailDialog": "HUD/GameFailDialog",
            "RewardText": "HUD/GameCompleteDialog/Panel/RewardText",
            "FailReasonText": "HUD/GameFailDialog/Panel/Message",
            "completeText": "HUD/completeText",
            "pausedialouge": "HUD/pausedialouge",
            "nitrobutton": "HUD/nitrobutton",
            "resetbutton": "HUD/resetbutton",
            "check": False,
            "nitrobuttonsound": "Sounds/nitrobuttonsound"}, {
            # The buttons follow what the player is doing; play_scene_rules adds the on-foot ones.
            "type": "HudByState",
            "busControls": ["HUD/Controls", "HUD/hornbutton", "HUD/cameraviewbutton", "HUD/resetbutton",
                            "HUD/nitrobutton"],
            "drivingButtons": [], "walkingButtons": [],
            "pauseButton": "HUD/PauseButton", "timer": "HUD/timebar"}]},
        {"name": "Objective", "components": [{
            "type": "ObjectiveDialogScript" if timed else "ObjectiveFreeMode", "ObjectiveDialog": "HUD/ObjectiveDialog"}]},
        {"prefab": "HUD", "overrides": {
            "ObjectiveDialog/Panel/OkButton": {"Button": {"onClick": {
                "target": "Objective",
                "op": ("ObjectiveDialogScript" if timed else "ObjectiveFreeMode") + ".OkButtonClicked"}}},
            "ObjectiveDialog/Panel/Message": {"Text": {"text": objective[0]}},
            "ObjectiveDialog/Panel/Message2": {"Text": {"text": objective[1]}},
            "timebar/TimeText": {"Text": {"text": "%d : %02d" % (level_time // 60, level_time % 60)}},
            # The nitro bar shows where there is nitro to collect (the stunt courses turn it on);
            # the city mode hides it itself.
            **({} if name == "CityStuntMode" else {"nitrobar": {"active": False}}),
        }},
        {"prefab": "Sounds"},
        town_bounds(),
    ]
    if name == "Level1":
        objects.append(first_drive_hints(route))
    return {"name": name, "//": "A city level: drive the route's bus stops in order; generated by scripts/make_levels.py.",
            "objects": objects}


def first_turn(route):
    """The corner of the route's first turn (where its way in and its way out meet), the heading
    out of it and which way it turns ("right" or "left"); None for a route without a turn."""
    points = [p for p, _ in route.points]
    heading = lambda a, b: ((b[0] - a[0]), (b[2] - a[2]))
    d_in = heading(points[0], points[1])
    for a, b in zip(points[1:], points[2:]):
        d_out = heading(a, b)
        length = math.hypot(*d_in) * math.hypot(*d_out)
        if length == 0 or abs(d_in[0] * d_out[0] + d_in[1] * d_out[1]) / length > 0.05:
            continue
        # Where the line in from the start meets the line out along this segment.
        cross = d_in[0] * d_out[1] - d_in[1] * d_out[0]
        t = ((a[0] - points[0][0]) * d_out[1] - (a[2] - points[0][2]) * d_out[0]) / cross
        corner = (points[0][0] + t * d_in[0], 0, points[0][2] + t * d_in[1])
        norm = math.hypot(*d_out)
        exit_dir = (d_out[0] / norm, 0, d_out[1] / norm)
        # x is to the right of a bus heading +z: a turn towards +x from +z is a right turn.
        return corner, exit_dir, "right" if cross < 0 else "left"
    return None


def first_drive_hints(route):
    """The first level's lesson: a line under the parking gauge for the pedals, the first bay
    and the first turn (FirstDriveHints), shown once ever."""
    corner, exit_dir, side = first_turn(route)
    line = {"name": "Hint", "active": False,
            "components": [rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -282), (620, 64)),
                           {"type": "Image", "color": "#0e1a33d8", "cornerRadius": 24, "raycastTarget": False}],
            "children": [{"name": "Label", "components": [
                rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-24, 0)),
                {"type": "Text", "text": "", "fontSize": 28, "color": "#ffd400", "alignment": 1, "bold": True}]}]}
    return {"name": "Hints",
            "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": -1,
                            "followsHudScale": True},
                           {"type": "RectTransform"},
                           {"type": "FirstDriveHints", "hint": "Hints/Hint", "hintText": "Hints/Hint/Label",
                            "pedalsText": "Hold UP or the right pedal to drive, DOWN to brake",
                            "bayText": "Stop with the whole bus inside the bay",
                            "turnText": "Slow down and turn %s at the junction" % side,
                            "bayStop": "Stop1", "turn": vec(*corner), "turnExit": vec(*exit_dir)}],
            "children": [line]}


TRAFFIC_CLEAR_OF_START = 50.0


def city_roads():
    return city_traffic.Roads(NS_ROADS, EW_ROADS, LANE)


def add_traffic(scene, route, stop_button=False, blocks=None, spacing=city_traffic.CAR_SPACING):
    """Adds the city's traffic to a level scene; `stop_button` for a level whose driver gets out."""
    start = route.points[0][0]
    clear = [(start[0], start[2] - 12, TRAFFIC_CLEAR_OF_START)]
    scene["objects"] += city_traffic.traffic_objects(city_roads(), keep_clear=clear, stop_button=stop_button,
                                                     blocks=blocks, spacing=spacing)
    return scene


# ---- On foot: the fine scene (Level3) and the hotel valet (Level5) ---------------------------
#
# Both levels put the driver on foot: each bus gets a "DoorSpot" beside its front door (where the
# walker steps out) and a "CameraPoint" (what the chase camera follows while driving), and the
# scene gets the walker, the joystick and the on-foot buttons and dialogs on a canvas of its own
# ("OnFootHUD"), under the HUD's own dialogs.

WALKER_GAP = 1.2  # from the bus's side to the walker's centre when stepping out
FINE_STOP = (LANE, 0, 118)  # Level3: where the bus pulls up beside the police check
HOTEL_BAY = (LANE, 0, 152)  # Level5: the hotel's bay on the right lane
FINAL_BAY = (LANE, 0, 184)  # Level5: the valet's bay further up the road
# Keep-clear spots in the city for the two levels' roadside scenes (x, z, radius).
ON_FOOT_CLEAR = [(8.0, 130.0, 10.0), (24.0, 160.0, 24.0)]

SKIN = "#e0b58f"


def bus_geometry(n, prefabs):
    """Half width and door position (bus frame) of bus `n`, read from its prefab in `prefabs`."""
    with open(os.path.join(prefabs, "Bus%02d.json" % n)) as f:
        bus = json.load(f)
    box = [c for c in bus["components"] if c["type"] == "BoxCollider"][0]
    body = [c for c in bus["children"] if c["name"] == "body"][0]
    door = [c for c in body["children"] if c["name"] == "Door1"][0]
    return box["size"][0] / 2, door["position"][2]


def on_foot_bus_instances(start, yaw, prefabs):
    buses = bus_prefab_instances(start, yaw)
    for n, bus in enumerate(buses, start=1):
        half, door_z = bus_geometry(n, prefabs)
        bus["children"] = [
            {"name": "DoorSpot", "position": vec(half + WALKER_GAP, 0, door_z)},
            {"name": "CameraPoint", "position": [0, 1.0, 0]},
        ]
    return buses


def per_bus(path, first=4):
    """The four numbered references and the list for buses 5 onwards, of `path` % n."""
    refs = [path % n for n in range(1, BUS_COUNT + 1)]
    return refs[:first], refs[first:]


def limb(name, at, size, color, hang, end):
    # A pivot at the joint with the limb hanging below it and a hand or a shoe at its end.
    end_name, end_mesh = end
    return {"name": name, "position": vec(*at),
            "children": [{"name": "Mesh", "components": [mesh("roundedbox", size, color, center=(0, -hang / 2, 0))]},
                         {"name": end_name, "position": vec(*end_mesh["at"]), "components": [end_mesh["mesh"]]}]}


def piece(name, at, kind, size, color, active=True, children=()):
    p = {"name": name, "position": vec(*at), "components": [mesh(kind, size, color)]}
    if not active:
        p["active"] = False
    if children:
        p["children"] = list(children)
    return p


def figure_prefab():
    """A person whose arms and legs swing (CharacterLimbs): 1.8 m tall, facing +z, made of a few
    shared meshes (rounded boxes, spheres, cylinders) so that many of them draw as instances.
    Instances colour it and may put on a skirt, long hair, a cap, a tie, a badge or a vest."""
    hand = lambda: {"at": (0, -0.6, 0.0), "mesh": mesh("roundedbox", (0.09, 0.12, 0.1), SKIN)}
    shoe = lambda: {"at": (0, -0.86, 0.04), "mesh": mesh("roundedbox", (0.13, 0.08, 0.26), "#1d1d22")}
    return {
        "//": "A walking person: legs and arms hang from hip and shoulder pivots that CharacterLimbs swings.",
        "name": "Figure",
        "components": [{"type": "CharacterLimbs", "legL": "LegL", "legR": "LegR", "armL": "ArmL", "armR": "ArmR",
                        "body": "Torso"}],
        "children": [
            {"name": "Torso", "position": [0, 0.9, 0], "children": [
                piece("Hips", (0, 0.06, 0), "roundedbox", (0.36, 0.2, 0.22), "#2b2f3a"),
                piece("Chest", (0, 0.34, 0), "roundedbox", (0.42, 0.52, 0.24), "#3f6fb5"),
                piece("Skirt", (0, -0.06, 0), "cone", (0.46, 0.42, 0.34), "#2b2f3a", active=False),
                piece("Vest", (0, 0.36, 0), "roundedbox", (0.44, 0.42, 0.26), "#d7ef2a", active=False),
                piece("Tie", (0, 0.44, 0.125), "box", (0.06, 0.28, 0.02), "#1c2540", active=False),
                piece("Badge", (-0.11, 0.5, 0.135), "box", (0.07, 0.08, 0.02), "#d9b13b", active=False),
                piece("Neck", (0, 0.64, 0), "cylinder", (0.1, 0.1, 0.1), SKIN),
                piece("Head", (0, 0.81, 0), "sphere", (0.22, 0.26, 0.24), SKIN),
                piece("Hair", (0, 0.87, -0.015), "sphere", (0.235, 0.18, 0.25), "#3b2416"),
                piece("LongHair", (0, 0.74, -0.08), "roundedbox", (0.22, 0.3, 0.1), "#3b2416", active=False),
                piece("Cap", (0, 0.95, 0), "cylinder", (0.25, 0.09, 0.27), "#101a33", active=False, children=[
                    piece("Peak", (0, -0.035, 0.15), "box", (0.2, 0.02, 0.1), "#14161c")]),
            ]},
            limb("LegL", (-0.1, 0.9, 0), (0.15, 0.82, 0.18), "#2b2f3a", 0.82, ("Shoe", shoe())),
            limb("LegR", (0.1, 0.9, 0), (0.15, 0.82, 0.18), "#2b2f3a", 0.82, ("Shoe", shoe())),
            limb("ArmL", (-0.27, 1.44, 0), (0.11, 0.54, 0.12), "#3f6fb5", 0.54, ("Hand", hand())),
            limb("ArmR", (0.27, 1.44, 0), (0.11, 0.54, 0.12), "#3f6fb5", 0.54, ("Hand", hand())),
        ],
    }


def figure(name, shirt, trousers, hat=None, animator=None, state="idle", tie=None, badge=None, vest=None,
           skin=SKIN, hair="#3b2416"):
    """An instance of the figure; `animator` is the scene path of the Animator it follows. A
    uniform is the shirt or jacket colour with a cap, a tie, a badge and a vest, each optional."""
    color = lambda c: {"MeshRenderer": {"material": {"mainColor": c}}}
    overrides = look_overrides({"top": shirt, "bottom": trousers, "skin": skin, "hair": hair, "skirt": False,
                                "long": False})
    overrides[""] = {"CharacterLimbs": {"state": state}}
    for path, c in (("Torso/Cap", hat), ("Torso/Tie", tie), ("Torso/Badge", badge), ("Torso/Vest", vest)):
        if c:
            overrides[path] = {"active": True, **color(c)}
    if animator:
        overrides[""]["CharacterLimbs"]["animator"] = animator
    return {"prefab": "Figure", "name": name, "overrides": overrides}


def walker_body(name, tag, position, model, extra_children=(), yaw=0):
    """A walking character: capsule body, the character and its stick control, a camera point."""
    return {
        "name": name, "tag": tag, "active": False, "position": vec(*position), "rotation": [0, yaw, 0],
        "components": [
            {"type": "Rigidbody", "mass": 70, "angularDrag": 10},
            {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "WalkingCharacter", "animator": name + "/" + model["name"]},
            {"type": "WalkingCharacterControl"},
        ],
        "children": [
            {"name": name + "Com", "position": [0, 1.0, 0],
             "components": [{"type": "VehicleViewConfig", "viewDistance": 4.6, "viewHeight": 2.4}]},
            model,
        ] + list(extra_children),
    }


def boarding_zone(player):
    first, more = per_bus("Cars/Bus%02d/CameraPoint")
    fields = {"type": "PlayerSitInCar", "player": player, "enterCarButton": "OnFootHUD/enterCarButton",
              "joystick": "OnFootHUD/Joystick", "exitButton": "OnFootHUD/exitCarButton", "extraCarCom": more}
    for i, ref in enumerate(first, start=1):
        fields["carCom%d" % i] = ref
    # Held clear of the ground, so that only the bus beside the walker reaches into it.
    return {"name": "BoardingZone", "position": [0, 1.3, 0],
            "components": [{"type": "SphereCollider", "isTrigger": True, "radius": 1.1}, fields]}


def animated_model(walker, name, uniform):
    """The animated figure of a walker: an Animator the character feeds, and the figure below it."""
    return {"name": name, "components": [{"type": "Animator"}],
            "children": [figure("Harry", animator=walker + "/" + name, **uniform)]}


# The uniforms: the bus driver's light blue shirt with a navy tie and cap, the hotel attendant's
# burgundy jacket with a gold cap and badge, the police officer's navy with a high-visibility
# vest and a silver badge.
DRIVER_UNIFORM = {"shirt": "#9cc3e6", "trousers": "#1c2540", "hat": "#1c2540", "tie": "#1c2540",
                  "badge": "#d9b13b"}
ATTENDANT_UNIFORM = {"shirt": "#7a1f3d", "trousers": "#1b1b22", "hat": "#c9a227", "tie": "#111114",
                     "badge": "#c9a227", "hair": "#1b1410", "skin": "#c68e64"}
POLICE_UNIFORM = {"shirt": "#1c2f5e", "trousers": "#16213d", "hat": "#101a33", "badge": "#cfd6df",
                  "vest": "#d7ef2a", "hair": "#6e4a2a", "skin": "#f1c9a5"}


def flat_arrows(name, points, color="#ffd400", active=False):
    """Chevrons on the ground from point to point: a walking or driving guide."""
    quads = []
    for i in range(len(points) - 1):
        (x0, _, z0), (x1, _, z1) = points[i], points[i + 1]
        length = math.hypot(x1 - x0, z1 - z0)
        yaw = math.degrees(math.atan2(x1 - x0, z1 - z0))
        quads.append({"name": "Arrow%d" % (i + 1), "position": vec((x0 + x1) / 2, 0.16, (z0 + z1) / 2),
                      "rotation": vec(90, yaw, 0),
                      "components": [mesh("quad", (1.2, length, 1), color, texture="arrow",
                                          scale=(1, max(1, length / 2)), unlit=True, shadows=False)]})
    return {"name": name, "active": active, "children": quads}


def beacon(name, position, color, active=True, radius=1.4):
    return {"name": name, "active": active, "position": vec(*position),
            "components": [mesh("cylinder", (radius, 4, radius), color, center=(0, 2, 0), unlit=True,
                                shadows=False)]}


def ui_text(name, text, size, anchor=(0.5, 0.5), pos=(0, 0), box=(600, 40), color="#ffffff", active=True):
    return {"name": name, "active": active,
            "components": [rect(anchor, anchor, (0.5, 0.5), pos, box),
                           {"type": "Text", "text": text, "fontSize": size, "color": color, "alignment": 1,
                            "bold": True}]}


def ui_button(name, label, op, target, anchor, pivot, pos, size, color="#2eb872", active=False):
    return {"name": name, "active": active,
            "components": [rect(anchor, anchor, pivot, pos, size),
                           {"type": "Image", "color": color, "cornerRadius": 26},
                           {"type": "Button", "onClick": {"target": target, "op": op}}],
            "children": [{"name": "Label", "components": [
                rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)),
                {"type": "Text", "text": label, "fontSize": 28, "color": "#ffffff", "alignment": 1, "bold": True}]}]}


def ui_dialog(name, title, lines, buttons):
    """A centred dialog over a dimmed screen; `buttons` are (name, label, op, target, colour)."""
    panel = [ui_text("Title", title, 40, anchor=(0.5, 1), pos=(0, -56), box=(600, 56), color="#ffc61a")]
    for i, line in enumerate(lines):
        panel.append(ui_text("Message%d" % (i + 1), line, 26, pos=(0, 40 - 40 * i), box=(620, 36)))
    for i, (button, label, op, target, color) in enumerate(buttons):
        x = (i - (len(buttons) - 1) / 2) * 280
        panel.append(ui_button(button, label, op, target, (0.5, 0), (0.5, 0), (x, 30), (220, 72), color=color,
                               active=True))
    return {"name": name, "active": False,
            "components": [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)), {"type": "Image", "color": "#00000080"},
                           {"type": "PopIn"}],
            "children": [{"name": "Panel",
                          "components": [rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (700, 380)),
                                         {"type": "Image", "color": "#1e2d40", "cornerRadius": 36}],
                          "children": panel}]}


def joystick(hint):
    children = [
        {"name": "Ring", "components": [rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)),
                                        {"type": "Image", "sprite": "ring", "color": "#ffffffa0",
                                         "raycastTarget": False}]},
        {"name": "Knob", "components": [rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (110, 110)),
                                        {"type": "Image", "sprite": "circle", "color": "#ffd400e0",
                                         "raycastTarget": False}]},
    ]
    if hint:
        # The walking objective, on screen while the walker is, under the timer.
        children.append(ui_text(hint[0], hint[1], 30, anchor=(0, 1), pos=(520, 240), box=(760, 44),
                                color="#ffd400"))
    return {"name": "Joystick", "active": False,
            "components": [rect((0, 0), (0, 0), (0.5, 0.5), (190, 190), (240, 240)),
                           {"type": "Image", "sprite": "circle", "color": "#ffffff40"},
                           {"type": "OnScreenJoystick", "knob": "OnFootHUD/Joystick/Knob", "dragRadius": 80}],
            "children": children}


def gauge(name):
    return {"name": name, "components": [
        rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -116), (132, 132)),
        {"type": "Image", "sprite": "gauge", "color": "#2eb872", "fillMethod": 3, "raycastTarget": False,
         "fillAmount": 0, "enabled": False}]}


def on_foot_hud(extra, hint, boarding):
    children = [
        joystick(hint),
        # Under the top-right buttons, clear of the pedals and the nitro bar; never shown together.
        ui_button("exitCarButton", "EXIT BUS", "ExitCarScript.ExitCarClicked", "Driver", (1, 1), (1, 1),
                  (-40, -128), (196, 72), color="#d9822b"),
        ui_button("enterCarButton", "ENTER BUS", "PlayerSitInCar.EnterButtonClicked", boarding, (1, 1), (1, 1),
                  (-40, -128), (196, 72)),
    ] + extra
    return {"name": "OnFootHUD",
            "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": -1, "followsHudScale": True},
                           {"type": "RectTransform"}],
            "children": children}


def driver_component(extra_fields):
    first_pos, more_pos = per_bus("Cars/Bus%02d/DoorSpot")
    first_body, more_body = per_bus("Cars/Bus%02d")
    fields = {"type": "ExitCarScript", "player": "Player", "joystick": "OnFootHUD/Joystick",
              "playerCom": "Player/PlayerCom", "exitCarButton": "OnFootHUD/exitCarButton",
              "PlayerAnimator": "Player/PlayerAnimator", "MyJoystick": "OnFootHUD/Joystick",
              "GPsound": "Sounds/GPSound", "speedmeter": "HUD/Controls/SpeedMeter",
              "extraPlayerPos": more_pos, "extraCarKinematic": more_body}
    for i in range(4):
        fields["playerPos%d" % (i + 1)] = first_pos[i]
        fields["carKinematic%d" % (i + 1)] = first_body[i]
    fields.update(extra_fields)
    return {"name": "Driver", "components": [fields]}


def door_of(stop):
    """Where the walker steps out of bus 1 standing at `stop` facing north."""
    return (stop[0] + 1.275 + WALKER_GAP, 0, stop[2] + 4.2)


POLICE_CAR = {"length": 4.6, "width": 2.0, "height": 1.6, "wheel": 0.68, "axle": 0.85}


def police_car(position):
    """The patrol car parked at the police check: a saloon in white with the blue and yellow
    stripe, and the light bar on its roof."""
    dims = POLICE_CAR
    track, base = dims["width"] / 2 - 0.12, dims["length"] / 2 - dims["axle"]
    wheels = [city_traffic.wheel("Wheel" + name, x * track, z * base, dims["wheel"])
              for name, x, z in (("FL", -1, 1), ("FR", 1, 1), ("RL", -1, -1), ("RR", 1, -1))]
    return {"name": "PoliceCar", "position": vec(*position),
            "components": [{"type": "BoxCollider", "size": [2.0, 1.6, 4.6], "center": [0, 0.8, 0]}],
            "children": [{"name": "Body", "children": city_traffic.body_parts("Police", dims, "#f4f4f4")}]
            + wheels + [police_light_bar(dims["height"] - 0.03 + 0.09, city_traffic.cabin_z("Police", dims))]}


def police_light_bar(y, z):
    """The roof bar of the police car: a blue and a red lamp whose glows take turns
    (LensFlayerHandlerScript), blue on the driver's side."""
    def lamp(name, x, color, glow):
        return {"name": name, "position": [x, 0, 0],
                "components": [mesh("roundedbox", (0.56, 0.16, 0.3), color, shadows=False),
                               {"type": "LensFlare", "enabled": False, "color": glow, "brightness": 0.9}]}
    return {"name": "LightBar", "position": vec(0, y, z),
            "components": [mesh("box", (1.3, 0.06, 0.34), "#2a2e36", center=(0, -0.06, 0)),
                           {"type": "LensFlayerHandlerScript", "car1BL": "PoliceCar/LightBar/Blue",
                            "car1RL": "PoliceCar/LightBar/Red"}],
            "children": [lamp("Blue", -0.3, "#2f5fd8", [0.2, 0.4, 1.0, 1.0]),
                         lamp("Red", 0.3, "#d8322b", [1.0, 0.15, 0.1, 1.0])]}


def fine_objects():
    """Level3: a police check at the roadside. Pulling up beside it offers the exit button and
    shows the walking guide; the driver walks it to the officer, is fined, and is asked to dance."""
    door = door_of(FINE_STOP)
    fine_at = (7.0, 0, 132.0)
    guide = [(door[0] + 0.3, 0, door[2] + 1.0), (6.4, 0, 127.0), (fine_at[0], 0, fine_at[2] - 0.3)]
    officer = figure("Officer", **POLICE_UNIFORM)
    officer.update({"position": vec(fine_at[0] - 0.3, 0, fine_at[2] + 1.6), "rotation": [0, 180, 0]})
    witness = figure("Witness", "#d9534f", "#3b3b3b", animator="Witness")
    witness["components"] = [{"type": "Animator", "enabled": False}]
    witness.update({"active": False, "position": vec(9.0, 0, 129.0), "rotation": [0, 240, 0]})
    dancer = figure("Figure", state="dance", **POLICE_UNIFORM)
    dancer.update({"position": [1.1, 0, 0.3], "rotation": [0, 250, 0]})
    hud = [
        ui_dialog("challandialouge", "TRAFFIC POLICE", [
            "You stopped where stopping is not allowed.", "The officer writes you a fine."],
            [("OkButton", "OK", "ExitCarScript.OkButtonclicked", "Driver", "#2eb872")]),
        ui_dialog("DanceDialog", "NO HARD FEELINGS?", [
            "The officer is in a good mood today.", "Will you dance with him?"],
            [("YesButton", "YES", "ExitCarScript.DanceDialogYesButtonClicked", "Driver", "#2eb872"),
             ("NoButton", "NO", "ExitCarScript.DanceDialogNoButtonClicked", "Driver", "#d9534f")]),
    ]
    walker = walker_body("Player", "challan", door, animated_model("Player", "PlayerAnimator", DRIVER_UNIFORM),
                         extra_children=[boarding_zone("Player")])
    guide_object = flat_arrows("FineGuide", guide, active=False)
    guide_object["children"].append(beacon("Goal", fine_at, "#4aa3ff50"))
    return [
        police_car((8.2, 0.0, 138.0)),
        officer,
        witness,
        {"name": "PoliceCheck", "position": vec(LANE, 0, FINE_STOP[2] - 2),
         "components": [trigger((5, 4, 6), (0, 2, 0)),
                        {"type": "TriggerEnterActivate", "BallsToApear": ["OnFootHUD/exitCarButton", "FineGuide"],
                         "onlyTag": "sitcar"}]},
        guide_object,
        {"name": "ChallanPosition", "position": vec(*fine_at),
         "components": [trigger((1.6, 2, 1.6), (0, 1, 0)),
                        {"type": "ChallanPositionScript", "challanobjectivetext": "OnFootHUD/Joystick/FineObjective",
                         "challandialouge": "OnFootHUD/challandialouge", "passengercharacter": "Witness",
                         "parkingpath": "FineGuide"}]},
        walker,
        {"name": "FakePoliceMan", "active": False, "children": [dancer]},
        {"name": "Dancesound", "components": [{"type": "AudioSource", "clip": "dance", "loop": True,
                                               "enabled": False}]},
        driver_component({"FakePoliceMan": "FakePoliceMan", "Dancesound": "Dancesound",
                          "DanceDialog": "OnFootHUD/DanceDialog", "DancerAnimator": "Dance"}),
        on_foot_hud(hud, ("FineObjective", "Walk to the police officer"), "Player/BoardingZone"),
        {"name": "OnFootRoute", "components": [{
            "type": "AutopilotOnFootRoute",
            "steps": ["tap TrafficStop.StopCarClicked|ExitCarScript.ExitCarClicked", "walk 0",
                      "tap ExitCarScript.OkButtonclicked", "tap ExitCarScript.DanceDialogYesButtonClicked"],
            "walks": [[vec(*p) for p in guide]]}]},
    ]


def bay_object(name, position, components, children, paint):
    # Like a bus stop's bay: the volume counts the bus in only while the whole bus stands inside
    # it, and BayFit sizes it (and its painted marker) to the bus in play, so the short minibus
    # and the long articulated bus both fill it when stopped in their place and neither is
    # caught driving through. `paint` is the marker's painted plane, by its path from the scene root.
    volume = trigger((BAY_WIDTH, 12, BAY_LENGTH), (0, 3, 0))
    volume["wholeInside"] = True
    fit = {"type": "BayFit", "lengthRoom": 2.4, "widthRoom": 1.2, "paint": paint}
    return {"name": name, "position": vec(*position), "components": [volume, fit] + components,
            "children": children}


def valet_bay_marker(name, color):
    marker = bay_marker()
    marker["name"] = name
    marker["children"][1]["components"][0]["material"]["mainColor"] = color
    return marker


def hotel():
    """The hotel on the east side of the road: a tall block, a canopy over its door, a red carpet."""
    return {"name": "Hotel", "position": [27, 0, 157], "children": [
        {"name": "Block", "components": [
            {"type": "BoxCollider", "size": [24, 26, 34], "center": [0, 13, 0]},
            mesh("box", (24, 26, 34), "#e9dcc7", texture="facade", scale=(7, 8), center=(0, 13, 0))]},
        {"name": "Sign", "position": [-12.1, 20, 0],
         "components": [mesh("box", (0.3, 2.2, 12), "#7a1f3d", center=(0, 0, 0), unlit=True)]},
        {"name": "SignLight", "position": [-12.3, 20, 0],
         "components": [mesh("box", (0.1, 1.2, 10), "#ffd400", unlit=True)]},
        {"name": "Canopy", "position": [-14, 3.2, 0],
         "components": [mesh("box", (4.4, 0.25, 7), "#7a1f3d")]},
        {"name": "PoleN", "position": [-16, 0, 3.2], "components": [mesh("cylinder", (0.12, 3.2, 0.12), "#c9a227",
                                                                         center=(0, 1.6, 0))]},
        {"name": "PoleS", "position": [-16, 0, -3.2], "components": [mesh("cylinder", (0.12, 3.2, 0.12), "#c9a227",
                                                                          center=(0, 1.6, 0))]},
        {"name": "Door", "position": [-12.05, 1.4, 0], "components": [mesh("box", (0.1, 2.8, 3.2), "#2b2f3a")]},
        {"name": "Carpet", "position": [-16.5, 0.14, 1], "components": [mesh("box", (9, 0.02, 2.4), "#b02a37",
                                                                             shadows=False)]},
    ]}


def valet_objects():
    """Level5: park in the hotel's bay, walk to the attendant, hand him the key, then walk him to
    the bus and let him park it in the valet's bay, where the camera circles the bus."""
    door = door_of(HOTEL_BAY)
    zone_at = (9.6, 0, 158.0)
    to_attendant = [(door[0] + 0.4, 0, door[2] + 0.4), (zone_at[0] - 0.2, 0, zone_at[2])]
    valet_start = (10.2, 0.05, 160.4)
    to_bus = [(8.0, 0, 158.6)]  # and on to the bus's door, wherever it stands
    fake_boy = figure("fakeparkingboy", **ATTENDANT_UNIFORM)
    fake_boy.update({"position": [1.2, 0, 0.4], "rotation": [0, 270, 0]})
    shot_driver = figure("ShotDriver", **DRIVER_UNIFORM)
    shot_driver.update({"position": [-0.55, 0, 0], "rotation": [0, 90, 0]})
    shot_valet = figure("ShotValet", **ATTENDANT_UNIFORM)
    shot_valet.update({"position": [0.55, 0, 0], "rotation": [0, 270, 0]})
    shot_at = (10.0, 0, 163.6)  # on the pavement just north of the canopy
    camera_at = (10.6, 1.75, 167.4)  # from the side, the two figures face to face
    # The key held out between the two, in the right hand of its holder.
    key = lambda name: {"name": name, "active": False, "position": [0.22, 1.0, 0.42],
                        "components": [mesh("box", (0.1, 0.08, 0.24), "#ffd400", unlit=True)]}
    first_body, more_body = per_bus("Cars/Bus%02d")
    first_com, more_com = per_bus("Cars/Bus%02d/CameraPoint")
    final_fields = {"type": "Hotelfinallparking", "parkingimage": "OnFootHUD/FinalGauge",
                    "extraCars": more_body, "extraCarComs": more_com}
    hotel_fields = {"type": "HotelParkingScript", "parkingimage": "OnFootHUD/HotelGauge",
                    "parkingimageobject": "HotelBay/Marker", "exitcarbutton": "OnFootHUD/exitCarButton",
                    "hotelparkingpath": "HotelGuide", "parkingboypath": "ParkingboyGuide",
                    "hotelparkingobjectivedialouge": "OnFootHUD/hotelparkingobjectivedialouge",
                    "extraCars": more_body}
    for i in range(4):
        final_fields["car%d" % (i + 1)] = first_body[i]
        final_fields["car%dcom" % (i + 1)] = first_com[i]
        hotel_fields["car%d" % (i + 1)] = first_body[i]
    valet = walker_body("Valet", "Untagged", valet_start, animated_model("Valet", "ValetAnimator", ATTENDANT_UNIFORM),
                        extra_children=[boarding_zone("Valet")], yaw=225)
    hud = [
        gauge("HotelGauge"),
        gauge("FinalGauge"),
        ui_dialog("hotelparkingobjectivedialouge", "WELL PARKED", [
            "Get out of the bus and hand your key", "to the hotel's parking attendant."],
            [("OkButton", "OK", "HotelParkingScript.OKhotelparkingobjectivedialougeclicked", "HotelBay", "#2eb872")]),
        ui_dialog("parkingboydialouge", "PARKING ATTENDANT", [
            "Good evening, sir! Welcome to the hotel.", "May I park your bus for you?"],
            [("OkButton", "HAND OVER THE KEY", "ParkingboyScript.parkingboyokbuttonclicked", "ParkingBoy",
              "#2eb872")]),
    ]
    balloons = []
    for i, (dx, dz, color) in enumerate([(-2.6, -6, "#e8322b"), (-2.9, -2, "#ffd400"), (-2.6, 2, "#2d6cdf"),
                                         (-2.9, 6, "#2eb872")]):
        balloons.append({"name": "Balloon%d" % (i + 1), "position": vec(FINAL_BAY[0] + 8.0 + dx, 0.12, FINAL_BAY[2] + dz),
                         "children": [{"name": "String", "components": [mesh("cylinder", (0.03, 2.4, 0.03), "#dddddd",
                                                                               center=(0, 1.2, 0))]},
                                      {"name": "Ball", "position": [0, 2.8, 0],
                                       "components": [mesh("sphere", (0.7, 0.85, 0.7), color)]}]})
    return [
        hotel(),
        bay_object("HotelBay", HOTEL_BAY, [hotel_fields], [valet_bay_marker("Marker", "#ffd54a40")], "HotelBay/Marker/Paint"),
        flat_arrows("HotelGuide", [(LANE, 0, 126), (LANE, 0, 143)], active=True),
        flat_arrows("ParkingboyGuide", to_attendant, active=False),
        {"name": "ParkingBoy", "position": vec(*zone_at),
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [2.2, 2, 2.2], "center": [0, 1, 0],
                         "enabled": False},
                        {"type": "ParkingboyScript", "fakeparkingboy": "ParkingBoy/fakeparkingboy",
                         "parkingboyoriginal": "Valet", "myplayer": "Player",
                         "parkingboydialouge": "OnFootHUD/parkingboydialouge",
                         "parkingboycamerapivot": "Valet/ValetCom", "parkingboypath": "ParkingboyGuide",
                         "finalparkingpath": "FinalGuide", "finalparkingbay": "FinalBay",
                         "parkingboyoriginalcom": "Valet/ValetCom",
                         "arrow": "ParkingBoy/arrow", "parkingcharacters": "ParkingCharacters",
                         "parkingcamera": "ParkingCamera", "maincamerahandle": "Main Camera",
                         "businessmankey": "ParkingCharacters/ShotDriver/businessmankey",
                         "valletboykey": "ParkingCharacters/ShotValet/valletboykey"}],
         "children": [fake_boy,
                      {"name": "arrow", "active": False, "position": [1.2, 2.5, 0.4],
                       "components": [{"type": "Arrow", "quad": "ParkingBoy/arrow/Quad", "scrollSpeed": -0.5}],
                       "children": [{"name": "Quad", "rotation": [0, 90, 180],
                                     "components": [mesh("quad", (0.9, 1.2, 1), "#ffd400", texture="arrow",
                                                         unlit=True, shadows=False)]}]}]},
        {"name": "ParkingCharacters", "active": False, "position": vec(*shot_at), "children": [
            dict(shot_driver, children=[key("businessmankey")]),
            dict(shot_valet, children=[key("valletboykey")])]},
        {"name": "ParkingCamera", "active": False, "position": vec(*camera_at),
         "rotation": look_rotation(camera_at, (shot_at[0], 1.3, shot_at[2])),
         "components": [{"type": "Camera", "fieldOfView": 40}]},
        walker_body("Player", "parkingboy", door, animated_model("Player", "PlayerAnimator", DRIVER_UNIFORM)),
        valet,
        flat_arrows("FinalGuide", [(LANE, 0, 160), (LANE, 0, 172)], active=False),
        bay_object("FinalBay", FINAL_BAY, [final_fields], [
            {"name": "parking path", "children": [valet_bay_marker("Marker", "#b06ad940")]}],
            "FinalBay/parking path/Marker/Paint"),
        {"name": "Celebration", "position": vec(*FINAL_BAY),
         "components": [trigger((3, 4, 4), (0, 2, 0)),
                        {"type": "TriggerEnterActivate", "BallsToApear": ["Balloons"]}]},
        {"name": "Balloons", "active": False, "children": balloons},
        driver_component({}),
        on_foot_hud(hud, ("WalkObjective", "Follow the arrows"), "Valet/BoardingZone"),
        {"name": "OnFootRoute", "components": [{
            "type": "AutopilotOnFootRoute",
            "steps": ["tap HotelParkingScript.OKhotelparkingobjectivedialougeclicked",
                      "tap ExitCarScript.ExitCarClicked", "walk 0", "tap ParkingboyScript.parkingboyokbuttonclicked",
                      "walk 1 bus", "tap PlayerSitInCar.EnterButtonClicked"],
            "walks": [[vec(*p) for p in to_attendant], [vec(*p) for p in to_bus]]}]},
    ]


# ---- The route map ---------------------------------------------------------------------------
# A map in the top-left corner drawn from the road pieces (north up, the player at its centre),
# and arrows on the road before each turn of the way to the next target (RouteGuide).

MAP_SCALE = 1.0  # reference units per metre
MAP_LINE_PIECES = 16
MAP_TURN_ARROWS = 2
MAP_ROAD_WIDTH = 10.0
# What the map shows as targets, by object name: the driver's and the walker's, with their labels
# and icon colours. The route's stops come first ("Stop1"...).
MAP_DRIVING_TARGETS = [("PoliceCheck", "POLICE CHECK", "#3b6fd9"), ("HotelBay", "HOTEL", "#d9a13b"),
                       ("FinalBay", "VALET BAY", "#d9a13b"), ("#FinishGate", "FINISH", "#ffffff")]
MAP_WALKING_TARGETS = [("ChallanPosition", "OFFICER", "#3b6fd9"), ("ParkingBoy", "ATTENDANT", "#d9a13b")]
MAP_STOP_COLOR = "#2eb872"


def city_road_ends():
    """The city's roads as straight pieces from junction to junction (and to the road ends)."""
    ends = []
    for x in NS_ROADS:
        cuts = [Z_RANGE[0]] + sorted(z for z in EW_ROADS if Z_RANGE[0] < z < Z_RANGE[1]) + [Z_RANGE[1]]
        for a, b in zip(cuts, cuts[1:]):
            ends += [(x, 0.0, a), (x, 0.0, b)]
    for z in EW_ROADS:
        cuts = [X_RANGE[0]] + sorted(x for x in NS_ROADS if X_RANGE[0] < x < X_RANGE[1]) + [X_RANGE[1]]
        for a, b in zip(cuts, cuts[1:]):
            ends += [(a, 0.0, z), (b, 0.0, z)]
    return ends


def map_image(name, pos, size, color, sprite=None, rotation=0.0, radius=0.0, active=True):
    image = {"type": "Image", "color": color, "raycastTarget": False}
    if sprite:
        image["sprite"] = sprite
    if radius:
        image["cornerRadius"] = radius
    entry = {"name": name, "components": [rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), vec(*pos), vec(*size)), image]}
    if rotation:
        entry["rotation"] = [0, 0, r(rotation, 2)]
    if not active:
        entry["active"] = False
    return entry


def map_roads(ends):
    out = []
    for i in range(0, len(ends) - 1, 2):
        (x0, _, z0), (x1, _, z1) = ends[i], ends[i + 1]
        length = math.hypot(x1 - x0, z1 - z0) * MAP_SCALE
        mid = ((x0 + x1) / 2 * MAP_SCALE, (z0 + z1) / 2 * MAP_SCALE)
        if abs(x1 - x0) < 0.01 or abs(z1 - z0) < 0.01:
            size = (abs(x1 - x0) * MAP_SCALE + MAP_ROAD_WIDTH, abs(z1 - z0) * MAP_SCALE + MAP_ROAD_WIDTH)
            out.append(map_image("MapRoad%d" % (i // 2 + 1), mid, size, "#8d939c"))
        else:
            angle = math.degrees(math.atan2(z1 - z0, x1 - x0))
            out.append(map_image("MapRoad%d" % (i // 2 + 1), mid, (length + MAP_ROAD_WIDTH, MAP_ROAD_WIDTH), "#8d939c",
                                 rotation=angle))
    return out


def route_map(road_ends):
    """The map's canvas; add_map_targets fills in what it points to once the scene is whole."""
    window = (300, 200)
    return {
        "name": "Map",
        "components": [
            # Under the HUD's canvas, so that its dialogs cover the map.
            {"type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": -1, "followsHudScale": True},
            {"type": "RectTransform"},
            {"type": "RouteGuide", "roads": [vec(*p) for p in road_ends], "scale": MAP_SCALE,
             "panel": "Map/MapWindow", "content": "Map/MapWindow/MapRoads", "playerArrow": "Map/MapWindow/MapArrow",
             "targetMarker": "Map/MapWindow/MapRoads/MapTarget", "distanceText": "Map/MapWindow/MapLabel/Text",
             "routeLine": ["Map/MapWindow/MapRoads/MapLine%d" % (k + 1) for k in range(MAP_LINE_PIECES)],
             "lineWidth": 5,
             "turnArrows": ["TurnArrows/TurnArrow%d" % (k + 1) for k in range(MAP_TURN_ARROWS)],
             "arrowBeyond": ROAD_HALF + 3, "arrowHeight": 3.0},
        ],
        "children": [{
            # Below the top-left banner the level asks for as it starts (320x50).
            "name": "MapWindow",
            "components": [rect((0, 1), (0, 1), (0, 1), (13, -72), window),
                           {"type": "Image", "color": "#2b3a2e", "cornerRadius": 10, "raycastTarget": False},
                           {"type": "RectMask"}],
            "children": [
                {"name": "MapRoads", "components": [rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (0, 0))],
                 "children": map_roads(road_ends)
                 + [map_image("MapLine%d" % (k + 1), (0, 0), (5, 5), "#3aa0ff", active=False)
                    for k in range(MAP_LINE_PIECES)]
                 + [map_image("MapTarget", (0, 0), (30, 30), "#ffd400", sprite="ring", active=False)]},
                map_image("MapArrow", (0, 0), (26, 26), "#ffd400", sprite="arrow_up"),
                {"name": "MapNorth", "components": [rect((1, 1), (1, 1), (1, 1), (-8, -4), (30, 28)),
                                                 {"type": "Text", "text": "N", "fontSize": 22, "color": "#ffffff",
                                                  "bold": True, "raycastTarget": False}]},
                {"name": "MapLabel", "components": [rect((0, 0), (1, 0), (0.5, 0), (0, 0), (0, 30)),
                                                 {"type": "Image", "color": "#000000a0", "raycastTarget": False}],
                 "children": [{"name": "Text", "components": [
                     rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-12, 0)),
                     {"type": "Text", "text": "", "fontSize": 20, "color": "#ffffff", "bold": True,
                      "raycastTarget": False}]}]},
            ]}],
    }


def turn_arrows():
    """Chevron boards standing at the route's turns, facing the bus (placed by RouteGuide): the
    quad faces back along its object's heading, its chevrons pointing up until the object is
    rolled to the side of the turn."""
    arrows = []
    for k in range(MAP_TURN_ARROWS):
        arrows.append({"name": "TurnArrow%d" % (k + 1), "active": False, "children": [
            {"name": "Board", "components": [mesh("quad", (4, 8, 1), "#ffffff", texture="arrow", scale=(1, 2),
                                                  unlit=True, shadows=False)]}]})
    return {"name": "TurnArrows", "children": arrows}


def add_map_targets(scene):
    """Points the map at the scene's targets: the stops in order, then the other places the bus
    or the walker is sent to, each with an icon on the map."""
    route_map_entry = find_object(scene, "Map")
    if route_map_entry is None:
        return
    guide = route_map_entry["components"][2]
    roads = next(c for c in route_map_entry["children"][0]["children"] if c["name"] == "MapRoads")
    names = {o.get("name") for o in scene["objects"]}
    stops = sorted((o for o in scene["objects"] if str(o.get("name", "")).startswith("Stop")
                    and o["name"][4:].isdigit()), key=lambda o: int(o["name"][4:]))
    driving = [(o["name"], "STOP %s" % o["name"][4:], MAP_STOP_COLOR, o["position"]) for o in stops]
    walking = []

    def position_of(name):
        if name.startswith("#"):
            for group in scene["objects"]:
                for child in group.get("children", []):
                    if child.get("name") == name[1:]:
                        return child.get("position")
            return None
        return find_object(scene, name).get("position")

    for table, out in ((MAP_DRIVING_TARGETS, driving), (MAP_WALKING_TARGETS, walking)):
        for name, label, color in table:
            if name in names or (name.startswith("#") and position_of(name) is not None):
                out.append((name, label, color, position_of(name)))
    guide["drivingTargets"] = [t[0] for t in driving]
    guide["drivingLabels"] = [t[1] for t in driving]
    guide["walkingTargets"] = [t[0] for t in walking]
    guide["walkingLabels"] = [t[1] for t in walking]
    if "Player" in names:
        guide["walker"] = "Player"
    icons = []
    for k, (name, _, color, p) in enumerate(driving + walking):
        icons.append(map_image("MapIcon%d" % (k + 1), (p[0] * MAP_SCALE, p[2] * MAP_SCALE), (14, 14), color,
                               sprite="circle"))
    guide["icons"] = ["Map/MapWindow/MapRoads/MapIcon%d" % (k + 1) for k in range(len(icons))]
    # Under the route line and the marker.
    roads["children"][len(roads["children"]) - MAP_LINE_PIECES - 1:len(roads["children"]) - MAP_LINE_PIECES - 1] = icons


# ---- What every play scene keeps to -----------------------------------------------------------


def find_object(scene, name):
    return next((o for o in scene["objects"] if o.get("name") == name), None)


def play_scene_rules(scene):
    """The rules every play scene keeps, written here once for all levels:
    - the HUD follows what the player is doing: the driver's own buttons (get out, stop a car)
      only at the wheel, the walker's (joystick, get in) only on foot;
    - missions come in order: a completion zone only counts once the mission before it is done.
      The stops already open one another; the valet's final bay opens with the key's hand-over."""
    controller = find_object(scene, "LevelController")
    rules = next((c for c in controller["components"] if c["type"] == "HudByState"), None) if controller else None
    if rules is not None:
        if find_object(scene, "OnFootHUD"):
            rules["drivingButtons"].append("OnFootHUD/exitCarButton")
            rules["walkingButtons"] += ["OnFootHUD/Joystick", "OnFootHUD/enterCarButton"]
        if find_object(scene, "TrafficCanvas"):
            rules["drivingButtons"].append("TrafficCanvas/" + city_traffic.STOP_BUTTON)
            # The stop-car guide leads from the walker to the fine point, wherever the car stopped.
            if find_object(scene, "ChallanPosition"):
                for car in find_object(scene, "Traffic")["children"]:
                    car["overrides"]["parking pathParent/Guide"] = {
                        "WalkGuide": {"walker": "#Player", "goal": "#ChallanPosition"}}
    final_bay = find_object(scene, "FinalBay")
    if final_bay is not None:
        final_bay["active"] = False
    add_map_targets(scene)
    return scene


def write_play_scene(path, scene):
    write(path, play_scene_rules(scene))


def write_prefabs(prefabs, stop_spots):
    """The city's prefabs; the city keeps clear round `stop_spots` (x, z, radius) itself."""
    write(os.path.join(prefabs, "Building.json"), building_prefab())
    write(os.path.join(prefabs, "Tree.json"), tree_prefab())
    write(os.path.join(prefabs, "LampPost.json"), lamp_post_prefab())
    write(os.path.join(prefabs, "Person.json"), person_prefab())
    write(os.path.join(prefabs, "Figure.json"), figure_prefab())
    write(os.path.join(prefabs, "BusStop.json"), bus_stop_prefab())
    write(os.path.join(prefabs, "FinalStop.json"), final_stop_prefab())
    write(os.path.join(prefabs, "City.json"), city_prefab(list(stop_spots) + ON_FOOT_CLEAR))
    city_traffic.write_prefabs(prefabs, write)
