#!/usr/bin/env python3
"""Fails when the committed scenes, prefabs, build list or levels manifest differ from what the
level scripts write (the menus' pages included): runs scripts/make_levels.py into
a copy of assets/ and compares every file.

    python3 scripts/check_generated.py
"""

import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", "assets"))


def tree(root):
    files = set()
    for folder, _, names in os.walk(root):
        for name in names:
            files.add(os.path.relpath(os.path.join(folder, name), root))
    return files


def main():
    with tempfile.TemporaryDirectory() as tmp:
        copy = os.path.join(tmp, "assets")
        shutil.copytree(ASSETS, copy)
        done = subprocess.run([sys.executable, os.path.join(HERE, "make_levels.py"), "--out", copy])
        if done.returncode != 0:
            print("the level scripts failed")
            return 1
        before, after = tree(ASSETS), tree(copy)
        problems = ["written but not committed: " + f for f in sorted(after - before)]
        problems += ["differs from what the scripts write: " + f for f in sorted(before & after)
                     if not filecmp.cmp(os.path.join(ASSETS, f), os.path.join(copy, f), shallow=False)]
    for line in problems:
        print(line)
    if problems:
        print("run python3 scripts/make_levels.py and commit the files it writes")
        return 1
    print("every generated file is up to date")
    return 0


if __name__ == "__main__":
    sys.exit(main())
