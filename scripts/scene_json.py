"""The small JSON builders every level script shares: rounded vectors, a mesh renderer, writing
a file in the compact, stable form every generated file has."""

import json

LINE = 110  # widest line an object or array is kept on whole


def dumps(data):
    """JSON with sorted keys in which every object or array that fits on one line stays on one,
    and a larger one has one entry a line, indented by one space a level: a change to one value
    shows as a change to one line."""
    return _dump(data, 0) + "\n"


def _dump(value, depth):
    flat = json.dumps(value, sort_keys=True, ensure_ascii=False)
    if not isinstance(value, (dict, list)) or len(flat) + depth <= LINE or not value:
        return flat
    pad = " " * (depth + 1)
    if isinstance(value, dict):
        items = ["%s%s: %s" % (pad, json.dumps(k, ensure_ascii=False), _dump(value[k], depth + 1))
                 for k in sorted(value)]
        return "{\n" + ",\n".join(items) + "\n" + " " * depth + "}"
    items = [pad + _dump(v, depth + 1) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * depth + "]"


def write(path, data):
    with open(path, "w") as f:
        f.write(dumps(data))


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
