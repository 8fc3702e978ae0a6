#!/usr/bin/env python3
"""Compares screenshots pixel by pixel, with a tolerance.

    scripts/compare_shots.py BEFORE AFTER [--tolerance N] [--allowed FRACTION] [--region X,Y,W,H]...

BEFORE and AFTER are PNG or binary PPM files (what BM_SceneShots writes), or folders whose pictures
of the same names are compared. A pixel
differs when any of its channels differs by more than N (default 8 of 255); a picture passes when
at most FRACTION of its pixels differ (default 0.002). With --region only those rectangles count
(pixels, origin top left; repeat it for several), and --ignore leaves rectangles out. Prints one
line per picture (differing share, largest channel difference, its bounding box) and exits 1 when
any fails. Reads 8-bit RGB and RGBA PNGs (what the game's screenshots are) with no library beyond
Python's own.
"""
import argparse
import pathlib
import struct
import sys
import zlib


def read_ppm(path, data):
    """(width, height, channels, rows) of a binary 8-bit PPM (P6)."""
    fields, pos = [], 2
    while len(fields) < 3:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(int(data[pos:end]))
        pos = end
    width, height, top = fields
    if top != 255:
        raise ValueError(f"{path}: only 8-bit PPMs are read")
    pos += 1
    stride = width * 3
    return width, height, 3, [data[pos + y * stride:pos + (y + 1) * stride] for y in range(height)]


def read_picture(path):
    """(width, height, channels, rows) of an 8-bit, non-interlaced RGB or RGBA PNG, or a PPM."""
    data = pathlib.Path(path).read_bytes()
    if data[:2] == b"P6":
        return read_ppm(path, data)
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, chunks, header = 8, [], None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        elif kind == b"IEND":
            break
    if header is None:
        raise ValueError(f"{path}: no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        raise ValueError(f"{path}: only 8-bit RGB/RGBA, non-interlaced PNGs are read")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + predictor) & 0xFF
        rows.append(line)
        previous = line
    return width, height, channels, rows


def rectangle(text):
    x, y, w, h = (int(v) for v in text.split(","))
    return x, y, w, h


def inside(x, y, rects):
    return any(rx <= x < rx + rw and ry <= y < ry + rh for rx, ry, rw, rh in rects)


def compare(before, after, tolerance, regions, ignored):
    """(differing pixels, counted pixels, largest difference, bounding box) of two pictures."""
    wa, ha, ca, rows_a = read_picture(before)
    wb, hb, cb, rows_b = read_picture(after)
    if (wa, ha) != (wb, hb):
        raise ValueError(f"{after}: {wb}x{hb}, but {before} is {wa}x{ha}")
    differing = counted = largest = 0
    box = None
    for y in range(ha):
        ra, rb = rows_a[y], rows_b[y]
        for x in range(wa):
            if (regions and not inside(x, y, regions)) or inside(x, y, ignored):
                continue
            counted += 1
            worst = max(abs(ra[x * ca + k] - rb[x * cb + k]) for k in range(3))
            largest = max(largest, worst)
            if worst > tolerance:
                differing += 1
                box = (x, y, x, y) if box is None else (min(box[0], x), min(box[1], y), max(box[2], x), max(box[3], y))
    return differing, counted, largest, box


def pairs(before, after):
    before, after = pathlib.Path(before), pathlib.Path(after)
    if before.is_dir():
        names = sorted(p.name for p in before.iterdir() if p.suffix in (".png", ".ppm"))
        return [(before / n, after / n) for n in names]
    return [(before, after)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--tolerance", type=int, default=8)
    parser.add_argument("--allowed", type=float, default=0.002)
    parser.add_argument("--region", type=rectangle, action="append", default=[])
    parser.add_argument("--ignore", type=rectangle, action="append", default=[])
    options = parser.parse_args()
    failed = False
    found = pairs(options.before, options.after)
    if not found:
        print(f"no pictures in {options.before}")
        return 1
    for a, b in found:
        if not b.exists():
            print(f"FAIL {b.name}: missing in {options.after}")
            failed = True
            continue
        differing, counted, largest, box = compare(a, b, options.tolerance, options.region, options.ignore)
        share = differing / max(1, counted)
        ok = share <= options.allowed
        failed = failed or not ok
        where = "" if box is None else f", within x {box[0]}..{box[2]}, y {box[1]}..{box[3]}"
        print(f"{'ok  ' if ok else 'FAIL'} {b.name}: {differing} of {counted} pixels differ by more than "
              f"{options.tolerance} ({share:.4%}), largest difference {largest}{where}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
