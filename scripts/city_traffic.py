"""The city's traffic: the traffic car prefabs, the loops they drive and the objects a level adds.

Cars drive the right-hand lanes of the city in closed loops, round and round: one loop clockwise
round each inner block (the lanes beside the block) and one anticlockwise round both blocks
together (the lanes on the far side of the same roads). So every road between two junctions
carries traffic both ways, no two loops share a lane and no loop crosses another at a junction.

Each car carries its path mover, its zone (a trigger volume in front of it that stops it for the
bus, TrafficStop, and for the car ahead, TrafficSpacing), its wheels (wheelrotation) and its
walking guide under "parking pathParent". The solid colliders of all cars are switched on a
second after the level starts (EnableTrafficColliders). Every bus carries a halting zone round its
sides and back ("TrafficHalt", carsstop) that holds a car whose body comes that close.

make_city_levels.py imports this module: `write_prefabs` writes the prefabs, `traffic_objects`
gives a level's scene objects.
"""

import json
import math
import os

from scene_json import mesh, r, vec  # noqa: F401

CAR_SPEED = 8.0  # m/s along the loop
CAR_ACCELERATION = 2.5  # m/s² pulling away
CORNER_RADIUS = 6.0  # of the lane's curve round a junction corner
CORNER_STEPS = 6
ZONE_LENGTH = 6.0  # how far in front of its nose a car sees the bus or the car ahead
ZONE_HEIGHT = 1.6
CAR_SPACING = 110.0  # metres of loop between two cars as they start
HALT_MARGIN = 1.0  # the bus's halting zone: this far out from its sides
HALT_BEHIND = 1.5  # and this far behind its back


# ---- Car prefabs -----------------------------------------------------------------------------

# Body kinds: length, width and height of the solid box, wheel size, axle distance from the ends (m).
KINDS = {
    "Saloon": {"length": 4.6, "width": 1.8, "height": 1.45, "wheel": 0.66, "axle": 0.85},
    "Hatchback": {"length": 3.9, "width": 1.75, "height": 1.5, "wheel": 0.62, "axle": 0.7},
    "Van": {"length": 5.0, "width": 2.0, "height": 2.25, "wheel": 0.72, "axle": 0.85},
    "Taxi": {"length": 4.6, "width": 1.8, "height": 1.45, "wheel": 0.66, "axle": 0.85},
}

COLOURS = {
    "Saloon": ["#c0392b", "#2c3e50", "#ecf0f1", "#2980b9", "#7f8c8d", "#1e8449"],
    "Hatchback": ["#e67e22", "#8e44ad", "#16a085", "#f4d03f", "#a93226"],
    "Van": ["#f4f6f7", "#95a5a6", "#34495e", "#2e86c1"],
    "Taxi": ["#ffc61a"],
}

GLASS = "#1f2b36"      # tinted side and rear glass
SCREEN = "#35505f"     # the windscreen, the sky in it
TRIM = "#232427"       # bumpers, grilles, mirrors, door seams
WELL = "#0c0c0c"       # the dark of the wheel arches
TYRE = "#1a1a1a"
RIM = "#b9bec5"
HUB = "#6d7178"
HEAD = "#fff6c8"
TAIL = "#c21414"
PLATE = "#f2f0e6"

# The glasshouse of each kind: its length as a share of the car's, its centre's z from the
# car's middle (a hatchback's runs almost to the tail, a saloon's leaves a boot behind it), and
# the height of the lower body's top. The van is laid out by its own function.
CABINS = {
    "Saloon": {"share": 0.48, "z": -0.15, "waist": 0.92},
    "Taxi": {"share": 0.48, "z": -0.15, "waist": 0.92},
    "Police": {"share": 0.48, "z": -0.15, "waist": 0.98},
    "Hatchback": {"share": 0.6, "z": None, "waist": 0.95},
}


def part(name, position, size, color, kind="box", unlit=False, rotation=None, shadows=True, texture=None,
         scale=None):
    obj = {"name": name, "position": vec(*position),
           "components": [mesh(kind, size, color, unlit=unlit, shadows=shadows, texture=texture, scale=scale)]}
    if rotation:
        obj["rotation"] = vec(*rotation)
    return obj


def body_parts(kind, dims, colour=None):
    """The look of a car of `kind`, nose towards +z, from a handful of shared meshes (a rounded
    lower body and glasshouse, glass, lamps, bumpers, mirrors and wheel arches). The parts in the
    body colour are "Shell" and "Cabin" (and the van's "Cargo"), the ones a colour override
    changes; "HeadlightL"/"HeadlightR" are lit at night."""
    length, width = dims["length"], dims["width"]
    half = length / 2
    side = width / 2 - 0.05  # the body's flank: the tyres stand a little proud of it
    colour = colour or COLOURS.get(kind, ["#c0392b"])[0]
    if kind == "Van":
        parts = van_body(dims, colour, side)
    else:
        parts = car_body(kind, dims, colour, side)
    waist = parts[0]["position"][1] + parts[0]["components"][0]["size"][1] / 2
    for s, x in (("L", -1), ("R", 1)):
        parts.append(part("Headlight" + s, (x * (width / 2 - 0.3), 0.74, half + 0.01), (0.36, 0.16, 0.04),
                          HEAD, unlit=True, shadows=False))
        parts.append(part("Taillight" + s, (x * (width / 2 - 0.25), 0.78, -half - 0.01), (0.3, 0.14, 0.04),
                          TAIL, unlit=True, shadows=False))
        parts.append(part("Mirror" + s, (x * (side + 0.1), waist + 0.08, mirror_z(kind, dims)), (0.14, 0.12, 0.2),
                          TRIM))
    parts.append(part("Grille", (0, 0.6, half + 0.005), (width - 1.0, 0.14, 0.04), TRIM, shadows=False))
    parts.append(part("BumperFront", (0, 0.42, half + 0.02), (width - 0.04, 0.18, 0.2), TRIM, kind="roundedbox"))
    parts.append(part("BumperBack", (0, 0.42, -half - 0.02), (width - 0.04, 0.18, 0.2), TRIM, kind="roundedbox"))
    parts.append(part("PlateFront", (0, 0.44, half + 0.125), (0.46, 0.1, 0.02), PLATE, shadows=False))
    parts.append(part("PlateBack", (0, 0.62, -half - 0.02), (0.46, 0.1, 0.02), PLATE, shadows=False))
    track = width / 2 - 0.12
    base = half - dims["axle"]
    for name, x, z in (("FL", -1, base), ("FR", 1, base), ("RL", -1, -base), ("RR", 1, -base)):
        # The dark arch over the tyre, on the flank.
        parts.append(part("Arch" + name, (x * (side + 0.006), dims["wheel"] + 0.03, z),
                          (0.012, 0.08, dims["wheel"] + 0.3), WELL, shadows=False))
    return parts


def mirror_z(kind, dims):
    half = dims["length"] / 2
    if kind == "Van":
        return half - 0.95
    cabin = CABINS[kind]
    return cabin_z(kind, dims) + cabin["share"] * dims["length"] / 2 - 0.25


def cabin_z(kind, dims):
    cabin = CABINS[kind]
    length = dims["length"] * cabin["share"]
    if cabin["z"] is not None:
        return cabin["z"]
    return -(dims["length"] / 2 - length / 2 - 0.12)


def car_body(kind, dims, colour, side):
    length, width, height = dims["length"], dims["width"], dims["height"]
    cabin = CABINS[kind]
    waist, bottom = cabin["waist"], 0.3
    cabin_length = length * cabin["share"]
    z = cabin_z(kind, dims)
    roof = height - 0.03
    glass_y0, glass_y1 = waist + 0.03, roof - 0.1
    parts = [
        part("Shell", (0, (bottom + waist) / 2, 0), (2 * side, waist - bottom, length), colour, kind="hull"),
        part("Cabin", (0, (waist - 0.06 + roof) / 2, z), (2 * side - 0.22, roof - waist + 0.06, cabin_length),
             colour, kind="roundedbox"),
        # One band of glass round the glasshouse: the windscreen, the side windows and the rear screen.
        part("Glass", (0, (glass_y0 + glass_y1) / 2, z), (2 * side - 0.2, glass_y1 - glass_y0, cabin_length + 0.04),
             GLASS, kind="roundedbox"),
        # The pillar between the front and rear side windows.
        part("PillarB", (0, (glass_y0 + glass_y1) / 2, z + (0.12 if kind != "Hatchback" else 0.25)),
             (2 * side - 0.18, glass_y1 - glass_y0 + 0.02, 0.1), TRIM, shadows=False),
    ]
    if kind == "Taxi":
        parts.append(part("Sign", (0, roof + 0.1, z), (0.62, 0.18, 0.28), "#fff4c2", kind="roundedbox",
                          unlit=True))
        # Two rows of light and dark squares along both flanks.
        parts.append(part("Checks", (0, waist - 0.16, 0.05), (2 * side + 0.012, 0.14, length * 0.62), "#f4f4f4",
                          texture="checker", scale=(length * 0.62 / 0.56, 0.25), shadows=False))
    if kind == "Police":
        parts.append(part("Stripe", (0, waist - 0.24, 0), (2 * side + 0.012, 0.22, length - 0.5), "#1f4fbf",
                          shadows=False))
        parts.append(part("StripeTop", (0, waist - 0.1, 0), (2 * side + 0.012, 0.05, length - 0.5), "#e8c22e",
                          shadows=False))
        parts.append(part("Bonnet", (0, waist + 0.005, length / 2 - 0.7), (1.0, 0.01, 0.9), "#1f4fbf",
                          shadows=False))
    return parts


def van_body(dims, colour, side):
    """A tall box van: a low nose, the cab with its big windscreen, the taller cargo box behind
    and a sliding door on the kerb side (+x)."""
    length, height = dims["length"], dims["height"]
    half = length / 2
    waist, bottom = 1.05, 0.32
    cab_z0, cab_z1 = half - 1.9, half - 0.55
    cargo_z0, cargo_z1 = -half + 0.02, cab_z0 + 0.35
    parts = [
        part("Shell", (0, (bottom + waist) / 2, 0), (2 * side, waist - bottom, length), colour, kind="hull"),
        part("Cargo", (0, (waist - 0.05 + height) / 2, (cargo_z0 + cargo_z1) / 2),
             (2 * side, height - waist + 0.05, cargo_z1 - cargo_z0), colour, kind="hull"),
        part("Cabin", (0, (waist - 0.08 + height - 0.15) / 2, (cab_z0 + cab_z1) / 2),
             (2 * side - 0.06, height - 0.15 - waist + 0.08, cab_z1 - cab_z0), colour, kind="roundedbox"),
        part("Glass", (0, waist + 0.42, (cab_z0 + cab_z1) / 2 + 0.12),
             (2 * side - 0.04, 0.6, cab_z1 - cab_z0 - 0.45), GLASS, kind="roundedbox"),
        part("Windscreen", (0, waist + 0.44, cab_z1 - 0.08), (2 * side - 0.36, 0.58, 0.06), SCREEN,
             rotation=(-28, 0, 0), shadows=False),
    ]
    # The sliding door: its seams and the rail it runs on.
    door_z0, door_z1 = cargo_z1 - 1.35, cargo_z1 - 0.08
    for name, z in (("DoorSeamFront", door_z1), ("DoorSeamBack", door_z0)):
        parts.append(part(name, (side + 0.006, (0.4 + height - 0.12) / 2, z), (0.012, height - 0.52, 0.03), TRIM,
                          shadows=False))
    parts.append(part("DoorRail", (side + 0.008, height - 0.35, (door_z0 - 0.6 + door_z1) / 2),
                      (0.016, 0.04, door_z1 - door_z0 + 0.6), TRIM, shadows=False))
    parts.append(part("DoorHandle", (side + 0.012, waist + 0.05, door_z1 - 0.15), (0.02, 0.05, 0.16), TRIM,
                      shadows=False))
    # The back doors, split down the middle, with two small windows.
    parts.append(part("BackDoorSeam", (0, (0.4 + height) / 2, -half - 0.006), (0.03, height - 0.5, 0.012), TRIM,
                      shadows=False))
    for s, x in (("L", -1), ("R", 1)):
        parts.append(part("BackWindow" + s, (x * 0.45, height - 0.55, -half - 0.008), (0.62, 0.42, 0.012), GLASS,
                          shadows=False))
    return parts


def wheel(name, x, z, size):
    # The wheel object spins about its own x axis; the tyre and rim lie along it, the hub's bar
    # shows the turn.
    out = 1 if x > 0 else -1
    return {"name": name, "position": vec(x, size / 2, z), "children": [
        part("Tyre", (0, 0, 0), (size, 0.24, size), TYRE, kind="tyre", rotation=(0, 0, 90)),
        part("Rim", (out * 0.02, 0, 0), (size * 0.62, 0.21, size * 0.62), RIM, kind="cylinder", rotation=(0, 0, 90)),
        part("Hub", (out * 0.125, 0, 0), (0.03, size * 0.5, 0.1), HUB, shadows=False),
    ]}


def walking_guide(width):
    # From the car's kerb side (+x) out across the pavement: where the driver walks.
    return {"name": "parking pathParent", "children": [{
        "name": "Guide", "active": False,
        "components": [{"type": "Arrow", "quad": "parking pathParent/Guide/Quad", "scrollSpeed": -0.5}],
        "children": [{"name": "Quad", "position": vec(width / 2 + 3.2, 0.16, 0), "rotation": [90, 90, 0],
                      "components": [mesh("quad", (1.2, 5.0, 1), "#ffffff", texture="arrow", scale=(1, 1.5),
                                          unlit=True, shadows=False)]}],
    }]}


def car_prefab(kind):
    dims = KINDS[kind]
    length, width, height = dims["length"], dims["width"], dims["height"]
    track = width / 2 - 0.12
    base = length / 2 - dims["axle"]
    return {
        "//": "A traffic car (%s): drives its loop, stops for the bus in its zone and for the car ahead." % kind.lower(),
        "name": "Traffic" + kind,
        "tag": "trafficstop",
        "components": [
            # The body: off until the level has settled (EnableTrafficColliders).
            {"type": "BoxCollider", "enabled": False, "size": vec(width, height - 0.3, length),
             "center": vec(0, 0.3 + (height - 0.3) / 2, 0)},
            # The zone in front of the nose.
            {"type": "BoxCollider", "isTrigger": True, "size": vec(width, ZONE_HEIGHT, ZONE_LENGTH),
             "center": vec(0, 0.4 + ZONE_HEIGHT / 2, length / 2 + ZONE_LENGTH / 2)},
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False, "mass": 1400 if kind != "Van" else 2200},
            {"type": "PathFollower", "speed": CAR_SPEED, "acceleration": CAR_ACCELERATION, "loop": True},
            {"type": "TrafficStop", "parkingpath": "parking pathParent/Guide", "car": "."},
            {"type": "wheelrotation", "wheelFR": "WheelFR", "wheelFL": "WheelFL", "wheelRR": "WheelRR",
             "wheelRL": "WheelRL"},
            {"type": "TrafficSpacing"},
        ],
        "children": [
            {"name": "body", "children": body_parts(kind, dims)},
            wheel("WheelFL", -track, base, dims["wheel"]),
            wheel("WheelFR", track, base, dims["wheel"]),
            wheel("WheelRL", -track, -base, dims["wheel"]),
            wheel("WheelRR", track, -base, dims["wheel"]),
            walking_guide(width),
        ],
    }


def halt_prefab():
    return {
        "//": "A bus's traffic-halting zone round its sides and back: a traffic car whose body comes this close waits.",
        "name": "TrafficHalt",
        "components": [{"type": "BoxCollider", "isTrigger": True, "size": [1, 1, 1]}, {"type": "carsstop"}],
    }


def halt_child(bus_size):
    """The halting zone child of a bus whose solid box is `bus_size` (width, height, length)."""
    width, _, length = bus_size
    front = length / 2 - 1.0  # short of the nose: a car crossing in front is the bus's to wait for
    back = -length / 2 - HALT_BEHIND
    return {"prefab": "TrafficHalt", "name": "TrafficHalt", "position": vec(0, 1.4, (front + back) / 2),
            "scale": vec(width + 2 * HALT_MARGIN, 1.8, front - back)}


def write_prefabs(prefabs_dir, write):
    for kind in KINDS:
        write(os.path.join(prefabs_dir, "Traffic%s.json" % kind), car_prefab(kind))
    write(os.path.join(prefabs_dir, "TrafficHalt.json"), halt_prefab())
    add_halt_to_buses(prefabs_dir, write)


def add_halt_to_buses(prefabs_dir, write):
    """Gives every bus prefab its halting zone (replacing an older one), sized to the bus."""
    for n in range(1, 17):
        path = os.path.join(prefabs_dir, "Bus%02d.json" % n)
        if not os.path.exists(path):
            continue
        with open(path) as f:
            bus = json.load(f)
        solid = next(c for c in bus["components"] if c["type"] == "BoxCollider" and not c.get("isTrigger"))
        children = [c for c in bus.get("children", []) if c.get("name") != "TrafficHalt"]
        children.append(halt_child(solid["size"]))
        bus["children"] = children
        write(path, bus)


# ---- Loops -----------------------------------------------------------------------------------


class Roads:
    """The road network as the city generator lays it out: centre lines of the north-south roads
    (by x) and of the east-west roads (by z), and the lane's offset from the centre line."""

    def __init__(self, ns, ew, lane):
        self.ns = sorted(ns)
        self.ew = sorted(ew)
        self.lane = lane


def rounded(corners, radius, steps):
    """The closed path through the corners of a rectangle, each corner rounded to `radius`."""
    points = []
    n = len(corners)
    for i in range(n):
        prev, c, nxt = corners[i - 1], corners[i], corners[(i + 1) % n]
        d_in = unit(c[0] - prev[0], c[1] - prev[1])
        d_out = unit(nxt[0] - c[0], nxt[1] - c[1])
        cx = c[0] - d_in[0] * radius + d_out[0] * radius
        cz = c[1] - d_in[1] * radius + d_out[1] * radius
        for k in range(steps + 1):
            phi = math.radians(90.0 * k / steps)
            points.append((cx - d_out[0] * radius * math.cos(phi) + d_in[0] * radius * math.sin(phi),
                           cz - d_out[1] * radius * math.cos(phi) + d_in[1] * radius * math.sin(phi)))
    return points


def unit(x, z):
    length = math.hypot(x, z)
    return (x / length, z / length)


def loops(roads, blocks=None):
    """The traffic loops as closed point lists: clockwise round each block (the lanes beside
    it) and anticlockwise round all of them together (the lanes on the other side of the same
    roads). The blocks are the stretches between neighbouring east-west roads, counted from the
    south; `blocks` (indices, neighbours only) picks some, all of them by default."""
    lane = roads.lane
    x0, x1 = roads.ns[0], roads.ns[-1]
    spans = list(zip(roads.ew, roads.ew[1:]))
    if blocks is not None:
        spans = [spans[i] for i in sorted(blocks)]
    out = []
    for z0, z1 in spans:
        # Clockwise: north up the west side, east along the north side, and so on.
        out.append(rounded([(x0 + lane, z0 + lane), (x0 + lane, z1 - lane), (x1 - lane, z1 - lane),
                            (x1 - lane, z0 + lane)], CORNER_RADIUS, CORNER_STEPS))
    z0, z1 = spans[0][0], spans[-1][1]
    out.append(rounded([(x0 - lane, z0 - lane), (x1 + lane, z0 - lane), (x1 + lane, z1 + lane),
                        (x0 - lane, z1 + lane)], CORNER_RADIUS, CORNER_STEPS))
    return out


def places_on(loop, spacing, offset):
    """Starting places along a closed loop every `spacing` metres from `offset`: (x, z, yaw,
    index of the next point)."""
    n = len(loop)
    lengths = [math.dist(loop[i], loop[(i + 1) % n]) for i in range(n)]
    total = sum(lengths)
    count = max(1, int(total // spacing))
    places = []
    for j in range(count):
        s = (offset + j * total / count) % total
        i = 0
        while s > lengths[i]:
            s -= lengths[i]
            i += 1
        a, b = loop[i], loop[(i + 1) % n]
        t = s / lengths[i] if lengths[i] > 0 else 0
        x, z = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
        yaw = math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))
        places.append((x, z, yaw, (i + 1) % n))
    return places


# ---- A level's traffic -------------------------------------------------------------------------


STOP_BUTTON = "StopCarButton"


def stop_car_canvas():
    """The stop-car button, shown while the bus stands in a car's zone; bound to the first car."""
    return {
        "name": "TrafficCanvas",
        "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": -1, "followsHudScale": True},
                       {"type": "RectTransform"}],
        "children": [{
            "name": STOP_BUTTON, "active": False,
            "components": [
                {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                 "anchoredPosition": [0, 344], "sizeDelta": [280, 96]},
                {"type": "Image", "color": "#d9342b", "cornerRadius": 30},
                {"type": "Button", "onClick": {"target": "Traffic/Car01", "op": "TrafficStop.StopCarClicked"}},
            ],
            "children": [{"name": "Label", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                 "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
                {"type": "Text", "text": "STOP CAR", "fontSize": 32, "color": "#ffffff", "alignment": 1,
                 "bold": True}]}],
        }],
    }


def traffic_objects(roads, keep_clear=(), stop_button=False, blocks=None, spacing=CAR_SPACING, seed=0):
    """The scene objects of a level's traffic: "Traffic" (the cars, "Car01" onwards, on every
    loop), "TrafficColliders" (switches their bodies on after a second) and, with
    `stop_button`, the stop-car button's canvas (for a level whose driver can get out).

    keep_clear: (x, z, radius) circles no car starts in (where the bus starts, for one).
    blocks: the blocks whose loops have traffic (see `loops`), all by default.
    """
    cars = []
    kinds = list(KINDS)
    for loop_index, loop in enumerate(loops(roads, blocks)):
        for x, z, yaw, nxt in places_on(loop, spacing, offset=17.0 * loop_index + seed):
            if any(math.hypot(x - cx, z - cz) < cr for cx, cz, cr in keep_clear):
                continue
            n = len(cars)
            kind = kinds[n % len(kinds)]
            colours = COLOURS[kind]
            colour = colours[(n // len(kinds)) % len(colours)]
            path = loop[nxt:] + loop[:nxt]
            name = "Car%02d" % (n + 1)
            override = {"": {"PathFollower": {"points": [vec(px, 0, pz) for px, pz in path]}},
                        "body/Shell": {"MeshRenderer": {"material": {"mainColor": colour}}},
                        "body/Cabin": {"MeshRenderer": {"material": {"mainColor": colour}}}}
            if kind == "Van":
                override["body/Cargo"] = {"MeshRenderer": {"material": {"mainColor": colour}}}
            if stop_button:
                override[""]["TrafficStop"] = {"stopcarButton": "#" + STOP_BUTTON,
                                               "stopcarbuttonimage": "#" + STOP_BUTTON}
            cars.append({"prefab": "Traffic" + kind, "name": name, "position": vec(x, 0, z),
                         "rotation": vec(0, yaw, 0), "overrides": override})
    objects = [
        {"name": "Traffic", "children": cars},
        {"name": "TrafficColliders", "components": [{
            "type": "EnableTrafficColliders", "trafficCars": ["Traffic/" + c["name"] for c in cars]}]},
    ]
    if stop_button:
        objects.append(stop_car_canvas())
    return objects
