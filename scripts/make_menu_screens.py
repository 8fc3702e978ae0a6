"""The settings screen (prefab SettingsPanel, scene Settings) and the level list (scene
LevelSelection: pages of ten levels with their lock markers and page arrows).

scripts/make_levels.py writes them with the levels: edit this script, not the JSON, and run it."""
import json
import os

import scene_json

# The settings in the order of `Setting` (state/GameSettings.h): object name and label.
SETTINGS = [
    ("MusicVolume", "MUSIC VOLUME"),
    ("EffectsVolume", "EFFECTS VOLUME"),
    ("Shadows", "SHADOWS"),
    ("DrawDistance", "DRAW DISTANCE"),
    ("RenderScale", "RENDER SCALE"),
    ("Fullscreen", "FULLSCREEN"),
    ("SteerSensitivity", "STICK SENSITIVITY"),
    ("StickDeadZone", "STICK DEAD ZONE"),
    ("CameraDistance", "CAMERA DISTANCE"),
    ("FieldOfView", "FIELD OF VIEW"),
    ("PauseOnFocusLoss", "PAUSE IN BACKGROUND"),
    ("SpeedUnits", "SPEED UNITS"),
]
# The settings for every player, after those in `Setting`'s order: on their own page, in place
# of the keys (the PLAYER OPTIONS button switches).
PLAYER_SETTINGS = [
    ("Ghost", "GHOST OF BEST RUN"),
    ("HudScale", "TEXT AND HUD SIZE"),
    ("HighContrast", "HIGH CONTRAST"),
    ("NoCameraShake", "NO CAMERA SHAKE"),
    ("NoSlowMotionZoom", "NO SLOW-MOTION ZOOM"),
    ("LatchPedals", "TAP TO HOLD PEDALS"),
    ("Subtitles", "SUBTITLES"),
]
# The key rows in the order of SettingsScript's rows.
KEY_ROWS = [
    ("Accelerate", "ACCELERATE"),
    ("Brake", "BRAKE / REVERSE"),
    ("SteerLeft", "STEER LEFT"),
    ("SteerRight", "STEER RIGHT"),
    ("Nitro", "NITRO"),
    ("Pause", "PAUSE"),
    ("Horn", "HORN"),
    ("CameraView", "CAMERA VIEW"),
]

PAGE_SIZE = 10
# Button colours of levels 1 to 10, repeated on every page.
LEVEL_COLOURS = ["#2F80ED", "#2D9CDB", "#2DBE60", "#27AE60", "#F2994A",
                 "#EB5757", "#8E44C9", "#9B51E0", "#E67E22", "#D35400"]


def write(path, data):
    scene_json.write(path, data)


def rect(pos, size, anchor=None):
    c = {"type": "RectTransform", "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if anchor is not None:
        c["anchorMin"] = list(anchor)
        c["anchorMax"] = list(anchor)
    return c


def text(value, size, colour="#FFFFFF", align=1, bold=True):
    return {"type": "Text", "text": value, "fontSize": size, "color": colour, "alignment": align, "bold": bold}


def label(name, pos, size, value, font, colour="#FFFFFF", align=1):
    return {"name": name, "components": [rect(pos, size), text(value, font, colour, align)]}


def button(name, pos, size, colour, caption, font, op, arg=None, target=""):
    click = {"target": target, "op": op}
    if arg is not None:
        click["arg"] = arg
    return {"prefab": "MenuButton", "name": name, "overrides": {
        "": {"RectTransform": {"anchoredPosition": list(pos), "sizeDelta": list(size)},
             "Image": {"color": colour}, "Button": {"onClick": click}},
        "Label": {"Text": {"text": caption, "fontSize": font}}}}


def full_rect():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 0],
            "sizeDelta": [0, 0]}


# ---- The settings screen ---------------------------------------------------------------------

ROW_HEIGHT = 45
TOP = 180
# The header sits this far below the top edge: a banner ad may take either top corner (the main
# menu's on the right, a level's on the left) and covers nothing of the screen there.
BANNER_ROOM = 50
# The button that switches the right-hand column between the keys and the player options.
PAGE_BUTTON_Y = -300


def setting_row(index, name, caption, row=None, x=-300):
    y = TOP - (index if row is None else row) * ROW_HEIGHT
    return {"name": name, "components": [rect((x, y), (600, ROW_HEIGHT - 6)),
                                        {"type": "Image", "color": "#16213AE0", "cornerRadius": 12,
                                         "raycastTarget": False}],
            "children": [
                label("Label", (-130, 0), (320, 40), caption, 22, "#D8E6FF", 0),
                button("Minus", (110, 0), (56, 36), "#2F80ED", "-", 28, "SettingsScript.Decrease", index),
                label("Value", (190, 0), (100, 40), "", 24),
                button("Plus", (268, 0), (56, 36), "#2F80ED", "+", 28, "SettingsScript.Increase", index),
            ]}


def key_row(index, name, caption):
    y = TOP - index * ROW_HEIGHT
    return {"name": name, "components": [rect((330, y), (540, ROW_HEIGHT - 6)),
                                        {"type": "Image", "color": "#16213AE0", "cornerRadius": 12,
                                         "raycastTarget": False}],
            "children": [
                label("Label", (-130, 0), (250, 40), caption, 22, "#D8E6FF", 0),
                button("Key1", (62, 0), (116, 36), "#8E44C9", "", 22, "SettingsScript.RebindKey", index * 2),
                button("Key2", (196, 0), (116, 36), "#6C3FA0", "", 22, "SettingsScript.RebindKey", index * 2 + 1),
            ]}


def settings_panel():
    rows = [setting_row(i, name, caption) for i, (name, caption) in enumerate(SETTINGS)]
    keys = [key_row(i, name, caption) for i, (name, caption) in enumerate(KEY_ROWS)]
    player = [setting_row(len(SETTINGS) + i, name, caption, row=i, x=330)
              for i, (name, caption) in enumerate(PLAYER_SETTINGS)]
    y_after_keys = TOP - len(KEY_ROWS) * ROW_HEIGHT
    return {
        "//": "Generated by scripts/make_menu_screens.py. The settings screen (menus/SettingsScript).",
        "name": "SettingsPanel",
        "components": [
            {"type": "Canvas", "sortingOrder": 50},
            full_rect(),
            # Opaque: opened over the pause menu, nothing of it shows through.
            {"type": "Image", "color": "#0B1226"},
            {"type": "SettingsScript",
             "valueTexts": ["Options/%s/Value" % name for name, _ in SETTINGS] +
                           ["Player/%s/Value" % name for name, _ in PLAYER_SETTINGS],
             "keysPage": "Keys", "playerPage": "Player", "pageButtonText": "PageButton/Label",
             "keyTexts": ["Keys/%s/%s/Label" % (name, slot) for name, _ in KEY_ROWS for slot in ("Key1", "Key2")],
             "hintText": "Keys/Hint"},
        ],
        "children": [
            {"prefab": "ScreenHeader", "name": "Header", "overrides": {
                "": {"RectTransform": {"anchoredPosition": [0, -BANNER_ROOM]}},
                "Title": {"Text": {"text": "SETTINGS"}},
                "Back": {"Button": {"onClick": {"target": "", "op": "SettingsScript.BackButtonClicked"}}}}},
            {"name": "Options", "components": [full_rect()], "children": rows},
            {"name": "Keys", "components": [full_rect()], "children": keys + [
                button("ResetKeys", (330, y_after_keys - 8), (300, 52), "#E5484D", "RESET KEYS", 26,
                       "SettingsScript.ResetKeyBindings"),
                label("Hint", (330, y_after_keys - 66), (540, 36), "TAP A KEY TO CHANGE IT", 20, "#FFC531"),
            ]},
            {"name": "Player", "active": False, "components": [full_rect()], "children": player},
            button("PageButton", (330, PAGE_BUTTON_Y), (300, 52), "#2DBE60", "PLAYER OPTIONS", 26,
                   "SettingsScript.TogglePage"),
        ],
    }


def settings_scene():
    return {
        "name": "Settings",
        "objects": [
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 9, -16], "rotation": [18, 0, 0],
             "components": [{"type": "Camera", "fieldOfView": 55, "farClip": 600, "backgroundColor": "#8EC5EA"}]},
            {"prefab": "CityBackdrop", "name": "CityBackdrop"},
            {"prefab": "ButtonClick", "name": "buttonclick"},
            {"prefab": "SettingsPanel", "name": "Settings", "overrides": {
                "": {"SettingsScript": {"backScene": "MainMenu"}}}},
        ],
    }


# ---- The level list ---------------------------------------------------------------------------
# The first page (levels 1 to 10, their lock markers, the board) is the hand-made screen in
# LevelSelection.json; this adds the later pages in the same places, the page arrows and the
# page number, and leaves the first page as it is.

def level_kinds(manifest):
    """Each level's kind as its tile names it, from the levels manifest's entries."""
    words = {"route": "ROUTE", "fine": "FINE", "hotel": "VALET", "stunt": "STUNT", "stunt-stop": "STUNT"}
    kinds = {}
    for entry in manifest:
        if not entry.get("level"):
            continue
        word = words.get(entry["kind"], entry["kind"].upper())
        kinds[entry["level"]] = "NIGHT" if word == "ROUTE" and entry.get("look") == 2 else word
    return kinds


def label_tile(tile, level, kinds):
    # The tile names the level's kind and shows its stars and best time (LevelTile).
    tile["overrides"]["Caption"] = {"Text": {"text": kinds.get(level, "LEVEL")}}
    tile["overrides"][""]["LevelTile"] = {"level": level}


def later_pages(first_buttons, first_locks, level_count):
    buttons, locks = [], []
    for level in range(PAGE_SIZE + 1, level_count + 1):
        slot = (level - 1) % PAGE_SIZE
        b = json.loads(json.dumps(first_buttons[slot]))
        b["name"] = "Level%d" % level
        b["active"] = False
        b["overrides"][""]["Button"]["onClick"]["arg"] = level - 1
        b["overrides"]["Number"]["Text"]["text"] = str(level)
        buttons.append(b)
        lock = json.loads(json.dumps(first_locks[slot]))
        lock["name"] = "Lock%d" % level
        lock["active"] = False
        locks.append(lock)
    return buttons, locks


def page_controls(level_count):
    def arrow(name, x, sprite, op):
        a = button(name, (x, -30), (64, 150), "#2F80ED", "", 20, op, target="LevelLogic")
        a["overrides"]["Icon"] = {"active": True, "Image": {"sprite": sprite}, "RectTransform": {"anchoredPosition": [32, 0]}}
        return a
    return {"name": "Pages", "components": [full_rect()], "children": [
        arrow("PreviousPage", -604, "arrow_left", "LevelSelectionScript.PreviousPage"),
        arrow("NextPage", 604, "arrow_right", "LevelSelectionScript.NextPage"),
        label("PageText", (0, 196), (300, 40), "1 / %d" % -(-level_count // PAGE_SIZE), 26, "#FFC531"),
    ]}


def level_list(scenes, level_count, manifest):
    """Rewrites the level list in the folder `scenes` with the pages for `level_count` levels, each
    tile named by its kind in `manifest` (the levels manifest's entries)."""
    path = os.path.join(scenes, "LevelSelection.json")
    with open(path) as f:
        scene = json.load(f)
    canvas = next(o for o in scene["objects"] if o["name"] == "Canvas")
    children = {c["name"]: c for c in canvas["children"]}
    levels, locks = children["Levels"], children["Locks"]
    levels["children"] = levels["children"][:PAGE_SIZE]
    locks["children"] = locks["children"][:PAGE_SIZE]
    more_buttons, more_locks = later_pages(levels["children"], locks["children"], level_count)
    levels["children"] += more_buttons
    kinds = level_kinds(manifest)
    for level, tile in enumerate(levels["children"], start=1):
        label_tile(tile, level, kinds)
    locks["children"] += more_locks
    canvas["children"] = [c for c in canvas["children"] if c["name"] != "Pages"]
    at = [c["name"] for c in canvas["children"]].index("Locks") + 1
    canvas["children"].insert(at, page_controls(level_count))
    logic = next(o for o in scene["objects"] if o["name"] == "LevelLogic")
    script = next(c for c in logic["components"] if c["type"] == "LevelSelectionScript")
    script["pageText"] = "Canvas/Pages/PageText"
    script["previousPageButton"] = "Canvas/Pages/PreviousPage"
    script["nextPageButton"] = "Canvas/Pages/NextPage"
    write(path, scene)


def write_screens(assets, level_count, manifest):
    """The settings screen and the level list with `level_count` levels (their kinds from
    `manifest`, the levels manifest's entries), into the folder `assets`."""
    write(os.path.join(assets, "prefabs", "SettingsPanel.json"), settings_panel())
    write(os.path.join(assets, "scenes", "Settings.json"), settings_scene())
    level_list(os.path.join(assets, "scenes"), level_count, manifest)
