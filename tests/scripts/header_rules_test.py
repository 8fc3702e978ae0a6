#!/usr/bin/env python3
"""The include check's header rule on scratch trees: a `using namespace` in a header of a game
folder, platform/, tests/ or bench/ breaks it, with the file and line; one in a comment, a string
or a .cpp file does not, nor does a type alias.

    tests/scripts/header_rules_test.py SOURCE_DIR
"""
import os
import sys
import tempfile

SOURCE = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "scripts"))
import check_includes  # noqa: E402

# (file, text, the error the header rule gives or None)
CASES = [
    ("state/Game.h", "namespace game {\nusing namespace engine;\n}\n",
     "state/Game.h:2: a header may not say `using namespace`; qualify the names"),
    ("platform/core/Math.h", "namespace engine { using  namespace std::chrono; }\n",
     "platform/core/Math.h:1: a header may not say `using namespace`; qualify the names"),
    ("tests/Fixture.h", "#pragma once\n\nusing namespace testing;\n",
     "tests/Fixture.h:3: a header may not say `using namespace`; qualify the names"),
    ("bench/Scenes.hpp", "/* a\n   b */ using namespace engine::bench;\n",
     "bench/Scenes.hpp:2: a header may not say `using namespace`; qualify the names"),
    ("level/Stop.h", "// never `using namespace engine;` here\n/* using namespace x; */\n", None),
    ("level/Stop.h", 'inline const char* kHint = "using namespace engine;";\n', None),
    ("level/Stop.h", "namespace game {\nusing Vec3 = engine::Vec3;\n}\n", None),
    ("level/Stop.cpp", "#include \"level/Stop.h\"\n\nusing namespace engine;\n", None),
]


def header_errors_for(path, text):
    with tempfile.TemporaryDirectory() as root:
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full))
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
        return check_includes.header_errors(root)


def main():
    failures = []
    for path, text, expected in CASES:
        got = header_errors_for(path, text)
        want = [expected] if expected else []
        if got != want:
            failures.append(f"{path} {text!r}: expected {want}, got {got}")
    for failure in failures:
        print(failure)
    print(f"{len(CASES)} cases, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
