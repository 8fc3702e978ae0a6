"""The small JSON builders every level script shares: rounded vectors, a mesh renderer, writing
a file."""

import json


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
