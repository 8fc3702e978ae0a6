#!/usr/bin/env python3
"""Builds the look of the 16 buses (assets/prefabs/Bus01.json .. Bus16.json) from one table: each
bus's shape (decks, open top, bonnet, articulation joint, coach floor) and livery (body, roof and
skirt colours, bands, swooshes, checks) and its extras (light bar, trolley poles, luggage bays,
roof units). Every visual part under "body" and under the wheels is written here: a rounded hull
shell, bands and window glass laid on its flat sides, the windscreen and its frame, bumpers,
head, tail and indicator lamps, mirrors on arms, wheel wells, doors with glass that slide open at
a stop, plates, wipers and a tyre, rim and hub on every wheel.

How each bus drives is written here too, from the HANDLING table: its pull, its governed speed,
its brakes and how far and how fast its front wheels turn (the garage works its figures out from
these). What code, tests and the other generators rely on is read from the prefab and kept
exactly as it is: the other components of the bus (colliders, mass, camera view), the wheels' places and
VehicleWheel settings, "ParkingPivot", "sitcar", the halting zone scripts/city_traffic.py writes,
"BackLightFlare" (the brake lights), the places and sizes of "Door1".. (the passengers' walks
start at Door1) and of "HeadlightL"/"HeadlightR" (lit at night). Running it again gives the same
files.

scripts/make_levels.py writes them (write_prefabs) before the scenes, which read the prefabs.

A handful of meshes ("hull", "roundedbox", "box", "cylinder", "tyre") serve every part of every
bus, so the renderer draws each kind in one instanced run whatever the colours.
"""
import copy
import json
import math
import os

import scene_json

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
PREFABS = os.path.join(ROOT, "prefabs")
BUS_COUNT = 16

GLASS = "#23323f"       # side windows: dark tinted glass
SCREEN = "#3b5566"      # the windscreen, lighter, the sky in it
DOOR_GLASS = "#9cc3d8b0"
FRAME = "#16181b"       # rubber and frames round glass
DARK = "#2a2a2a"        # bumpers, skirts
WELL = "#0d0d0d"        # wheel wells
MIRROR = "#1b1d21"
HEAD = "#fffbe6"
TAIL = "#8a1010"
INDICATOR = "#ff9a1a"
REVERSE = "#f4f4f4"
PLATE = "#f2f0e6"
PLATE_REAR = "#f2c81a"
SIGN = "#ffb000"
CHROME = "#c9ced4"
TYRE = "#1a1a1a"

# One row per bus. Shape: "decks" 1 or 2; "open_top"; "bonnet" (metres of low nose before the
# cab); "joint" (z of an articulation's bellows); "floor" (coach: height of the window sill);
# "windows" ("band", "berths" for a sleeper's two rows). Livery: "base" body colour, "roof",
# "skirt", "pillar" (between the windows), "bands" [(bottom y, top y, colour)], "swoosh"
# [(colour, rear z, front z, rear y, front y, height)], "check" (y of a chequered band).
# "extras" name the special parts below. "rim" is the wheels' colour.
BUSES = {
    1: dict(kind="City bus", base="#f2c230", roof="#f5f5f0", pillar=FRAME, rim=CHROME,
            bands=[(0.9, 1.12, "#1d5fa8"), (2.68, 2.76, "#1d5fa8")], extras=["roofvent"]),
    2: dict(kind="Coach", base="#1f3a6e", roof="#d9dde3", pillar=FRAME, rim=CHROME, floor=1.3,
            bands=[(1.12, 1.2, "#c9ccd4")],
            swoosh=[("#c9ccd4", -6.3, 1.5, 0.7, 1.1, 0.22), ("#e63946", -6.3, 0.5, 0.9, 1.25, 0.1)],
            extras=["luggage", "coachmirrors"]),
    3: dict(kind="Double-decker", base="#c8202a", roof="#b51d26", pillar=FRAME, rim="#2b2b2b", decks=2,
            bands=[(2.25, 2.55, "#f4e9c8")], extras=[]),
    4: dict(kind="Articulated bus", base="#2e9e57", roof="#e8efe8", pillar=FRAME, rim=CHROME, joint=-1.05,
            bands=[(0.9, 1.12, "#f0f0ea"), (2.68, 2.76, "#f0f0ea")], extras=["roofvent"]),
    5: dict(kind="School bus", base="#f7b500", roof="#f2b200", pillar="#141414", rim="#141414", bonnet=1.4,
            bands=[(0.9, 1.1, "#141414"), (1.36, 1.44, "#141414"), (2.6, 2.68, "#141414")],
            extras=["stoparm", "schoollamps"]),
    6: dict(kind="Minibus", base="#e9ecef", roof="#ffffff", pillar=FRAME, rim=CHROME, bonnet=0.42,
            bands=[(0.95, 1.15, "#d6336c")], swoosh=[("#d6336c", -3.5, 0.5, 1.05, 2.3, 0.16)], extras=[]),
    7: dict(kind="Electric city bus", base="#f4f7f5", roof="#2a7f62", pillar=FRAME, rim="#dfe6e2",
            bands=[(0.9, 1.2, "#27b376")], swoosh=[("#2a7f62", -6.0, -1.0, 1.2, 2.95, 0.3)],
            extras=["battery"]),
    8: dict(kind="Airport shuttle", base="#ff7f2a", roof="#e8e8e8", pillar="#3b3f46", rim="#3b3f46",
            bands=[(0.78, 0.9, "#3b3f46")], tall_glass=True, extras=["roofunit"]),
    9: dict(kind="Trolleybus", base="#2d6cdf", roof="#c9d6ee", pillar=FRAME, rim=CHROME,
            bands=[(0.9, 1.12, "#f2f2f2"), (2.88, 2.95, "#f2f2f2")], extras=["poles"]),
    10: dict(kind="Party bus", base="#7b2cbf", roof="#3c096c", pillar="#3c096c", rim="#ff4fd8",
             bands=[(0.9, 1.1, "#ff4fd8")],
             swoosh=[("#ff4fd8", -6.1, 2.0, 1.15, 3.0, 0.18), ("#ffd60a", -6.1, 0.5, 1.0, 2.4, 0.12)],
             extras=["disco"]),
    11: dict(kind="Vintage bus", base="#f1e4c3", roof="#7a1f2b", pillar="#7a1f2b", rim="#7a1f2b",
             bands=[(0.6, 1.25, "#7a1f2b"), (2.6, 2.68, "#7a1f2b")], extras=["vintage"]),
    12: dict(kind="Sleeper coach", base="#34495e", roof="#2c3e50", pillar=FRAME, rim=CHROME, floor=1.35,
             windows="berths", bands=[(1.1, 1.2, "#f1c40f"), (2.335, 2.415, "#f1c40f")],
             extras=["luggage", "coachmirrors"]),
    13: dict(kind="Open-top sightseeing", base="#1e8449", roof="#145a32", pillar=FRAME, rim="#f9e79f", decks=2,
             open_top=True, bands=[(0.9, 1.12, "#f9e79f"), (2.04, 2.16, "#f9e79f")], extras=[]),
    14: dict(kind="Police bus", base="#1b2a41", roof="#dfe7f2", pillar=FRAME, rim="#2b2b2b",
             check=1.05, bands=[(0.85, 0.9, "#e8eef7"), (1.2, 1.25, "#e8eef7")], extras=["lightbar", "grilles"]),
    15: dict(kind="Touring camper bus", base="#f5e6cc", roof="#ffffff", pillar="#8c5a2b", rim=CHROME,
             bands=[(0.9, 1.1, "#e67e22"), (1.15, 1.22, "#8c5a2b")],
             swoosh=[("#e67e22", -5.1, -1.0, 1.0, 2.9, 0.14)], extras=["awning", "roofbox", "ladder"]),
    16: dict(kind="VIP luxury coach", base="#111111", roof="#222222", pillar="#111111", rim="#d4af37", floor=1.3,
             bands=[(1.16, 1.22, "#d4af37"), (3.27, 3.3, "#d4af37")],
             swoosh=[("#d4af37", -6.6, -2.0, 0.8, 1.15, 0.05)], extras=["luggage", "coachmirrors"]),
}

# How each bus drives (VehicleController): "pull" the acceleration from rest at full throttle
# (m/s²), "governed" the speed the engine is held to (m/s; drag keeps the steady top speed a
# little below), "brake" the full-brake deceleration (m/s²), "lock" the front wheels' turn at a
# crawl and "fast_lock" at top speed (degrees), "steer_rate" how fast they turn (°/s).
# Each kind drives as it looks: the minibus pulls hard and turns tight and quick, the articulated
# bus turns its long wheelbase slowly, the coaches run fastest on the straight. Dearer buses do
# better on the whole: more pull and speed for the same kind of body. Every bus keeps at least the
# pull and lock the routes' timing and turns were laid out with (1.4 m/s², 33°).
HANDLING = {
    1: dict(pull=1.65, governed=24.0, brake=4.1, lock=38, fast_lock=8, steer_rate=90),
    2: dict(pull=1.55, governed=29.0, brake=4.0, lock=34, fast_lock=6, steer_rate=75),
    3: dict(pull=1.45, governed=23.5, brake=3.9, lock=40, fast_lock=7, steer_rate=80),
    4: dict(pull=1.4, governed=23.0, brake=3.8, lock=52, fast_lock=5, steer_rate=60),
    5: dict(pull=1.7, governed=24.5, brake=4.2, lock=38, fast_lock=8, steer_rate=90),
    6: dict(pull=2.4, governed=25.0, brake=4.8, lock=42, fast_lock=12, steer_rate=140),
    7: dict(pull=2.0, governed=25.5, brake=4.2, lock=38, fast_lock=8, steer_rate=95),
    8: dict(pull=1.6, governed=24.5, brake=4.0, lock=44, fast_lock=8, steer_rate=90),
    9: dict(pull=1.9, governed=25.5, brake=4.2, lock=39, fast_lock=8, steer_rate=95),
    10: dict(pull=1.85, governed=26.5, brake=4.2, lock=38, fast_lock=8, steer_rate=95),
    11: dict(pull=1.9, governed=25.0, brake=4.0, lock=42, fast_lock=10, steer_rate=110),
    12: dict(pull=1.65, governed=30.0, brake=4.1, lock=34, fast_lock=6, steer_rate=80),
    13: dict(pull=1.9, governed=26.0, brake=4.2, lock=41, fast_lock=8, steer_rate=100),
    14: dict(pull=2.2, governed=30.0, brake=4.6, lock=39, fast_lock=8, steer_rate=110),
    15: dict(pull=2.1, governed=28.0, brake=4.5, lock=41, fast_lock=9, steer_rate=110),
    16: dict(pull=2.25, governed=32.0, brake=4.7, lock=36, fast_lock=7, steer_rate=105),
}


def apply_handling(bus, n):
    h = HANDLING[n]
    controller = next(c for c in bus["components"] if c["type"] == "VehicleController")
    controller.update(acceleration=h["pull"], topSpeed=h["governed"], brakeDeceleration=h["brake"],
                      maxSteerAngle=h["lock"], highSpeedSteerAngle=h["fast_lock"], steerSpeed=h["steer_rate"])


def r3(v):
    return [round(x, 3) for x in v]


def part(name, position, size, color, mesh="box", rotation=None, unlit=False, texture=None, scale=None,
         shadows=True, children=None):
    material = {"mainColor": color}
    if unlit:
        material["unlit"] = True
    if texture:
        material["texture"] = texture
        if scale:
            material["textureScale"] = list(scale)
    renderer = {"type": "MeshRenderer", "mesh": mesh, "size": r3(size), "material": material}
    if not shadows:
        renderer["castShadows"] = False
    obj = {"name": name, "position": r3(position), "components": [renderer]}
    if rotation:
        obj["rotation"] = r3(rotation)
    if children:
        obj["children"] = children
    return obj


def child(obj, name):
    return next((c for c in obj.get("children", []) if c.get("name") == name), None)


def mesh_of(obj):
    return next((c for c in obj.get("components", []) if c["type"] == "MeshRenderer"), None)


class Frame:
    """The bus's measures in its own axes (x right, y up, z forward), from its collider."""

    def __init__(self, bus, spec):
        box = next(c for c in bus["components"] if c["type"] == "BoxCollider" and not c.get("isTrigger"))
        (cx, cy, cz), (w, h, length) = box["center"], box["size"]
        self.half = w / 2
        self.width = w
        self.bottom = cy - h / 2
        self.top = cy + h / 2
        self.front = cz + length / 2
        self.rear = cz - length / 2
        self.length = length
        self.cab = self.front - spec.get("bonnet", 0.0)  # front face of the passenger body
        self.decks = spec.get("decks", 1)
        self.open_top = spec.get("open_top", False)
        # The lower deck's ceiling on a double-decker, the roof otherwise.
        self.deck = self.bottom + (h * 0.53 if self.decks == 2 else h)
        self.body_top = self.deck if self.open_top else self.top
        # Rounded edges of the hull shell (see the "hull" mesh): bands keep to the flat between.
        self.round_y = 0.12 * (self.body_top - self.bottom)
        self.sill = spec.get("floor", 1.2 if self.decks == 1 else 1.15)
        body = child(bus, "body")
        lamp = child(body, "HeadlightL")
        self.lamp_x = abs(lamp["position"][0]) if lamp else self.half - 0.3
        self.lamp_y = lamp["position"][1] if lamp else 0.95
        self.doors = [d for d in body["children"] if d["name"].startswith("Door")]
        self.axles = sorted({w["position"][2] for w in bus["children"]
                             if any(c["type"] == "VehicleWheel" for c in w.get("components", []))})
        joint = spec.get("joint")
        # Hull pieces as (rear z, front z); an articulated bus has two with the bellows between.
        if joint is None:
            self.pieces = [(self.rear, self.cab)]
        else:
            self.pieces = [(self.rear, joint - 0.45), (joint + 0.45, self.cab)]
        self.joint = joint


# ---- The shell and its livery ------------------------------------------------------------------


def shell(f, spec):
    parts = []
    for i, (z0, z1) in enumerate(f.pieces, start=1):
        name = "Hull" if i == len(f.pieces) else "HullRear"
        height = f.body_top - f.bottom
        parts.append(part(name, (0, f.bottom + height / 2, (z0 + z1) / 2), (f.width, height, z1 - z0), spec["base"],
                          mesh="hull"))
        if not f.open_top:
            parts.append(part("Roof" if i == len(f.pieces) else "RoofRear", (0, f.top + 0.005, (z0 + z1) / 2),
                              (f.width - 0.42, 0.06, z1 - z0 - 0.5), spec["roof"], mesh="hull"))
        parts.append(part("Skirt" if i == len(f.pieces) else "SkirtRear", (0, f.bottom + 0.12, (z0 + z1) / 2),
                          (f.width + 0.02, 0.24, z1 - z0 + 0.02), DARK, mesh="hull"))
        for k, (y0, y1, color) in enumerate(spec.get("bands", []), start=1):
            if y1 > f.body_top - f.round_y:
                continue
            parts.append(part("Band%d%s" % (k, "" if i == len(f.pieces) else "Rear"), (0, (y0 + y1) / 2, (z0 + z1) / 2),
                              (f.width + 0.012, y1 - y0, z1 - z0 + 0.012), color, mesh="hull"))
        if "check" in spec:
            # Chequered squares of about 0.2 m along both sides.
            parts.append(part("Check" if i == len(f.pieces) else "CheckRear", (0, spec["check"], (z0 + z1) / 2),
                              (f.width + 0.014, 0.3, z1 - z0 - 0.2), "#f0f3f7", texture="checker",
                              scale=((z1 - z0) / 0.6, 1)))
    for k, (color, z0, z1, y0, y1, height) in enumerate(spec.get("swoosh", []), start=1):
        # A stripe rising along each side, as a slanted panel laid on the flat of the side.
        z0, z1 = max(z0, f.rear + 0.45), min(z1, f.cab - 0.45)
        run = z1 - z0
        angle = math.degrees(math.atan2(y1 - y0, run))
        length = math.hypot(run, y1 - y0)
        for side, tag in ((-1, "L"), (1, "R")):
            parts.append(part("Swoosh%d%s" % (k, tag), (side * (f.half + 0.009), (y0 + y1) / 2, (z0 + z1) / 2),
                              (0.012, height, length), color, rotation=(-angle, 0, 0), shadows=False))
    if f.joint is not None:
        # The articulation: a ribbed concertina on a turntable.
        parts.append(part("Bellows", (0, f.bottom + (f.top - f.bottom) / 2, f.joint),
                          (f.width - 0.08, f.top - f.bottom - 0.12, 1.0), "#2b2b2b", texture="stripes", scale=(1, 8)))
        parts.append(part("Turntable", (0, f.bottom + 0.05, f.joint), (1.8, 0.12, 1.8), "#3a3a3a", mesh="cylinder"))
    return parts


def windows(f, spec):
    parts = []
    rows = []
    if f.decks == 2:
        rows.append((1, f.sill, f.deck - (0.42 if f.open_top else 0.35)))
        rows.append((2, f.deck + 0.25, (f.deck + 1.05) if f.open_top else f.top - 0.45))
    elif spec.get("windows") == "berths":
        mid = (f.sill + f.top - 0.4) / 2
        rows.append((1, f.sill, mid - 0.08))
        rows.append((2, mid + 0.08, f.top - 0.4))
    else:
        top = f.top - 0.32 if spec.get("tall_glass") else f.top - 0.42
        rows.append((1, f.sill - (0.25 if spec.get("tall_glass") else 0.0), top))
    for deck, y0, y1 in rows:
        if f.open_top and deck == 2:
            continue  # the open deck has no glass
        for i, (z0, z1) in enumerate(f.pieces):
            start, end = z0 + 0.45, z1 - 0.35
            if end - start < 1.0:
                continue
            tag = "%d%s" % (deck, "" if i == len(f.pieces) - 1 else "Rear")
            parts.append(part("Windows" + tag, (0, (y0 + y1) / 2, (start + end) / 2), (f.width + 0.008, y1 - y0,
                                                                                        end - start), GLASS))
            count = max(2, round((end - start) / 1.45))
            step = (end - start) / count
            for p in range(1, count):
                parts.append(part("Pillar%s_%d" % (tag, p), (0, (y0 + y1) / 2, start + p * step),
                                  (f.width + 0.016, y1 - y0 + 0.02, 0.12), spec["pillar"]))
    return parts


def upper_deck_open(f, spec):
    """An open-top deck: low walls, a rail on posts, rows of seats and the stair's housing."""
    parts = []
    wall = 1.0
    y = f.deck + wall / 2
    zc, length = (f.rear + f.cab) / 2, f.cab - f.rear
    parts.append(part("DeckFloor", (0, f.deck + 0.02, zc), (f.width - 0.2, 0.06, length - 0.3), "#5a5f66"))
    for side, tag in ((-1, "L"), (1, "R")):
        parts.append(part("DeckWall" + tag, (side * (f.half - 0.06), y, zc), (0.12, wall, length - 0.05),
                          spec["base"], mesh="roundedbox"))
        parts.append(part("Rail" + tag, (side * (f.half - 0.06), f.deck + wall + 0.28, zc),
                          (0.05, 0.05, length - 0.3), CHROME))
    for end, tag in ((f.cab - 0.06, "Front"), (f.rear + 0.06, "Back")):
        parts.append(part("DeckWall" + tag, (0, y, end), (f.width - 0.02, wall, 0.12), spec["base"], mesh="roundedbox"))
        parts.append(part("Rail" + tag, (0, f.deck + wall + 0.28, end), (f.width - 0.12, 0.05, 0.05), CHROME))
    for k in range(6):
        z = f.rear + 0.7 + k * (length - 1.4) / 5.0
        for side, tag in ((-1, "L"), (1, "R")):
            parts.append(part("RailPost%d%s" % (k + 1, tag), (side * (f.half - 0.06), f.deck + wall + 0.14, z),
                              (0.04, 0.28, 0.04), CHROME))
    for k in range(7):
        z = f.rear + 2.6 + k * 1.1
        if z > f.cab - 0.6:
            break
        for side, tag in ((-1, "L"), (1, "R")):
            parts.append(part("Seat%d%s" % (k + 1, tag), (side * 0.62, f.deck + 0.35, z), (0.95, 0.5, 0.45),
                              spec["roof"], mesh="roundedbox"))
            parts.append(part("SeatBack%d%s" % (k + 1, tag), (side * 0.62, f.deck + 0.7, z - 0.2), (0.95, 0.55, 0.1),
                              spec["roof"], mesh="roundedbox"))
    parts.append(part("StairHousing", (0.55, f.deck + 0.55, f.rear + 1.2), (1.2, 1.1, 1.8), spec["base"],
                      mesh="roundedbox"))
    return parts


# ---- Front and back -------------------------------------------------------------------------


def front(f, spec):
    parts = []
    extras = spec.get("extras", [])
    low = f.bottom + 0.95 if f.cab < f.front else f.lamp_y + 0.3
    if f.decks == 2:
        top = f.deck - 0.3
    else:
        top = f.top - 0.45
    if f.cab < f.front:
        low = max(low, f.bottom + 1.1)
    screen_h = top - low
    width = f.width - 0.5
    z = f.cab + 0.004
    parts.append(part("WindscreenFrame", (0, low + screen_h / 2, z), (width + 0.12, screen_h + 0.12, 0.03), FRAME))
    parts.append(part("Windscreen", (0, low + screen_h / 2, z + 0.012), (width, screen_h, 0.03), SCREEN))
    parts.append(part("WindscreenBar", (0, low + screen_h / 2, z + 0.03), (0.06, screen_h, 0.02), FRAME))
    for side, tag in ((-1, "L"), (1, "R")):
        parts.append(part("Wiper" + tag, (side * width * 0.25, low + 0.1, z + 0.04), (width * 0.45, 0.035, 0.03),
                          MIRROR, rotation=(0, 0, side * -12), shadows=False))
    if f.decks == 2:
        y0, y1 = f.deck + 0.25, (f.deck + 1.05 if f.open_top else f.top - 0.45)
        if not f.open_top:
            parts.append(part("UpperScreenFrame", (0, (y0 + y1) / 2, z), (width + 0.12, y1 - y0 + 0.12, 0.03), FRAME))
            for side, tag in ((-1, "L"), (1, "R")):
                parts.append(part("UpperScreen" + tag, (side * width / 4, (y0 + y1) / 2, z + 0.012),
                                  (width / 2 - 0.08, y1 - y0, 0.03), SCREEN))
        sign_y = f.deck - 0.17
    else:
        sign_y = f.top - 0.27
    parts.append(part("DestinationSign", (0, sign_y, z + 0.01), (width - 0.3, 0.24, 0.04), SIGN, unlit=True,
                      shadows=False))
    if f.cab < f.front:
        parts += bonnet(f, spec)
    # The panel below the screen: grille, lamps, plate and bumper.
    parts.append(part("FrontBumper", (0, f.bottom + 0.18, f.front + 0.06), (f.width + 0.02, 0.32, 0.22), DARK,
                      mesh="roundedbox"))
    if "vintage" not in extras and f.front - f.cab < 0.8:
        parts.append(part("Grille", (0, f.bottom + 0.62, f.front + 0.01), (f.width - 1.3, 0.3, 0.03), "#1c1f24",
                          texture="stripes", scale=(1, 4)))
    for side, tag in ((-1, "L"), (1, "R")):
        parts.append(part("Indicator" + tag, (side * min(f.lamp_x + 0.3, f.half - 0.08), f.lamp_y, f.front + 0.03),
                          (0.14, 0.14, 0.05), INDICATOR, unlit=True, shadows=False))
    parts.append(part("PlateFront", (0, f.bottom + 0.2, f.front + 0.18), (0.52, 0.12, 0.02), PLATE, shadows=False))
    return parts


def bonnet(f, spec):
    """The low nose in front of the cab: a school bus's long hood, a minibus's short one."""
    depth = f.front - f.cab
    height = (f.bottom + 1.1) - f.bottom + 0.05
    parts = [part("Bonnet", (0, f.bottom + height / 2, f.cab + depth / 2 - 0.02), (f.width - 0.28, height, depth + 0.1),
                  spec["base"], mesh="roundedbox")]
    if depth > 0.8:
        parts.append(part("BonnetGrille", (0, f.bottom + 0.65, f.front - 0.005), (f.width - 1.1, 0.55, 0.04), CHROME,
                          texture="stripes", scale=(6, 1)))
    return parts


def rear(f, spec):
    parts = []
    z = f.rear - 0.004
    if not f.open_top and spec.get("windows") != "berths":
        y0 = (f.deck + 0.25) if f.decks == 2 else f.top - 1.35
        y1 = f.top - 0.45
        parts.append(part("RearWindow", (0, (y0 + y1) / 2, z), (f.width - 0.6, y1 - y0, 0.03), GLASS))
    # The route number, lit, over the back window.
    sign_y = (f.deck - 0.17) if f.decks == 2 else f.top - 0.27
    parts.append(part("RearSign", (0, sign_y, z - 0.01), (0.9, 0.22, 0.04), SIGN, unlit=True, shadows=False))
    parts.append(part("EngineGrille", (0, 1.55, z), (f.width - 0.9, 0.25, 0.03), "#1c1f24",
                      texture="stripes", scale=(1, 5)))
    parts.append(part("RearBumper", (0, f.bottom + 0.18, f.rear - 0.06), (f.width + 0.02, 0.32, 0.22), DARK,
                      mesh="roundedbox"))
    for side, tag in ((-1, "L"), (1, "R")):
        parts.append(part("RearLamp" + tag, (side * f.lamp_x, 1.1, f.rear - 0.03), (0.3, 0.55, 0.06), TAIL,
                          mesh="roundedbox", shadows=False))
        parts.append(part("Reverse" + tag, (side * max(f.lamp_x - 0.32, 0.3), 1.0, f.rear - 0.03),
                          (0.18, 0.12, 0.05), REVERSE, shadows=False))
    parts.append(part("PlateRear", (0, 0.9, f.rear - 0.04), (0.52, 0.12, 0.02), PLATE_REAR, shadows=False))
    return parts


def headlight(lamp, vintage):
    """Restyles a headlight in place (its place and name are kept)."""
    lamp = {k: v for k, v in lamp.items() if k not in ("components", "rotation")}
    if vintage:
        # Round lamps facing forward.
        lamp["rotation"] = [90, 0, 0]
        lamp["components"] = [{"type": "MeshRenderer", "mesh": "cylinder", "size": [0.34, 0.08, 0.34],
                               "material": {"mainColor": HEAD, "unlit": True}, "castShadows": False}]
    else:
        lamp["components"] = [{"type": "MeshRenderer", "mesh": "roundedbox", "size": [0.4, 0.22, 0.07],
                               "material": {"mainColor": HEAD, "unlit": True}, "castShadows": False}]
    return lamp


# ---- Sides ----------------------------------------------------------------------------------


def mirrors(f, spec):
    parts = []
    coach = "coachmirrors" in spec.get("extras", [])
    top = (f.deck - 0.2) if f.decks == 2 else f.top - 0.4
    for side, tag in ((-1, "L"), (1, "R")):
        if coach:
            # Curving forward from the roof edge, heads hanging in front of the windscreen.
            parts.append(part("MirrorArm" + tag, (side * (f.half - 0.05), top + 0.05, f.front + 0.2),
                              (0.06, 0.06, 0.55), MIRROR, rotation=(0, side * -25, 0)))
            parts.append(part("Mirror" + tag, (side * (f.half - 0.15), top - 0.3, f.front + 0.42),
                              (0.22, 0.6, 0.1), MIRROR, mesh="roundedbox"))
        else:
            parts.append(part("MirrorArm" + tag, (side * (f.half + 0.12), top - 0.05, f.cab - 0.1),
                              (0.26, 0.05, 0.05), MIRROR))
            parts.append(part("Mirror" + tag, (side * (f.half + 0.25), top - 0.45, f.cab - 0.04),
                              (0.09, 0.55, 0.26), MIRROR, mesh="roundedbox"))
    return parts


def wheel_wells(bus, f):
    parts = []
    for wheel in bus.get("children", []):
        comp = next((c for c in wheel.get("components", []) if c["type"] == "VehicleWheel"), None)
        if comp is None:
            continue
        x, y, z = wheel["position"]
        radius = comp.get("radius", 0.5)
        side = -1 if x < 0 else 1
        suffix = wheel["name"][len("Wheel"):]
        # A dark round opening just larger than the tyre.
        parts.append(part("Well" + suffix, (side * (f.half + 0.016), y, z), (radius * 2 + 0.16, 0.012, radius * 2 + 0.16),
                          WELL, mesh="cylinder", rotation=(0, 0, 90), shadows=False))
        parts.append(part("Arch" + suffix, (side * (f.half + 0.02), y + radius + 0.2, z), (0.05, 0.1, radius * 2 + 0.5),
                          DARK, shadows=False))
    return parts


def door(d, f, spec):
    """Restyles a door in place: a frame with two glass leaves and a rubber seam; it slides."""
    d = {k: v for k, v in d.items() if k not in ("children", "components")}
    size = d.get("_size")
    d.pop("_size", None)
    side = -1 if d["position"][0] < 0 else 1
    # A door stands on the floor at the bus's underside; on a double-decker it reaches only the
    # lower deck's ceiling, the leaf's place (kept for the door's slide) staying where it was.
    full = 2 * (d["position"][1] - f.bottom)
    height = min(full, f.deck - 0.15 - f.bottom)
    drop = (full - height) / 2
    d["components"] = [{"type": "MeshRenderer", "mesh": "box", "size": r3((size[0], height, size[2])),
                        "center": r3((0, -drop, 0)), "material": {"mainColor": FRAME}}]
    glass_h = height * 0.72
    d["children"] = [
        part("Glass%d" % (i + 1), (side * 0.012, height * 0.08 - drop, z), (0.03, glass_h, size[2] / 2 - 0.1),
             DOOR_GLASS, shadows=False)
        for i, z in enumerate((-size[2] / 4, size[2] / 4))
    ]
    d["children"].append(part("Kick", (side * 0.012, -height / 2 + 0.2 - drop, 0), (0.03, 0.3, size[2] - 0.08),
                              spec["base"], shadows=False))
    return d


# ---- Extras ---------------------------------------------------------------------------------


def extras(f, spec):
    parts = []
    want = spec.get("extras", [])
    zc = (f.rear + f.cab) / 2
    if "roofvent" in want:
        parts.append(part("RoofVent", (0, f.top + 0.12, f.rear + 2.0), (1.3, 0.22, 1.6), "#d8d8d2", mesh="roundedbox"))
    if "luggage" in want:
        bays = 3
        start, end = f.axles[0] + 0.9, f.axles[-1] - 0.9
        span = end - start
        for k in range(bays):
            z = start + span * (k + 0.5) / bays
            for side, tag in ((-1, "L"), (1, "R")):
                if any(abs(dd["position"][2] - z) < 1.3 and (dd["position"][0] > 0) == (side > 0) for dd in f.doors):
                    continue
                parts.append(part("LuggageDoor%d%s" % (k + 1, tag), (side * (f.half + 0.01), 0.85, z),
                                  (0.02, 0.5, span / bays - 0.12), "#c9ccd4", shadows=False))
    if "stoparm" in want:
        parts.append(part("StopArm", (-(f.half + 0.06), 1.55, f.cab - 1.2), (0.5, 0.04, 0.5), "#d62828",
                          mesh="cylinder", rotation=(0, 0, 90)))
    if "schoollamps" in want:
        for z, color, tag in ((f.cab + 0.02, "#ff9a1a", "Front"), (f.rear - 0.02, "#d62828", "Back")):
            for side, s in ((-1, "L"), (1, "R")):
                parts.append(part("WarningLamp%s%s" % (tag, s), (side * (f.half - 0.35), f.top - 0.18, z),
                                  (0.22, 0.18, 0.06), color, mesh="roundedbox", unlit=True, shadows=False))
    if "battery" in want:
        parts.append(part("BatteryPack", (0, f.top + 0.18, zc - 1.0), (1.9, 0.3, 5.2), "#dfe6e2", mesh="roundedbox"))
    if "roofunit" in want:
        parts.append(part("RoofUnit", (0, f.top + 0.16, zc), (2.2, 0.3, 5.5), "#d0d0d0", mesh="roundedbox"))
    if "poles" in want:
        parts.append(part("PoleBase", (0, f.top + 0.1, -2.2 + 2.1), (1.2, 0.18, 0.8), "#3a3a3a", mesh="roundedbox"))
        for side, tag in ((-1, "L"), (1, "R")):
            parts.append(part("Pole" + tag, (side * 0.4, f.top + 0.95, -2.2), (0.06, 0.06, 4.6), "#3a3a3a",
                              rotation=(-22, 0, 0)))
    if "disco" in want:
        colors = ("#ff4fd8", "#4fd8ff", "#ffd60a", "#7bff4f")
        for k, c in enumerate(colors):
            parts.append(part("Disco%d" % (k + 1), (0, f.top + 0.08, -4 + k * 2.6), (2.0, 0.12, 0.4), c,
                              mesh="roundedbox", unlit=True, shadows=False))
    if "lightbar" in want:
        parts.append(part("LightBarBase", (0, f.top + 0.06, f.cab - 1.0), (1.5, 0.08, 0.36), "#2b2b2b"))
        parts.append(part("LightBarRed", (-0.36, f.top + 0.15, f.cab - 1.0), (0.7, 0.16, 0.3), "#ff1e1e",
                          mesh="roundedbox", unlit=True, shadows=False))
        parts.append(part("LightBarBlue", (0.36, f.top + 0.15, f.cab - 1.0), (0.7, 0.16, 0.3), "#1e5bff",
                          mesh="roundedbox", unlit=True, shadows=False))
    if "grilles" in want:
        for k, y in enumerate((f.sill + 0.45, f.sill + 0.9)):
            parts.append(part("Grille%d" % (k + 1), (0, y, zc - 0.25), (f.width + 0.024, 0.05, f.cab - f.rear - 2.3),
                              "#9aa3ad", shadows=False))
    if "awning" in want:
        parts.append(part("Awning", (f.half + 0.12, f.top - 0.3, zc - 1.0), (0.25, 0.18, 4.6), "#e67e22",
                          mesh="roundedbox"))
    if "roofbox" in want:
        parts.append(part("RoofBox", (0, f.top + 0.26, zc - 0.5), (1.65, 0.5, 3.6), "#ffffff", mesh="roundedbox"))
    if "ladder" in want:
        for side in (-1, 1):
            parts.append(part("LadderRail%s" % ("L" if side < 0 else "R"), (side * 0.25 + 0.6, f.top - 0.9, f.rear - 0.06),
                              (0.04, 1.8, 0.04), CHROME, shadows=False))
        for k in range(5):
            parts.append(part("LadderRung%d" % (k + 1), (0.6, f.top - 1.6 + k * 0.35, f.rear - 0.06), (0.5, 0.03, 0.03),
                              CHROME, shadows=False))
    if "vintage" in want:
        parts.append(part("RoofDome", (0, f.top - 0.1, zc), (2.2, 8.7 if f.length > 9 else f.length - 0.5, 0.4),
                          spec["roof"], mesh="capsule", rotation=(90, 0, 0)))
        parts.append(part("Bonnet", (0, 1.0, f.front + 0.45), (1.3, 0.9, 0.9), spec["roof"], mesh="roundedbox"))
        parts.append(part("Grille", (0, 1.0, f.front + 0.9), (0.9, 0.7, 0.04), CHROME, texture="stripes",
                          scale=(8, 1)))
        for side, tag in ((-1, "L"), (1, "R")):
            parts.append(part("Mudguard" + tag, (side * (f.half - 0.05), 1.05, 2.7), (0.4, 0.16, 1.4), spec["roof"],
                              mesh="roundedbox"))
    return parts


# ---- Wheels ---------------------------------------------------------------------------------


def wheel_parts(wheel, spec):
    comp = next(c for c in wheel["components"] if c["type"] == "VehicleWheel")
    d = comp.get("radius", 0.5) * 2
    side = -1 if wheel["position"][0] < 0 else 1
    return [
        part("Tyre", (0, 0, 0), (d, 0.36, d), TYRE, mesh="tyre", rotation=(0, 0, 90)),
        part("Rim", (side * 0.025, 0, 0), (d * 0.6, 0.32, d * 0.6), spec["rim"], mesh="cylinder", rotation=(0, 0, 90)),
        part("Hub", (side * 0.19, 0, 0), (d * 0.22, 0.05, d * 0.22), "#6d7178", mesh="cylinder", rotation=(0, 0, 90),
             shadows=False),
        # Spokes, so the turning shows.
        part("Spoke", (side * 0.19, 0, 0), (0.03, d * 0.56, 0.08), "#6d7178", shadows=False),
        part("Spoke2", (side * 0.19, 0, 0), (0.03, 0.08, d * 0.56), "#6d7178", shadows=False),
    ]


# ---- The bus --------------------------------------------------------------------------------


def build(bus, n):
    spec = BUSES[n]
    f = Frame(bus, spec)
    body = child(bus, "body")
    kept = {c["name"]: c for c in body["children"]}
    flare = kept["BackLightFlare"]
    doors = []
    for d in f.doors:
        d = copy.deepcopy(d)
        d["_size"] = mesh_of(d)["size"]
        doors.append(door(d, f, spec))
    vintage = "vintage" in spec.get("extras", [])
    parts = shell(f, spec) + windows(f, spec)
    if f.open_top:
        parts += upper_deck_open(f, spec)
    parts += front(f, spec) + rear(f, spec) + mirrors(f, spec) + wheel_wells(bus, f) + extras(f, spec)
    parts += [headlight(kept["HeadlightL"], vintage), headlight(kept["HeadlightR"], vintage)]
    body["children"] = parts + doors + [flare]
    for wheel in bus["children"]:
        if any(c["type"] == "VehicleWheel" for c in wheel.get("components", [])):
            wheel["children"] = wheel_parts(wheel, spec)
    apply_handling(bus, n)
    bus["//"] = "Bus %d: %s, %.1f m long, %d kg." % (
        n, spec["kind"], f.length, next(c for c in bus["components"] if c["type"] == "Rigidbody")["mass"])
    return bus


def show_bus(bus):
    """The menus' scenery bus (prefab "ShowBus", parked and driving by behind the menu screens):
    the look of bus 1 without its physics. Its hull is "Body", whose colour the scenes set."""
    body = copy.deepcopy(child(bus, "body"))
    parts = []
    for p in body["children"]:
        if p["name"] == "BackLightFlare":
            continue
        if p["name"] == "Hull":
            p["name"] = "Body"
        parts.append(p)
    wheels = [{"name": w["name"], "position": w["position"], "children": copy.deepcopy(w["children"])}
              for w in bus["children"] if any(c["type"] == "VehicleWheel" for c in w.get("components", []))]
    return {"//": "Scenery bus of the menu screens: bus 1's look without its physics; written by scripts/make_buses.py.",
            "name": "ShowBus", "children": parts + wheels}


def write(path, data):
    scene_json.write(path, data)


def write_prefabs(prefabs=PREFABS):
    """Rebuilds the bus prefabs in the folder `prefabs` (their handling stays as it is)."""
    for n in range(1, BUS_COUNT + 1):
        path = os.path.join(prefabs, "Bus%02d.json" % n)
        with open(path) as f:
            bus = json.load(f)
        write(path, build(bus, n))
        if n == 1:
            write(os.path.join(prefabs, "ShowBus.json"), show_bus(bus))
