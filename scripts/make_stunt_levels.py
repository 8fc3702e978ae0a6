"""The stunt courses' pieces and the course builder the stunt levels are laid with.

A course is a chain of raised decks in the open sky over water: ramps that throw the bus over
gaps onto landing ramps, stunt zones before the ramps (slow motion and a wider camera), rows of
loose barrier blocks, nitro cans that refill the boost, square platforms where the course turns
and a finish gate on a wide platform. Everything under the decks is a fail zone. The level
scenes share the rest of a play scene (bus, cameras, HUD, level controller) with the city
levels, built by scripts/make_city_levels.py.

scripts/make_levels.py lays every course from its description with these pieces and writes the
files: run it after changing a course.
"""

import json
import math
import os

import make_city_levels as city
from make_city_levels import mesh, trigger, vec, write

DECK_Y = 30.0  # height of the course's decks above the water
DECK_THICKNESS = 1.2
GRAVITY = 9.81
BUS_Z = 8.0  # where the bus stands on the first deck
APRON_WIDTH, APRON_LENGTH = 22.0, 30.0
# The finish: the gate this far onto its platform, then the run-out, walled round.
FINISH_GATE_AT = 14.0
FINISH_RUNOUT = 170.0
FINISH_WALL_HEIGHT = 2.5
FINISH_WALL_THICKNESS = 1.5
FAIL_MARGIN = 200.0  # how far round the decks the fail zones reach
FAIL_DEPTH = 60.0  # the wider start of a narrow deck after a turn

# Looks.
DECK_COLOR = "#ffffff"
SIDE_COLOR = "#8d96a3"
RAMP_COLOR = "#ff8a1f"
LANDING_COLOR = "#2f9be0"
SKY = "#8cc8f2"


# ---- Pieces as prefabs ---------------------------------------------------------------------


def deck_prefab():
    # A unit deck, scaled by each instance: its top is the object's origin.
    return {
        "//": "A course deck: a slab whose top is at the object's origin, scaled (width, 1, length) by each instance.",
        "name": "StuntDeck",
        "components": [{"type": "BoxCollider", "size": [1, DECK_THICKNESS, 1], "center": [0, -DECK_THICKNESS / 2, 0]}],
        "children": [
            {"name": "Slab", "components": [mesh("box", (1, DECK_THICKNESS, 1), SIDE_COLOR, texture="concrete",
                                                center=(0, -DECK_THICKNESS / 2, 0))]},
        ],
    }


def ramp_prefab(name, color, comment):
    return {
        "//": comment,
        "name": name,
        "components": [{"type": "RampCollider", "size": [1, 1, 1], "center": [0, 0.5, 0]},
                       mesh("ramp", (1, 1, 1), color, texture="stripes", center=(0, 0.5, 0))],
    }


def barrier_prefab():
    return {
        "//": "A loose barrier block: a light body resting on the deck that the bus knocks flying.",
        "name": "BarrierBlock",
        "tag": "barrier",
        "components": [
            # Loose from the start: a block held kinematic would stop the bus dead for the one
            # physics step before the knock frees it.
            {"type": "Rigidbody", "mass": 30},
            {"type": "BoxCollider", "size": [1.5, 1.6, 0.8], "center": [0, 0.8, 0]},
            mesh("box", (1.5, 1.6, 0.8), "#ffffff", texture="stripes", center=(0, 0.8, 0)),
        ],
    }


def nitro_can_prefab():
    return {
        "//": "A nitro pickup: a can in a glow that turns slowly; driving through it refills the boost, once.",
        "name": "NitroCan",
        "tag": "nitro",
        "components": [
            trigger((4.0, 4.0, 4.0), (0, 0.5, 0)),
            mesh("cylinder", (0.9, 1.5, 0.9), "#d7262e", texture="metal", center=(0, 0.2, 0)),
            {"type": "RotationScript", "speed": 90, "RotateFactor": [0, 1, 0]},
        ],
        "children": [
            {"name": "FireMobile", "components": [
                mesh("sphere", (2.2, 2.6, 2.2), "#ff9a2e70", unlit=True, shadows=False, center=(0, 0.3, 0))]},
            {"name": "Cap", "position": [0, 1.0, 0], "components": [mesh("cylinder", (0.5, 0.15, 0.5), "#e9e9e9")]},
        ],
    }


def finish_gate_prefab(width=14.0):
    half = width / 2
    return {
        "//": "The finish gate: its zone ends the run as won.",
        "name": "FinishGate",
        "tag": "stuntfinalposition",
        "components": [trigger((width, 6, 3), (0, 3, 0))],
        "children": [
            {"name": "PostL", "position": vec(-half - 0.4, 0, 0),
             "components": [mesh("box", (0.8, 7, 0.8), "#20242b", center=(0, 3.5, 0))]},
            {"name": "PostR", "position": vec(half + 0.4, 0, 0),
             "components": [mesh("box", (0.8, 7, 0.8), "#20242b", center=(0, 3.5, 0))]},
            {"name": "Banner", "position": [0, 6.4, 0],
             "components": [mesh("box", (width + 1.6, 1.4, 0.3), "#ffffff", texture="finish", scale=(width / 2, 1))]},
            {"name": "Line", "position": [0, 0.03, 0],
             "components": [mesh("plane", (width, 1, 1.5), "#ffffff", texture="finish", scale=(width / 1.5, 1),
                                 shadows=False)]},
        ],
    }


def water_prefab():
    return {
        "//": "The sea under a course, far below the decks, with a bed that stops what falls in.",
        "name": "StuntWater",
        "components": [mesh("plane", (4000, 1, 4000), "#ffffff", texture="water", scale=(400, 400), shadows=False)],
        "children": [{"name": "Bed", "position": [0, -6, 0],
                      "components": [{"type": "BoxCollider", "size": [4000, 2, 4000], "center": [0, -1, 0]}]}],
    }


# ---- Course building -----------------------------------------------------------------------


class Course:
    """Lays pieces one after another from a cursor (position on the deck's centre line and a
    heading); keeps the route for the test driver and the nitro points it boosts towards."""

    def __init__(self, name):
        self.name = name
        self.x, self.z, self.yaw = 0.0, 0.0, 0.0
        self.y = DECK_Y
        self.objects = []
        self.points = []  # (x, z, speed)
        self.nitro = []  # route indices the driver boosts towards
        self.jump_points = []  # route indices taken at their own speed (ramps)
        self.after_turn = False
        self.counts = {}
        self.extent = [0.0, 0.0, 0.0, 0.0]  # min x, max x, min z, max z of the decks
        self.jumps = []  # (needed speed, ramp height, gap) for the record

    # Geometry in the course's own axes: along the heading, and to its right.
    def at(self, along, right=0.0):
        f = (math.sin(math.radians(self.yaw)), math.cos(math.radians(self.yaw)))
        rt = (f[1], -f[0])
        return (self.x + f[0] * along + rt[0] * right, self.z + f[1] * along + rt[1] * right)

    def advance(self, length):
        self.x, self.z = self.at(length)

    def next_name(self, kind):
        self.counts[kind] = self.counts.get(kind, 0) + 1
        return "%s%d" % (kind, self.counts[kind])

    def grow(self, x, z, reach):
        e = self.extent
        e[0], e[1] = min(e[0], x - reach), max(e[1], x + reach)
        e[2], e[3] = min(e[2], z - reach), max(e[3], z + reach)

    def point(self, along, speed, nitro=False, jump=False):
        x, z = self.at(along)
        self.points.append((x, z, speed))
        if nitro:
            self.nitro.append(len(self.points) - 1)
        if jump:
            self.jump_points.append(len(self.points) - 1)

    def slab(self, name, along_mid, length, width, y=None, road_y=0.02):
        x, z = self.at(along_mid)
        y = self.y if y is None else y
        self.grow(x, z, max(length, width) / 2)
        self.objects.append({"prefab": "StuntDeck", "name": name, "position": vec(x, y, z),
                             "rotation": vec(0, self.yaw, 0), "scale": vec(width, 1, length)})
        # A road surface on top, and pillars down to the sea.
        self.objects.append({"name": name + "Road", "position": vec(x, y + road_y, z), "rotation": vec(0, self.yaw, 0),
                             "components": [mesh("plane", (width, 1, length), DECK_COLOR, texture="road",
                                                 scale=(1, length / 10), shadows=False)]})
        for k in range(max(1, int(length // 40))):
            px, pz = self.at(along_mid - length / 2 + (k + 0.5) * length / max(1, int(length // 40)))
            self.objects.append({"name": "%sPillar%d" % (name, k + 1), "position": vec(px, (y - DECK_THICKNESS) / 2, pz),
                                 "components": [mesh("cylinder", (2.2, y - DECK_THICKNESS, 2.2), SIDE_COLOR,
                                                     texture="concrete", shadows=False)]})

    # Pieces.
    def deck(self, length, width=14.0, speed=12.0, barriers=(), cans=()):
        name = self.next_name("Deck")
        self.slab(name, length / 2, length, width)
        if self.after_turn and width < APRON_WIDTH:
            # A wider apron where a narrow deck leaves a turn, for the long buses' swing.
            self.slab(name + "Apron", APRON_LENGTH / 2, APRON_LENGTH, APRON_WIDTH, road_y=0.01)
        self.after_turn = False
        for offset in barriers:
            self.barrier_row(offset, width)
        for offset in cans:
            self.can(offset)
        self.point(length, speed)
        self.advance(length)

    def barrier_row(self, along, width):
        row = self.next_name("Barriers")
        count = max(3, int(width // 1.8))
        spacing = (width - 1.0) / count
        for k in range(count):
            bx, bz = self.at(along, -width / 2 + 0.5 + spacing * (k + 0.5))
            self.objects.append({"prefab": "BarrierBlock", "name": "%sBlock%d" % (row, k + 1),
                                 "position": vec(bx, self.y, bz), "rotation": vec(0, self.yaw, 0)})

    def can(self, along):
        cx, cz = self.at(along)
        self.objects.append({"prefab": "NitroCan", "name": self.next_name("NitroCan"),
                             "position": vec(cx, self.y + 1.2, cz)})

    def jump(self, ramp_length, ramp_height, gap, landing_length=16.0, landing_height=None, width=12.0,
             nitro=False, approach=30.0):
        """A ramp, the gap it clears and a landing ramp, with the stunt zone at the ramp's foot.
        The driver takes the ramp at the speed that lands the bus a third down the landing."""
        landing_height = ramp_height * 0.4 if landing_height is None else landing_height
        theta = math.atan2(ramp_height, ramp_length)
        target = gap + landing_length * 0.3
        drop = ramp_height - landing_height * (1 - 0.3)
        needed = math.sqrt(GRAVITY * target ** 2 / (2 * math.cos(theta) ** 2 * (drop + target * math.tan(theta))))
        # The bus's front axle leaves the lip well before its centre does: a little extra speed.
        speed = round(needed * 1.18 + 0.8, 1)
        self.jumps.append((speed, ramp_height, gap))

        # Approach deck, with the stunt zone just before the ramp.
        name = self.next_name("Jump")
        self.slab(name + "Approach", approach / 2, approach, width)
        self.point(0.0, speed, nitro, jump=True)
        zx, zz = self.at(approach - 3.0)
        self.objects.append({"name": name + "StuntZone", "tag": "stunt", "position": vec(zx, self.y, zz),
                             "rotation": vec(0, self.yaw, 0), "components": [trigger((width, 5, 4), (0, 2.5, 0))]})
        self.point(approach, speed, nitro, jump=True)
        self.advance(approach)

        # The ramp on a deck of its own.
        self.slab(name + "RampBase", ramp_length / 2, ramp_length, width)
        rx, rz = self.at(ramp_length / 2)
        self.objects.append({"prefab": "StuntRamp", "name": name + "Ramp", "position": vec(rx, self.y, rz),
                             "rotation": vec(0, self.yaw, 0), "scale": vec(width, ramp_height, ramp_length)})
        self.point(ramp_length, speed, nitro, jump=True)
        self.advance(ramp_length)

        # Over the gap onto the landing ramp, which slopes down to its deck.
        self.point(gap + landing_length * 0.5, speed)
        self.advance(gap)
        self.slab(name + "LandingBase", landing_length / 2, landing_length, width)
        lx, lz = self.at(landing_length / 2)
        self.objects.append({"prefab": "LandingRamp", "name": name + "Landing", "position": vec(lx, self.y, lz),
                             "rotation": vec(0, self.yaw + 180, 0), "scale": vec(width, landing_height, landing_length)})
        self.advance(landing_length)

    def turn(self, side, size=40.0, speed=5.5):
        """A square platform on which the course turns 90 degrees (side +1 right, -1 left)."""
        name = self.next_name("Turn")
        self.slab(name, size / 2, size, size)
        radius = size / 2
        # An arc from the middle of the entry edge to the middle of the exit edge.
        cx_along, cx_right = 0.0, side * radius
        steps = 6
        for k in range(1, steps + 1):
            phi = math.radians(90.0 * k / steps)
            along = cx_along + radius * math.sin(phi)
            right = cx_right - side * radius * math.cos(phi)
            self.point(along, speed)
        # Move the cursor to the middle of the exit edge, facing the new way.
        self.x, self.z = self.at(size / 2, side * size / 2)
        self.yaw = (self.yaw + 90 * side) % 360
        self.after_turn = True

    def finish(self, width=60.0, approach_speed=8.0):
        """The finish platform: the gate near its start, then a run-out long enough for a bus
        crossing the gate at full nitro to come to rest, walled on every side but the way in."""
        name = "FinishPlatform"
        length = FINISH_GATE_AT + FINISH_RUNOUT
        self.slab(name, length / 2, length, width)
        gx, gz = self.at(FINISH_GATE_AT)
        self.objects.append({"prefab": "FinishGate", "name": "FinishGate", "position": vec(gx, self.y, gz),
                             "rotation": vec(0, self.yaw, 0)})
        self.point(10.0, approach_speed)
        self.point(24.0, 5.0)
        self.point(30.0, 3.0)
        self.finish_walls(length, width)
        # Round the finish platform, just below its top: a bus that spins off it after the finish
        # is not failed (the finish switches this zone off).
        fx, fz = self.at(length / 2)
        self.objects.append({"name": "stuntfailshow", "tag": "stuntfail", "position": vec(fx, self.y - 6, fz),
                             "rotation": vec(0, self.yaw, 0),
                             "components": [trigger((width + 60, 6, length + 60), (0, 0, 0))]})
        across, along = (width + 60) / 2, (length + 60) / 2
        # The zone's half sizes in the world's x and z: the course turns in right angles.
        if round(self.yaw) % 180 == 0:
            self.finish_box = (fx, fz, across, along)
        else:
            self.finish_box = (fx, fz, along, across)
        self.advance(length)

    def finish_walls(self, length, width):
        """Crash walls on the platform's edges; the near edge keeps an opening for the deck."""
        h = FINISH_WALL_THICKNESS / 2
        opening = 24.0
        side = (width - opening) / 2
        walls = [("Far", length - h, 0.0, width, True),
                 ("Left", length / 2, -width / 2 + h, length, False),
                 ("Right", length / 2, width / 2 - h, length, False),
                 ("NearLeft", h, -(opening + side) / 2, side, True),
                 ("NearRight", h, (opening + side) / 2, side, True)]
        for label, along, right, span, across in walls:
            x, z = self.at(along, right)
            size = (span, FINISH_WALL_HEIGHT, FINISH_WALL_THICKNESS) if across else \
                (FINISH_WALL_THICKNESS, FINISH_WALL_HEIGHT, span)
            self.objects.append({"name": "FinishWall" + label, "position": vec(x, self.y, z),
                                 "rotation": vec(0, self.yaw, 0),
                                 "components": [{"type": "BoxCollider", "size": vec(*size),
                                                 "center": [0, FINISH_WALL_HEIGHT / 2, 0]},
                                                mesh("box", size, RAMP_COLOR, texture="concrete",
                                                     scale=(max(size[0], size[2]) / 4, 1),
                                                     center=(0, FINISH_WALL_HEIGHT / 2, 0))]})


def fail_zones(course):
    """The sea and the air under the course: everything from a little below the decks down.
    The finish platform's surroundings belong to "stuntfailshow" instead."""
    x0, x1, z0, z1 = course.extent
    margin = FAIL_MARGIN
    fx, fz, hx, hz = course.finish_box
    zones = []
    # Cover the course's box, cut round the finish's own zone: four boxes round it.
    X0, X1, Z0, Z1 = x0 - margin, x1 + margin, z0 - margin, z1 + margin
    top = DECK_Y - 9.0  # below stuntfailshow's reach, so the two never overlap
    depth = FAIL_DEPTH
    pieces = [
        (X0, fx - hx, Z0, Z1),
        (fx + hx, X1, Z0, Z1),
        (fx - hx, fx + hx, Z0, fz - hz),
        (fx - hx, fx + hx, fz + hz, Z1),
    ]
    for k, (a0, a1, b0, b1) in enumerate(pieces):
        if a1 - a0 < 1 or b1 - b0 < 1:
            continue
        zones.append({"name": "FailZone%d" % (k + 1), "tag": "stuntfail",
                      "position": vec((a0 + a1) / 2, top - depth / 2, (b0 + b1) / 2),
                      "components": [trigger((a1 - a0, depth, b1 - b0), (0, 0, 0))]})
    # A fall is seen from close by: the zone sits a few metres under the decks, with the real
    # drop below it, and the same under the finish surroundings.
    return zones


# Deck slabs a bus is never put down on: a ramp stands on them.
NOT_LANES = ("RampBase", "LandingBase")


def course_lanes(course):
    """A lane along the middle of every deck the bus drives on, in the course's direction."""
    lanes = []
    for obj in course.objects:
        if obj.get("prefab") != "StuntDeck" or obj["name"].endswith(NOT_LANES):
            continue
        x, y, z = obj["position"]
        yaw = math.radians(obj["rotation"][1])
        half = obj["scale"][2] / 2
        fx, fz = math.sin(yaw), math.cos(yaw)
        lanes.append(((x - fx * half, y, z - fz * half), (x + fx * half, y, z + fz * half)))
    return lanes


def course_bounds(course):
    """The course's WorldBounds: the fail zones catch a fall, so these only catch what passes
    them all (out beyond their reach, or under them)."""
    x0, x1, z0, z1 = course.extent
    margin = FAIL_MARGIN + 30.0
    floor = DECK_Y - 9.0 - FAIL_DEPTH - 5.0
    bounds = city.world_bounds((x0 - margin, x1 + margin, z0 - margin, z1 + margin), floor, course_lanes(course))
    bounds["components"][0]["laneReach"] = 40.0  # a square platform is as wide as it is long
    return bounds


# ---- The bus's stunt kit -------------------------------------------------------------------


def bus_shape(n, prefabs):
    """Length and view distance of bus n, from its prefab in `prefabs`."""
    with open(os.path.join(prefabs, "Bus%02d.json" % n)) as f:
        bus = json.load(f)
    length, distance = 12.0, 12.0
    for comp in bus.get("components", []):
        if comp["type"] == "BoxCollider":
            length = comp["size"][2]
        if comp["type"] == "VehicleViewConfig":
            distance = comp.get("viewDistance", distance)
    return length, distance


def afterburner(name, x, length):
    """A flame at the back of the bus: two glowing cones, tips pointing back, that flicker."""
    def cone(part, size, color, back):
        return {"name": part, "position": vec(0, 0, -back), "rotation": [-90, 0, 0],
                "components": [mesh("cone", size, color, unlit=True, shadows=False)]}
    return {"name": name, "active": False, "position": vec(x, 1.35, -length / 2 - 0.05),
            "components": [{"type": "AfterburnerFlicker"}],
            "children": [cone("Outer", (0.75, 2.8, 0.75), "#ff6a10c8", 1.4),
                         cone("Core", (0.4, 1.6, 0.4), "#fff4b0", 0.8)]}


def stunt_kit(n, prefabs, unlimited=False):
    """What bus n carries on a course (components, children); `unlimited` for the city mode,
    which only needs the nitro."""
    path = "Cars/Bus%02d" % n
    length, distance = bus_shape(n, prefabs)
    nitro = {"type": "VehicleNitro", "mode": 0, "value": 10, "maxVelocity": 50, "startLook": 60, "EndLook": 78,
             "nitrobar": "HUD/nitrobar/Fill", "Car1AfterBurner1": path + "/AfterBurner1",
             "Car1AfterBurner2": path + "/AfterBurner2"}
    children = [afterburner("AfterBurner1", -0.7, length), afterburner("AfterBurner2", 0.7, length)]
    if unlimited:
        return [nitro], children
    # The barrier knock-over comes before the finish's own barrier handling: the first to see a
    # barrier takes it, and the knock-over tips it back as well.
    components = [
        {"type": "BreakBarriersScript"},
        {"type": "StuntFinalPosition", "completeText": "HUD/completeText"},
        {"type": "StuntFailScript", "failedimage": "HUD/failedimage"},
        {"type": "RigidbodyPause", "car1com": path + "/com", "startingdistance": distance + 2,
         "enddistance": distance + 14},
        nitro,
    ]
    children.append({"name": "com", "position": [0, 1.0, 0]})
    return components, children


def failed_image():
    return {"name": "failedimage", "active": False, "components": [
        city.rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 120), (620, 120)),
        {"type": "Image", "color": "#c0262dd8", "cornerRadius": 30, "enabled": False, "raycastTarget": False}],
        "children": [{"name": "Label", "components": [
            city.rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)),
            {"type": "Text", "text": "YOU FELL!", "fontSize": 58, "color": "#ffffff", "alignment": 1, "bold": True}]}]}


def add_kit(cars_entry, prefabs, unlimited=False):
    for entry in cars_entry["children"]:
        n = int(entry["name"][3:])
        components, children = stunt_kit(n, prefabs, unlimited)
        entry["components"] = components
        entry["children"] = children


# ---- Scenes --------------------------------------------------------------------------------


def stunt_scene(name, course, level_time, objective, prefabs):
    """The play scene of a laid course; the buses' kits are sized from their prefabs in `prefabs`."""
    route = city.Route()
    for x, z, speed in course.points:
        route.go((x, 0, z), speed)
    # The start: the bus stands with its back at the start of the first deck.
    route.points.insert(0, ((0.0, 0, BUS_Z + 8), course.points[0][2]))
    scene = city.level_scene(name, route, level_time, True, objective)
    places = {"Main Camera": (0, DECK_Y + 5, BUS_Z - 14), "FollowCamera": (0, DECK_Y + 12, BUS_Z - 18),
              "BusMarker": (0, DECK_Y + 7.5, BUS_Z)}
    objects = []
    for obj in scene["objects"]:
        key = obj.get("name", obj.get("prefab"))
        if key == "City":
            continue  # the course replaces the city
        if key == "Sun":
            obj["components"][0].update({"fogStart": 220, "fogEnd": 900, "fogColor": SKY})
        if key == "Cars":
            for bus in obj["children"]:
                bus["position"] = vec(0, DECK_Y + 0.1, BUS_Z)
            add_kit(obj, prefabs)
        if key in places:
            obj["position"] = vec(*places[key])
            if key != "BusMarker":
                obj["components"][0]["backgroundColor"] = SKY
        if key == "Main Camera":
            obj["components"][0]["farClip"] = 1200
        if key == "Route":
            # The start point went in front of the course's own points.
            obj["components"].append({"type": "AutopilotStunt", "jumpPoints": [i + 1 for i in course.jump_points],
                                      "nitroPoints": [i + 1 for i in course.nitro]})
        if key == "WorldBounds":
            obj = course_bounds(course)
        if key == "Map":
            # The map shows the course as one road along the test driver's line, to the finish.
            line = [(0.0, DECK_Y, BUS_Z)] + [(p[0], DECK_Y, p[2]) for p, _ in route.points]
            obj = city.route_map([e for a, b in zip(line, line[1:]) for e in (a, b)])
            obj["components"][2]["turnArrows"] = []
        if key == "TurnArrows":
            continue
        if obj.get("prefab") == "HUD":
            obj["children"] = [failed_image()]
            # The nitro runs on what the bus collects: the bar starts empty.
            obj["overrides"]["nitrobar/Fill"] = {"Image": {"fillAmount": 0}}
            if any(o.get("prefab") == "NitroCan" for o in course.objects):
                obj["overrides"].pop("nitrobar", None)
        objects.append(obj)
    course_objects = [{"prefab": "StuntWater", "name": "Water", "position": [0, 0, 0]},
                      {"name": "Course", "children": course.objects + fail_zones(course)}]
    at = next(i for i, o in enumerate(objects) if o.get("name") == "Cars")
    objects[at:at] = course_objects
    scene["objects"] = objects
    return scene


# ---- Ramps for the city mode ---------------------------------------------------------------

# Free-standing ramps on the city's roads, clear of the bus stops: (x, z, heading, height, length).
CITY_RAMPS = [(0.0, 300.0, 0, 1.6, 10.0), (100.0, 400.0, 90, 1.8, 12.0), (200.0, 300.0, 0, 1.6, 10.0),
              (-40.0, 0.0, 270, 1.4, 9.0)]


def city_ramps():
    """Ramps for "CityStuntMode": the bus can fly off them into the open road. Each carries a
    stunt zone in front of it for the look, without slow motion (the city bus has no stunt kit)."""
    out = []
    for k, (x, z, heading, height, length) in enumerate(CITY_RAMPS):
        out.append({"prefab": "StuntRamp", "name": "CityRamp%d" % (k + 1), "position": vec(x, 0.0, z),
                    "rotation": vec(0, heading, 0), "scale": vec(8, height, length)})
    return {"name": "Ramps", "children": out}


def write_prefabs(prefabs):
    write(os.path.join(prefabs, "StuntDeck.json"), deck_prefab())
    write(os.path.join(prefabs, "StuntRamp.json"),
          ramp_prefab("StuntRamp", RAMP_COLOR, "A take-off ramp: a wedge rising along +z, scaled (width, height, length)."))
    write(os.path.join(prefabs, "LandingRamp.json"),
          ramp_prefab("LandingRamp", LANDING_COLOR,
                      "A landing ramp: the take-off wedge turned to face the jump, so the bus lands on its slope."))
    write(os.path.join(prefabs, "BarrierBlock.json"), barrier_prefab())
    write(os.path.join(prefabs, "NitroCan.json"), nitro_can_prefab())
    write(os.path.join(prefabs, "FinishGate.json"), finish_gate_prefab())
    write(os.path.join(prefabs, "StuntWater.json"), water_prefab())
