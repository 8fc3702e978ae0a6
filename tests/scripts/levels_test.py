#!/usr/bin/env python3
"""The level pipeline end to end, each on a scratch copy of scripts/ and assets/:
- one new entry in the level table plus the regeneration gives a Level46 that the level list
  shows on its last page, that Level45's Next opens and that the test driver wins;
- a missing or damaged levels manifest is logged and the game keeps its 45 levels;
- the up-to-date check fails on a change to any generator, the menus' included;
- the scripts' import check finds an import circle.

    levels_test.py GAME   (GAME: the built game binary)
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
GAME = None

NEW_LEVEL = '    46: route([("ns0", 140, "N"), ("ns0", 310, "N")], limit=240),\n'


def scratch_copy(tmp):
    for folder in ("scripts", "assets"):
        shutil.copytree(os.path.join(ROOT, folder), os.path.join(tmp, folder),
                        ignore=shutil.ignore_patterns("__pycache__"))


def edit(path, old, new):
    with open(path) as f:
        text = f.read()
    if old not in text:
        raise AssertionError("%s has no %r" % (path, old))
    with open(path, "w") as f:
        f.write(text.replace(old, new, 1))


def add_level_46(tmp):
    """Appends one entry to the table's levels (before the brace that closes them)."""
    path = os.path.join(tmp, "scripts", "level_table.py")
    with open(path) as f:
        text = f.read()
    start = text.index("LEVELS = {")
    end = text.index("\n}\n", start) + 1
    with open(path, "w") as f:
        f.write(text[:end] + NEW_LEVEL + text[end:])


def play(tmp, lines):
    """Runs the script headless on the scratch assets; the replies, one per command."""
    script = os.path.join(tmp, "script.txt")
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    done = subprocess.run([GAME, "--headless", "--assets", os.path.join(tmp, "assets"), "--script", script,
                           "--seed", "1", "--prefs", os.path.join(tmp, "prefs.json")],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=1200)
    replies = [json.loads(line) for line in done.stdout.splitlines() if line.startswith("{")]
    return replies, done.stderr


def win(scene):
    """Commands that play `scene` from its objective dialog to its won dialog."""
    return ["until-scene %s 20" % scene, "tap HUD/ObjectiveDialog/Panel/OkButton", "autopilot on",
            "until HUD/GameCompleteDialog active 900"]


class NewLevelTest(unittest.TestCase):
    def test_one_table_entry_makes_a_level_the_list_shows_level_45_leads_to_and_the_driver_wins(self):
        with tempfile.TemporaryDirectory() as tmp:
            scratch_copy(tmp)
            add_level_46(tmp)
            subprocess.run([sys.executable, os.path.join(tmp, "scripts", "make_levels.py")], check=True)
            with open(os.path.join(tmp, "assets", "data", "levels.json")) as f:
                manifest = json.load(f)["levels"]
            self.assertIn("Level46", [level["scene"] for level in manifest])
            replies, log = play(tmp, [
                "pref int SelectedMode 2", "pref int totalLevels 46", "load LevelSelection", "frames 2",
                "get Canvas/Pages/PageText", "get #Level46", "get #Lock46", "get Canvas/Pages/NextPage",
                "pref int CurrentLevel 45", "load Level45"] + win("Level45") + [
                "tap op:GameCompleteScript.NextButtonClicked"] + win("Level46") + [
                "pref get totalLevels", "tap op:GameCompleteScript.NextButtonClicked", "frames 2", "state"])
            failed = [r for r in replies if not r["ok"]]
            self.assertEqual(failed, [], log[-3000:])
            page_text, tile, lock, next_page = replies[4:8]
            self.assertEqual(page_text["text"], "5 / 5")
            self.assertTrue(tile["activeInHierarchy"])
            self.assertFalse(lock["activeInHierarchy"])
            self.assertFalse(next_page["activeInHierarchy"])
            totals = [r for r in replies if r["cmd"] == "pref" and "value" in r]
            self.assertEqual(totals[-1]["value"], 47)
            self.assertEqual(replies[-1]["scene"], "MainMenu")


class DamagedManifestTest(unittest.TestCase):
    def test_a_missing_or_damaged_manifest_is_logged_and_the_game_keeps_its_45_levels(self):
        cases = [("missing", None), ("not json", "{levels"), ("a gap", '{"levels": [{"level": 1}, {"level": 3}]}')]
        for what, text in cases:
            with self.subTest(manifest=what), tempfile.TemporaryDirectory() as tmp:
                scratch_copy(tmp)
                manifest = os.path.join(tmp, "assets", "data", "levels.json")
                os.remove(manifest)
                if text is not None:
                    with open(manifest, "w") as f:
                        f.write(text)
                replies, log = play(tmp, [
                    "pref int SelectedMode 2", "pref int totalLevels 45", "load LevelSelection", "frames 2",
                    "get Canvas/Pages/PageText", "log", "pref int CurrentLevel 45", "load Level45"] + win("Level45") + [
                    "tap op:GameCompleteScript.NextButtonClicked", "frames 2", "state"])
                self.assertEqual([r for r in replies if not r["ok"]], [], log[-3000:])
                self.assertEqual(replies[4]["text"], "5 / 5")
                errors = [line["text"] for line in replies[5]["lines"] if line["level"] == "error"]
                self.assertTrue(any("levels manifest: " + manifest in e for e in errors), errors)
                self.assertEqual(replies[-1]["scene"], "MainMenu")


class UpToDateCheckTest(unittest.TestCase):
    def test_a_change_to_any_generator_is_reported(self):
        cases = [
            ("make_menu_screens.py", '"MUSIC VOLUME"', '"MUSIC LOUDNESS"', "prefabs/SettingsPanel.json"),
            ("level_table.py", '"then reach the last stop in time."', '"then reach the stop in time."',
             "scenes/Level1.json"),
        ]
        for script, old, new, reported in cases:
            with self.subTest(script=script, changed=new), tempfile.TemporaryDirectory() as tmp:
                scratch_copy(tmp)
                edit(os.path.join(tmp, "scripts", script), old, new)
                done = subprocess.run([sys.executable, os.path.join(tmp, "scripts", "check_generated.py")],
                                      stdout=subprocess.PIPE, text=True)
                self.assertEqual(done.returncode, 1, done.stdout)
                self.assertIn("differs from what the scripts write: " + reported, done.stdout)


class ImportCheckTest(unittest.TestCase):
    def test_an_import_circle_is_found_at_any_depth(self):
        sys.path.insert(0, os.path.join(ROOT, "scripts"))
        import check_imports
        cases = [
            ({"a": "import b\n", "b": "def f():\n    import a\n"}, ["a -> b -> a"]),
            ({"a": "from b import x\n", "b": "import c\n", "c": "import a\n"}, ["a -> b -> c -> a"]),
            ({"a": "import b\nimport json\n", "b": "import os\n"}, []),
        ]
        for modules, circles in cases:
            with self.subTest(modules=modules), tempfile.TemporaryDirectory() as tmp:
                os.mkdir(os.path.join(tmp, "scripts"))
                for name, code in modules.items():
                    with open(os.path.join(tmp, "scripts", name + ".py"), "w") as f:
                        f.write(code)
                found = check_imports.check(tmp)
                self.assertEqual(found, ["import circle among the scripts: " + c for c in circles])
        self.assertEqual(check_imports.check(ROOT), [])


if __name__ == "__main__":
    GAME = os.path.abspath(sys.argv.pop(1)) if len(sys.argv) > 1 else os.path.join(ROOT, "build", "coachline")
    unittest.main()
