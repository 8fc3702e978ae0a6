#!/usr/bin/env python3
"""Draws the game's icon (packaging/coachline.svg) as PNG files at the sizes phones and software
centres ask for, with nothing but the standard library.

    python3 scripts/make_icons.py SVG OUT_FOLDER SPEC [SPEC ...]

Each SPEC is NAME:SIZE[:maskable], for example coachline-192.png:192 or
coachline-maskable-512.png:512:maskable. A maskable icon keeps the picture inside the middle 80 %,
the part every launcher's mask leaves visible, and carries the shapes that reach the tile's edge
(the sky, the road) on to the edge of the square, so that no mask shows a border.

The icon is drawn with filled rectangles (rounded by rx/ry) and circles, which is all this reader
understands: any other element, transform or stroke is an error rather than a silently wrong
picture. Edges are anti-aliased by each pixel's coverage.
"""
import math
import struct
import sys
import xml.etree.ElementTree as ET
import zlib
from pathlib import Path

SVG_NS = "{http://www.w3.org/2000/svg}"
# Launchers cut maskable icons to a shape inside this share of the square.
MASKABLE_SAFE_SHARE = 0.8
ALLOWED_ATTRIBUTES = {
    "rect": {"x", "y", "width", "height", "rx", "ry", "fill"},
    "circle": {"cx", "cy", "r", "fill"},
}


class IconError(Exception):
    pass


def parse_colour(text, where):
    text = (text or "").strip()
    if len(text) == 7 and text.startswith("#"):
        try:
            return tuple(int(text[i : i + 2], 16) for i in (1, 3, 5))
        except ValueError:
            pass
    raise IconError(f"{where}: fill must be #rrggbb, not {text!r}")


def number(element, name, where, default=None):
    value = element.get(name)
    if value is None:
        if default is None:
            raise IconError(f"{where}: {name} is missing")
        return default
    try:
        return float(value)
    except ValueError:
        raise IconError(f"{where}: {name}={value!r} is not a plain number") from None


def read_shapes(svg_path):
    """Returns (view box width, height, [shapes]) where each shape is a dict of its geometry."""
    root = ET.parse(svg_path).getroot()
    if root.tag != SVG_NS + "svg":
        raise IconError(f"{svg_path}: not an SVG file")
    box = (root.get("viewBox") or "").split()
    if len(box) != 4 or float(box[0]) != 0 or float(box[1]) != 0:
        raise IconError(f"{svg_path}: needs a viewBox starting at 0 0")
    width, height = float(box[2]), float(box[3])
    shapes = []
    for index, element in enumerate(root):
        if not isinstance(element.tag, str):
            continue  # a comment
        kind = element.tag.removeprefix(SVG_NS)
        where = f"{svg_path}: element {index + 1} <{kind}>"
        if kind not in ALLOWED_ATTRIBUTES:
            raise IconError(f"{where}: only rect and circle are drawn")
        unknown = set(element.attrib) - ALLOWED_ATTRIBUTES[kind]
        if unknown:
            raise IconError(f"{where}: attributes {sorted(unknown)} are not drawn")
        shape = {"kind": kind, "colour": parse_colour(element.get("fill"), where)}
        if kind == "rect":
            shape["box"] = tuple(number(element, n, where) for n in ("x", "y", "width", "height"))
            rx = element.get("rx", element.get("ry"))
            radius = float(rx) if rx is not None else 0.0
            shape["radius"] = min(radius, shape["box"][2] / 2, shape["box"][3] / 2)
        else:
            shape["centre"] = (number(element, "cx", where), number(element, "cy", where))
            shape["radius"] = number(element, "r", where)
        shapes.append(shape)
    if not shapes:
        raise IconError(f"{svg_path}: nothing to draw")
    return width, height, shapes


def distance_outside(shape, x, y):
    """Signed distance (in pixels) from the shape's edge: negative inside."""
    if shape["kind"] == "circle":
        cx, cy = shape["centre"]
        return math.hypot(x - cx, y - cy) - shape["radius"]
    bx, by, bw, bh = shape["box"]
    r = shape["radius"]
    # A rounded box: the distance to a box shrunk by the radius, less the radius.
    qx = abs(x - (bx + bw / 2)) - (bw / 2 - r)
    qy = abs(y - (by + bh / 2)) - (bh / 2 - r)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def bounds(shape):
    if shape["kind"] == "circle":
        cx, cy = shape["centre"]
        r = shape["radius"]
        return cx - r, cy - r, cx + r, cy + r
    bx, by, bw, bh = shape["box"]
    return bx, by, bx + bw, by + bh


def to_pixels(shape, scale, offset):
    placed = dict(shape)
    placed["radius"] = shape["radius"] * scale
    if shape["kind"] == "circle":
        cx, cy = shape["centre"]
        placed["centre"] = (cx * scale + offset, cy * scale + offset)
    else:
        bx, by, bw, bh = shape["box"]
        placed["box"] = (bx * scale + offset, by * scale + offset, bw * scale, bh * scale)
    return placed


def bleed(shape, tile, size):
    """A rectangle that reaches an edge of the tile (the first shape) is carried on to the edge of
    the whole square, unrounded: the sky and the road of a maskable icon run off its sides."""
    if shape["kind"] != "rect":
        return shape
    left, top, right, bottom = bounds(shape)
    tile_left, tile_top, tile_right, tile_bottom = bounds(tile)
    near = 0.5  # pixels
    edges = [left, top, right, bottom]
    if abs(left - tile_left) < near:
        edges[0] = -1.0
    if abs(top - tile_top) < near:
        edges[1] = -1.0
    if abs(right - tile_right) < near:
        edges[2] = size + 1.0
    if abs(bottom - tile_bottom) < near:
        edges[3] = size + 1.0
    if edges == [left, top, right, bottom]:
        return shape
    return dict(shape, box=(edges[0], edges[1], edges[2] - edges[0], edges[3] - edges[1]), radius=0.0)


def render(svg_path, size, maskable):
    """Returns size*size RGBA pixels (bytearray, rows top to bottom)."""
    width, height, shapes = read_shapes(svg_path)
    if width != height:
        raise IconError(f"{svg_path}: the icon must be square, not {width:g} x {height:g}")
    scale = size / width
    offset = 0.0
    if maskable:
        scale *= MASKABLE_SAFE_SHARE
        offset = size * (1 - MASKABLE_SAFE_SHARE) / 2
    placed = [to_pixels(shape, scale, offset) for shape in shapes]
    if maskable:
        placed = [bleed(shape, placed[0], size) for shape in placed]
    pixels = bytearray(size * size * 4)
    for shape in placed:
        paint(pixels, size, shape)
    return pixels


def paint(pixels, size, shape):
    left, top, right, bottom = bounds(shape)
    x0 = max(0, int(math.floor(left)) - 1)
    y0 = max(0, int(math.floor(top)) - 1)
    x1 = min(size, int(math.ceil(right)) + 1)
    y1 = min(size, int(math.ceil(bottom)) + 1)
    red, green, blue = shape["colour"]
    for py in range(y0, y1):
        row = py * size * 4
        for px in range(x0, x1):
            # Coverage of the pixel from the distance of its centre to the edge.
            coverage = min(1.0, max(0.0, 0.5 - distance_outside(shape, px + 0.5, py + 0.5)))
            if coverage <= 0.0:
                continue
            i = row + px * 4
            alpha = pixels[i + 3] / 255
            out_alpha = coverage + alpha * (1 - coverage)
            for channel, value in enumerate((red, green, blue)):
                under = pixels[i + channel] * alpha * (1 - coverage)
                pixels[i + channel] = round((value * coverage + under) / out_alpha)
            pixels[i + 3] = round(out_alpha * 255)


def write_png(path, size, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    stride = size * 4
    raw = b"".join(b"\x00" + bytes(pixels[y * stride : (y + 1) * stride]) for y in range(size))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    # Written beside and renamed, so a build stopped half way leaves no broken icon.
    partial = path.with_name(path.name + ".partial")
    partial.write_bytes(data)
    partial.replace(path)


def parse_spec(spec):
    parts = spec.split(":")
    if len(parts) not in (2, 3) or (len(parts) == 3 and parts[2] != "maskable"):
        raise IconError(f"{spec!r}: expected NAME:SIZE or NAME:SIZE:maskable")
    try:
        size = int(parts[1])
    except ValueError:
        raise IconError(f"{spec!r}: the size is not a number") from None
    if not 16 <= size <= 1024:
        raise IconError(f"{spec!r}: the size must be 16 to 1024 pixels")
    return parts[0], size, len(parts) == 3


def main(argv):
    if len(argv) < 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    svg, out = Path(argv[1]), Path(argv[2])
    try:
        specs = [parse_spec(s) for s in argv[3:]]
        out.mkdir(parents=True, exist_ok=True)
        for name, size, maskable in specs:
            write_png(out / name, size, render(svg, size, maskable))
    except (IconError, ET.ParseError, OSError) as error:
        print(f"make_icons.py: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
