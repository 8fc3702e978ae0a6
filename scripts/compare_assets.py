#!/usr/bin/env python3
"""Compares two assets folders by content: every JSON file parsed, so a difference in layout or
key order is none. Prints each file whose content differs, with the first place it differs, and
the files only one folder has; exits 1 when any differs.

    python3 scripts/compare_assets.py OLD NEW [--ignore-comments]

`--ignore-comments` leaves out the "//" notes (which say which script wrote a file).
"""

import argparse
import json
import os
import sys


def files(root):
    out = set()
    for folder, _, names in os.walk(root):
        for name in names:
            out.add(os.path.relpath(os.path.join(folder, name), root))
    return out


def strip_comments(value):
    if isinstance(value, dict):
        return {k: strip_comments(v) for k, v in value.items() if k != "//"}
    if isinstance(value, list):
        return [strip_comments(v) for v in value]
    return value


def first_difference(a, b, where=""):
    if type(a) is not type(b):
        return where or "/"
    if isinstance(a, dict):
        for key in sorted(set(a) | set(b)):
            if key not in a or key not in b:
                return "%s/%s" % (where, key)
            found = first_difference(a[key], b[key], "%s/%s" % (where, key))
            if found:
                return found
        return None
    if isinstance(a, list):
        if len(a) != len(b):
            return "%s (length %d, %d)" % (where, len(a), len(b))
        for i, (x, y) in enumerate(zip(a, b)):
            found = first_difference(x, y, "%s[%d]" % (where, i))
            if found:
                return found
        return None
    return None if a == b else where


def load(path, ignore_comments):
    if not path.endswith(".json"):
        with open(path, "rb") as f:
            return f.read()
    with open(path) as f:
        data = json.load(f)
    return strip_comments(data) if ignore_comments else data


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("old")
    parser.add_argument("new")
    parser.add_argument("--ignore-comments", action="store_true")
    args = parser.parse_args()
    old, new = files(args.old), files(args.new)
    problems = ["only in %s: %s" % (args.old, f) for f in sorted(old - new)]
    problems += ["only in %s: %s" % (args.new, f) for f in sorted(new - old)]
    for f in sorted(old & new):
        a = load(os.path.join(args.old, f), args.ignore_comments)
        b = load(os.path.join(args.new, f), args.ignore_comments)
        if a != b:
            where = first_difference(a, b) if f.endswith(".json") else "bytes"
            problems.append("differs: %s at %s" % (f, where))
    for line in problems:
        print(line)
    print("%d files compared, %d differ" % (len(old & new), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
