#!/usr/bin/env python3
"""Fails when a source folder includes a header of a folder above it.

The program's folders stand in layers, each calling only downward:

    app                       start-up, the action table, the key map
    commands                  every command beyond the twenty
    interact, element actions picking and dragging; the element file and n actions
    display                   the views: picture, legend, readout, title, message line
    mesh                      mesh files and the check of every element, on the model
    element (the model)       plain C++, no window, no drawing
    draw -> gui               the drawing and the window layers on Qt
    base                      plain C++ below them all: the process's memory limits

A file may include headers of its own folder and of the folders that its layer may use, read
from the table below; anything else is reported with the file, the line and the header, and
the exit status is 1. The one arrow upward that the program's design prescribes, the picture
showing the help screen, is the single entry of ALLOWED_UPWARD.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

# What each layer may include besides itself. The model is element/ and its rooms, without
# element/actions/.
MAY_USE = {
    "base": set(),
    "gui": {"base"},
    "draw": {"gui", "base"},
    "model": {"base"},
    "mesh": {"model", "base"},
    "display": {"mesh", "model", "draw", "gui", "base"},
    "interact": {"display", "mesh", "model", "draw", "gui", "base"},
    "element_actions": {"display", "mesh", "model", "draw", "gui", "base"},
    "commands": {"interact", "element_actions", "display", "mesh", "model", "draw", "gui", "base"},
    "app": {"commands", "element_actions", "interact", "display", "mesh", "model", "draw", "gui", "base"},
}

# Prescribed upward arrows: (layer of the including file, included header).
ALLOWED_UPWARD = {
    ("display", "app/help.h"),   # the picture with no element is the help screen
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(path: str) -> str:
    """The layer of a file or header given by its path from the root."""
    folder, _, name = path.partition("/")
    if folder == "element":
        return "element_actions" if name.startswith("actions/") else "model"
    if path == "app/help.h" or path == "app/help.cpp":
        return "display"   # the help screen is drawn by the views and built with them
    return folder


def main() -> int:
    faults = []
    folders = ["base", "gui", "draw", "element", "mesh", "display", "interact", "commands", "app"]
    for folder in folders:
        for source in sorted((ROOT / folder).rglob("*.[ch]*")):
            rel = source.relative_to(ROOT).as_posix()
            own = layer_of(rel)
            for number, line in enumerate(source.read_text(encoding="utf-8").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match or "/" not in match.group(1):
                    continue
                header = match.group(1)
                if not (ROOT / header).exists():
                    continue   # not one of ours
                theirs = layer_of(header)
                if theirs == own or theirs in MAY_USE[own] or (own, header) in ALLOWED_UPWARD:
                    continue
                faults.append(f"{rel}:{number}: the {own} layer includes {header} "
                              f"of the {theirs} layer above or beside it")
    for fault in faults:
        print(fault)
    print(f"include rules: {len(faults)} fault(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
