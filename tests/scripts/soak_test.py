#!/usr/bin/env python3
"""The soak's judgement on stand-in games: a clean game passes; a sanitizer's report fails the
soak whatever the exit code (a sanitizer ends the game with 1, as a failed command does), and
the failure shows the game's error output; a sanitizer build gets its quarantine capped.

    tests/scripts/soak_test.py SOURCE_DIR
"""
import os
import stat
import subprocess
import sys
import tempfile

SOURCE = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))

# A stand-in for the game: answers every automation line with ok, and after `after` lines
# writes `report` to its error output and ends with `code` (or runs on when `code` is None).
GAME = r'''#!/usr/bin/env python3
# __MARK__
import os, sys
after, report, code = __AFTER__, __REPORT__, __CODE__
with open(os.environ["SOAK_TEST_ENV"], "a") as f:
    f.write(os.environ.get("ASAN_OPTIONS", "") + "\n")
sys.stderr.write("the game's own line before the fault\n")
for n, line in enumerate(sys.stdin, 1):
    if n == after and report:
        sys.stderr.write(report + "\n")
        sys.stderr.flush()
        if code is not None:
            sys.exit(code)
    sys.stdout.write('{"ok": true, "frames": 1}\n')
    sys.stdout.flush()
'''

CASES = [
    # name, report, exit code, sanitizer build, soak passes, words the soak must print
    ("clean game", "", None, False, True, []),
    ("AddressSanitizer, exit code 1", "==41==ERROR: AddressSanitizer: heap-use-after-free on address 0x6020",
     1, True, False, ["sanitizer", "heap-use-after-free", "the game's own line before the fault"]),
    ("UndefinedBehaviorSanitizer, game runs on",
     "platform/packages/adscreen/AdScreen.cpp:235:31: runtime error: 1e+30 is outside the range of "
     "representable values of type 'int'", None, True, False, ["sanitizer", "runtime error"]),
    ("LeakSanitizer at exit 0", "==7==ERROR: LeakSanitizer: detected memory leaks", 0, True, False,
     ["LeakSanitizer"]),
]


def run_case(tmp, name, report, code, sanitized, passes, words):
    game = os.path.join(tmp, "game-" + str(abs(hash(name))))
    env_log = game + ".env"
    text = (GAME.replace("__MARK__", "built with __asan_init" if sanitized else "a plain build")
            .replace("__AFTER__", "30").replace("__REPORT__", repr(report)).replace("__CODE__", repr(code)))
    with open(game, "w") as f:
        f.write(text)
    os.chmod(game, os.stat(game).st_mode | stat.S_IXUSR)
    env = dict(os.environ, SOAK_BINARY=game, SOAK_TEST_ENV=env_log)
    env.pop("ASAN_OPTIONS", None)
    done = subprocess.run(["bash", os.path.join(SOURCE, "scripts", "soak.sh"), "0.05", "7"], cwd=SOURCE, env=env,
                          capture_output=True, text=True, timeout=300)
    out = done.stdout + done.stderr
    problems = []
    if (done.returncode == 0) != passes:
        problems.append(f"soak exit code {done.returncode}, expected it to {'pass' if passes else 'fail'}")
    for word in words:
        if word not in out:
            problems.append(f"the soak's output lacks '{word}'")
    if sanitized:
        with open(env_log) as f:
            options = f.read()
        if "quarantine_size_mb=16" not in options:
            problems.append("a sanitizer build ran without its quarantine capped: " + repr(options))
    return problems, out


def main():
    failed = False
    with tempfile.TemporaryDirectory(prefix="coachline-soak-test-") as tmp:
        for case in CASES:
            problems, out = run_case(tmp, *case)
            print(("FAIL " if problems else "ok   ") + case[0])
            for p in problems:
                print("     " + p)
            if problems:
                print("     soak said:\n       " + "\n       ".join(out.strip().splitlines()[-8:]))
                failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
