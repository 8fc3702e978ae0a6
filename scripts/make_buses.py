#!/usr/bin/env python3
"""Gives the 16 bus prefabs (assets/prefabs/Bus01.json .. Bus16.json) their finishing parts:
wing mirrors on arms, glass in the doors (children of the doors, so they slide with them),
wheel arches, indicators beside the headlights, reversing lamps, wipers on the windscreen and
number plates. Everything is sized from the bus's own hull, windscreen, lamps and wheels, so
the sixteen shapes keep their look. What code, tests and the other generators rely on - the
colliders, the wheels and their places, "body", "HeadlightL/R", "BackLightFlare", "Door1".. -
is left as it is; the script only replaces the parts it made itself (their names start with
"Trim"), so running it again gives the same files.

Run it before scripts/make_city_levels.py (which also writes the buses' halting zones) and
scripts/make_stunt_levels.py, which read the prefabs.

Few distinct meshes and colours, shared by all buses, so the renderer can instance them.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
PREFABS = os.path.join(ROOT, "prefabs")
BUS_COUNT = 16

MIRROR = "#1b1d21"
GLASS = "#9cc3d8b0"
ARCH = "#1c1c1c"
INDICATOR = "#ff9a1a"
REVERSE = "#f4f4f4"
PLATE = "#f2f0e6"
PLATE_REAR = "#f2c81a"
PREFIX = "Trim"


def r3(v):
    return [round(x, 3) for x in v]


def box(name, position, size, color, unlit=False, rotation=None):
    part = {"name": PREFIX + name, "position": r3(position),
            "components": [{"type": "MeshRenderer", "mesh": "box", "size": r3(size), "material": {"mainColor": color}}]}
    if unlit:
        part["components"][0]["material"]["unlit"] = True
    if rotation:
        part["rotation"] = r3(rotation)
    return part


def child(obj, name):
    return next((c for c in obj.get("children", []) if c.get("name") == name), None)


def mesh_of(part):
    return next((c for c in part.get("components", []) if c["type"] == "MeshRenderer"), None)


def frame_of(bus):
    """Half width, front and rear z, top of the windscreen and the hull's base, in the bus frame."""
    body = child(bus, "body")
    hull = child(body, "Hull")
    size, centre = mesh_of(hull)["size"], hull["position"]
    half, front, rear = size[0] / 2, centre[2] + size[2] / 2, centre[2] - size[2] / 2
    screen = child(body, "Windscreen")
    screen_top = screen["position"][1] + mesh_of(screen)["size"][1] / 2 if screen else centre[1] + size[1] / 2 - 0.3
    screen_bottom = screen["position"][1] - mesh_of(screen)["size"][1] / 2 if screen else 1.2
    screen_z = screen["position"][2] if screen else front
    return body, half, front, rear, screen_top, screen_bottom, screen_z


def mirrors(half, front, screen_top):
    parts = []
    for side, name in ((-1, "L"), (1, "R")):
        x = side * (half + 0.22)
        parts.append(box("MirrorArm" + name, (side * (half + 0.1), screen_top - 0.15, front - 0.12), (0.22, 0.05, 0.05),
                         MIRROR))
        parts.append(box("Mirror" + name, (x, screen_top - 0.55, front - 0.05), (0.08, 0.55, 0.24), MIRROR))
    return parts


def front_and_rear(body, half, front, rear, screen_bottom, screen_z):
    parts = []
    lamp = child(body, "HeadlightL")
    y, lamp_x = (lamp["position"][1], abs(lamp["position"][0])) if lamp else (0.95, half - 0.3)
    for side, name in ((-1, "L"), (1, "R")):
        parts.append(box("Indicator" + name, (side * min(lamp_x + 0.3, half - 0.06), y, front + 0.03),
                         (0.12, 0.14, 0.04), INDICATOR, unlit=True))
        parts.append(box("Reverse" + name, (side * max(lamp_x - 0.3, 0.3), 1.0, rear - 0.03), (0.16, 0.12, 0.04),
                         REVERSE))
        parts.append(box("Wiper" + name, (side * 0.45, screen_bottom + 0.12, screen_z + 0.05), (0.9, 0.035, 0.03),
                         MIRROR, rotation=(0, 0, side * -12)))
    parts.append(box("PlateFront", (0, 0.42, front + 0.09), (0.52, 0.12, 0.02), PLATE))
    parts.append(box("PlateRear", (0, 0.9, rear - 0.04), (0.52, 0.12, 0.02), PLATE_REAR))
    return parts


def wheel_arches(bus, half):
    parts = []
    for wheel in bus.get("children", []):
        if not wheel.get("name", "").startswith("Wheel"):
            continue
        comp = next((c for c in wheel.get("components", []) if c["type"] == "VehicleWheel"), None)
        if comp is None:
            continue
        x, y, z = wheel["position"]
        radius = comp.get("radius", 0.5)
        side = -1 if x < 0 else 1
        suffix = wheel["name"][len("Wheel"):]
        parts.append(box("Arch" + suffix, (side * (half + 0.015), y + radius + 0.06, z), (0.05, 0.14, radius * 2 + 0.5),
                         ARCH))
    return parts


def door_glass(body):
    for door in body.get("children", []):
        if not door.get("name", "").startswith("Door"):
            continue
        door["children"] = [c for c in door.get("children", []) if not c.get("name", "").startswith(PREFIX)]
        size = mesh_of(door)["size"]
        side = -1 if door["position"][0] < 0 else 1
        height = size[1] * 0.5
        for i, z in enumerate((-size[2] / 4, size[2] / 4)):
            door["children"].append(box("Glass%d" % (i + 1), (side * 0.012, size[1] * 0.14, z),
                                        (0.03, height, size[2] / 2 - 0.1), GLASS))


def finish(bus):
    body, half, front, rear, screen_top, screen_bottom, screen_z = frame_of(bus)
    body["children"] = [c for c in body["children"] if not c.get("name", "").startswith(PREFIX)]
    door_glass(body)
    body["children"] += mirrors(half, front, screen_top)
    body["children"] += front_and_rear(body, half, front, rear, screen_bottom, screen_z)
    body["children"] += wheel_arches(bus, half)
    return bus


def write(path, data):
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    for n in range(1, BUS_COUNT + 1):
        path = os.path.join(PREFABS, "Bus%02d.json" % n)
        with open(path) as f:
            bus = json.load(f)
        write(path, finish(bus))


if __name__ == "__main__":
    main()
