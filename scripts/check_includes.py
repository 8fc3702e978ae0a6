#!/usr/bin/env python3
"""Checks the include rules of the engine rooms and the game folders from their include lines.

- A room of platform/ includes only the rooms it may use (ALLOWED below; packages/<kit> counts
  as the room "packages").
- A game folder includes only the game folders below it that it may use (GAME_MAY_INCLUDE below,
  the "may include" column of the README's folder table, which must say the same).
- Only render, audio, input and app include SDL or GL headers; only physics and vehicle include
  Bullet's. The game folders include platform/ and each other, never SDL, GL or Bullet, and
  never the front ends in platform/app.
- No include cycle between rooms.
- No import circle among the Python scripts in scripts/ (check_imports.py).
- tests/platform/ holds one folder per room and nothing else.
- No header says `using namespace`: a header qualifies names (`engine::Vec3`), so a file that
  includes it gets no names it did not ask for. A .cpp file may use one.

Usage: check_includes.py [SOURCE_ROOT]; prints each broken rule and exits 1 when there is one.
"""

import os
import re
import sys

import check_imports

ALLOWED = {
    "core": set(),
    "save": {"core"},
    "physics": {"core"},
    "vehicle": {"core", "physics", "save"},
    "ui": {"core"},
    "render": {"core", "ui"},
    "audio": {"core"},
    "input": {"core"},
    "packages": {"core", "save", "physics", "vehicle", "ui", "render", "audio", "input", "packages"},
    "app": {"core", "save", "physics", "vehicle", "ui", "render", "audio", "input", "packages"},
}
MAY_USE_SDL_OR_GL = {"render", "audio", "input", "app"}
MAY_USE_BULLET = {"physics", "vehicle"}
# The game folders from the bottom up and the game folders each may include (besides itself and
# platform/): every arrow points down, so the folders depend one way.
GAME_MAY_INCLUDE = {
    "state": set(),
    "effects": {"state"},
    "ads": {"state"},
    "menus": {"state", "ads"},
    "controls": {"state", "menus"},
    "level": {"state", "effects", "ads", "menus", "controls"},
    "city": {"state", "effects", "ads", "menus", "controls", "level"},
    "stunt": {"state", "effects", "ads", "menus", "controls", "level"},
    "autopilot": {"state", "effects", "ads", "menus", "controls", "level", "city", "stunt"},
}
GAME_FOLDERS = list(GAME_MAY_INCLUDE)
GAME_MAY_USE = ALLOWED["app"] - {"app"}
README_ROW = re.compile(r"^\|\s*`(\w+)/`\s*\|[^|]*\|([^|]*)\|\s*$")

# Folders besides the game folders and platform/ whose headers keep to the same rules.
OTHER_HEADER_FOLDERS = ["platform", "tests", "bench", "fuzz"]
USING_NAMESPACE = re.compile(r"\busing\s+namespace\b")
COMMENT_OR_STRING = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"', re.S)
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include\s*([<"])([^>"]+)[>"]', re.M)
SDL_OR_GL = re.compile(r"^(SDL2?/|SDL[_.]|epoxy/|GL/|GLES\d?/|EGL/|KHR/)")
BULLET = re.compile(r"^(bullet/|btBullet|BulletCollision/|BulletDynamics/|LinearMath/|BulletSoftBody/)")


def sources(root, folder):
    base = os.path.join(root, folder)
    for directory, _, files in os.walk(base):
        for name in files:
            if name.endswith((".h", ".hpp", ".cpp", ".cc")):
                yield os.path.join(directory, name)


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    for match in INCLUDE.finditer(text):
        line = text.count("\n", 0, match.start()) + 1
        yield line, match.group(2)


def using_namespace_lines(path):
    """The lines of a file that open a namespace into the including scope (comments and strings
    do not count)."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    code = COMMENT_OR_STRING.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)
    for match in USING_NAMESPACE.finditer(code):
        yield text.count("\n", 0, match.start()) + 1


def header_errors(root):
    errors = []
    for folder in GAME_FOLDERS + OTHER_HEADER_FOLDERS:
        for path in sources(root, folder):
            if path.endswith((".h", ".hpp")):
                for line in using_namespace_lines(path):
                    where = f"{os.path.relpath(path, root)}:{line}"
                    errors.append(f"{where}: a header may not say `using namespace`; qualify the names")
    return errors


def folder_of_header(header):
    first = header.split("/")[0]
    return first if "/" in header and first in GAME_MAY_INCLUDE else None


def room_of_header(header):
    parts = header.split("/")
    if len(parts) >= 3 and parts[0] == "platform":
        return parts[1]
    if len(parts) >= 2 and parts[0] == "platform":
        return "platform"  # a header left at the top of platform/
    return None


def check(root):
    errors = []
    graph = {room: set() for room in ALLOWED}

    def rel(path):
        return os.path.relpath(path, root)

    platform = os.path.join(root, "platform")
    for entry in sorted(os.listdir(platform)):
        full = os.path.join(platform, entry)
        if os.path.isfile(full) and entry.endswith((".h", ".cpp")):
            errors.append(f"platform/{entry}: source file outside the rooms")
        elif os.path.isdir(full) and entry not in ALLOWED:
            errors.append(f"platform/{entry}: not a room ({', '.join(sorted(ALLOWED))})")

    for room in ALLOWED:
        for path in sources(root, os.path.join("platform", room)):
            for line, header in includes(path):
                where = f"{rel(path)}:{line}"
                target = room_of_header(header)
                if target is not None:
                    if target != room:
                        graph[room].add(target)
                        if target not in ALLOWED[room]:
                            errors.append(f"{where}: room {room} may not include {header}")
                elif SDL_OR_GL.match(header) and room not in MAY_USE_SDL_OR_GL:
                    errors.append(f"{where}: only render, audio, input and app may include {header}")
                elif BULLET.match(header) and room not in MAY_USE_BULLET:
                    errors.append(f"{where}: only physics and vehicle may include {header}")

    for folder in GAME_FOLDERS:
        for path in sources(root, folder):
            for line, header in includes(path):
                where = f"{rel(path)}:{line}"
                target = room_of_header(header)
                if target is not None and target not in GAME_MAY_USE:
                    errors.append(f"{where}: game code may not include {header}")
                elif SDL_OR_GL.match(header) or BULLET.match(header):
                    errors.append(f"{where}: game code includes platform/ only, not {header}")
                else:
                    used = folder_of_header(header)
                    if used not in (None, folder) and used not in GAME_MAY_INCLUDE[folder]:
                        errors.append(f"{where}: {folder}/ may not include {header} ({folder}/ lies below {used}/)")

    errors += game_table_errors()
    errors += readme_table_errors(root)

    errors += cycles(graph)
    errors += header_errors(root)

    tests = os.path.join(root, "tests", "platform")
    if os.path.isdir(tests):
        for entry in sorted(os.listdir(tests)):
            if os.path.isfile(os.path.join(tests, entry)):
                errors.append(f"tests/platform/{entry}: tests belong in the folder of their room")
            elif entry not in ALLOWED:
                errors.append(f"tests/platform/{entry}: no room of that name")
    return errors


def game_table_errors():
    """The table itself must be an order: each folder uses only folders listed before it."""
    errors = []
    seen = set()
    for folder, used in GAME_MAY_INCLUDE.items():
        for other in sorted(used - seen):
            errors.append(f"check_includes.py: {folder} may include {other}, which is not below it")
        seen.add(folder)
    return errors


def readme_table_errors(root):
    """The README's folder table says what GAME_MAY_INCLUDE says."""
    path = os.path.join(root, "README.md")
    if not os.path.isfile(path):
        return []
    said = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            match = README_ROW.match(line)
            if match and match.group(1) in GAME_MAY_INCLUDE:
                said[match.group(1)] = set(re.findall(r"`(\w+)/`", match.group(2)))
    errors = []
    for folder, used in GAME_MAY_INCLUDE.items():
        if folder not in said:
            errors.append(f"README.md: the folder table has no row with a may-include column for {folder}/")
        elif said[folder] != used:
            errors.append(f"README.md: {folder}/ may include {', '.join(sorted(said[folder])) or 'no game folder'}"
                          f" by the folder table, {', '.join(sorted(used)) or 'no game folder'} by check_includes.py")
    return errors


def cycles(graph):
    found = []
    state = {}

    def visit(room, path):
        state[room] = "open"
        for target in sorted(graph.get(room, ())):
            if target == room:
                continue
            if state.get(target) == "open":
                loop = path[path.index(target):] + [target]
                found.append("include cycle between rooms: " + " -> ".join(loop))
            elif target not in state:
                visit(target, path + [target])
        state[room] = "done"

    for room in sorted(graph):
        if room not in state:
            visit(room, [room])
    return found


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    errors = check(root) + check_imports.check(root)
    for error in errors:
        print(error)
    if errors:
        print(f"{len(errors)} include rule(s) broken")
        return 1
    print("include rules hold")
    return 0


if __name__ == "__main__":
    sys.exit(main())
