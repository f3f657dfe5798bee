#!/usr/bin/env python3
"""The parking modes' facts, one place for the game and its scene generators.

tools/content/modes.json holds a row per mode, by its mode value (MainMenuHandler::ModeSelected):

  name           the mode's name in object names (ParkingWorld, ParkingLevel3, ...)
  levelCount     how many levels the mode has (the level table must have as many rows)
  progressLimit  a level's first clear raises the saved progress while it is at most this
  progressKey    the saved progress (a PrefKeys name)
  levelIndex     the MainMenuHandler static holding the mode's current level
  world          GameManager's field of the mode's world (and the world object's name)
  worldShown     false when the mode has no world to show
  levelList      GameManager's field of the mode's level objects
  levelPrefix    the level objects' ids: prefix + 1-based level number
  menu           the menu's level grid (object name, MainMenuHandler field, button id prefix, title,
                 MainMenuHandler method a button calls), or null for a mode the menu never offers

The generators import this module (MODES, by_name); run as a script it writes the C++ table
src/game/menu/ModeTable.h, and with --check it exits 1 when the committed header differs.
"""

import json
import os
import re
import sys

sys.dont_write_bytecode = True  # keep the source folder free of caches
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
SOURCE = os.path.join(HERE, "modes.json")
HEADER = os.path.join(ROOT, "src", "game", "menu", "ModeTable.h")

_COLUMNS = {"mode": int, "name": str, "levelCount": int, "progressLimit": int, "progressKey": str,
            "levelIndex": str, "world": str, "worldShown": bool, "levelList": str, "levelPrefix": str,
            "menu": (dict, type(None))}
_MENU_COLUMNS = {"grid": str, "field": str, "buttonPrefix": str, "title": str, "select": str}
_IDENTIFIERS = ("name", "progressKey", "levelIndex", "world", "levelList")


def _load(path):
    where = os.path.relpath(path, ROOT)
    with open(path, encoding="utf-8") as f:
        try:
            rows = json.load(f)["modes"]
        except (ValueError, KeyError, TypeError) as e:
            raise SystemExit("%s: not a mode table (%s)" % (where, e))
    for k, row in enumerate(rows):
        at = "%s: modes[%d]" % (where, k)

        def check(columns, value, at):
            if not isinstance(value, dict) or set(value) != set(columns):
                raise SystemExit("%s: needs exactly the columns %s" % (at, ", ".join(sorted(columns))))
            for col, kind in columns.items():
                # bool is an int in Python: an int column takes no true/false.
                if not isinstance(value[col], kind) or (kind is int and isinstance(value[col], bool)):
                    raise SystemExit("%s.%s: %r has the wrong type" % (at, col, value[col]))

        check(_COLUMNS, row, at)
        if row["mode"] != k:
            raise SystemExit("%s.mode: %d, but the rows go by mode value (expected %d)" % (at, row["mode"], k))
        if row["levelCount"] < 1 or not 0 <= row["progressLimit"] < row["levelCount"]:
            raise SystemExit("%s: progressLimit %d must lie in 0..levelCount-1 (levelCount %d)"
                             % (at, row["progressLimit"], row["levelCount"]))
        for col in _IDENTIFIERS:
            if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", row[col]):
                raise SystemExit("%s.%s: %r is not a name" % (at, col, row[col]))
        if row["menu"] is not None:
            check(_MENU_COLUMNS, row["menu"], at + ".menu")
    return rows


MODES = _load(SOURCE)


def by_name(name):
    for row in MODES:
        if row["name"] == name:
            return row
    raise KeyError("no mode named %r in tools/content/modes.json" % name)


def header():
    rows = []
    for m in MODES:
        rows.append('    {%d, "%s", %d, %d, PrefKeys::%s, &MainMenuHandler::%s,\n     "MainMenuHandler.%s", "%s", %s, "%s"},'
                    % (m["mode"], m["name"], m["levelCount"], m["progressLimit"], m["progressKey"], m["levelIndex"],
                       m["levelIndex"], m["world"], "true" if m["worldShown"] else "false", m["levelList"]))
    return """#pragma once
// The facts of each parking mode, by its mode value (MainMenuHandler::ModeSelected).
// Written by tools/content/modes.py from tools/content/modes.json, which the scene generators read
// too: change the JSON and run the script, never this file.
#include "game/menu/MainMenuHandler.h"
#include "game/state/GameMode.h"
#include "game/state/PrefKeys.h"

namespace cp {

struct ModeFacts {
  int mode;
  const char* name;
  int levelCount;
  int progressLimit;           // a level's first clear raises the progress while it is at most this
  const char* progressKey;     // the saved progress
  int* levelIndex;             // the MainMenuHandler static holding the mode's current level
  const char* levelIndexName;  // its name, for error lines
  const char* world;           // GameManager's field of the mode's world
  bool worldShown;             // false: the mode has no world to show
  const char* levelList;       // GameManager's field of the mode's level objects
};

inline constexpr ModeFacts kModeTable[] = {
%s
};
inline constexpr int kModeCount = int(sizeof(kModeTable) / sizeof(kModeTable[0]));
static_assert(kModeCount == GameMode::Count, "one row per mode value");

// Null for a mode value outside the table.
constexpr const ModeFacts* modeFacts(int mode) { return mode >= 0 && mode < kModeCount ? &kModeTable[mode] : nullptr; }

}  // namespace cp
""" % "\n".join(rows)


def main(argv):
    sys.path.insert(0, os.path.join(HERE, ".."))
    import scenelib  # noqa: E402
    return scenelib.write_or_check([(HEADER, header())], argv, "tools/content/modes.py")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
