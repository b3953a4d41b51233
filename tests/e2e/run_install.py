"""The installed program in a real X window, as the menu entry and a user start it.

Usage: run_install.py SCRATCH_DIR EMPTY_DIR ELEMENT_FILE COMMAND...   (DISPLAY set, a window
manager running)

COMMAND is the menu entry's command line with its program resolved and its %f given
ELEMENT_FILE, a file of another folder than EMPTY_DIR. The first run starts COMMAND in EMPTY_DIR:
the window shows that element (its title names the file, its top nodes stand as red marks).
The second starts the program alone in EMPTY_DIR, which holds no layout: the window comes (no
layout error) with the program's icon, and Arquivo -> Exemplos lists the shipped examples and opens the first. Exit
status 0 only when every check passed.
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xdriver as xd  # noqa: E402
from run_e2e import ALARM, Session, running, window_title  # noqa: E402

EXAMPLES_BOX = "Zemlo: exemplos"


def close_window(c, p, label):
    xd.run(["wmctrl", "-i", "-c", str(p.main)])
    c.check(label + "the program ends with status 0 when its window is closed",
            p.wait_exit(10) == 0, "status %s" % p.proc.poll())


def with_file(c, tmp, empty, element, command):
    name = os.path.basename(element)
    p = xd.Program(command[0], empty, tmp, command[1:])
    s = Session(c, p, empty)
    with running(c, p, "the entry's command with a file"):
        c.require("entry with a file: the main window appears", p.find_main() is not None)
        c.require("entry with a file: the canvas is found", s.locate_canvas() is not None)
        pic = s.wait_picture(lambda q: len(q.node_marks()) >= 2)
        c.check("entry with a file: the element's top nodes show as red marks",
                len(pic.node_marks()) >= 2, "marks at %s" % pic.node_marks())
        c.check("entry with a file: the title names " + name,
                window_title(p.main) == "zemlo — " + name, window_title(p.main))
        close_window(c, p, "entry with a file: ")


def alone_in_an_empty_folder(c, tmp, empty, program):
    p = xd.Program(program, empty, tmp)
    s = Session(c, p, empty)
    with running(c, p, "the program alone in an empty folder"):
        c.require("no argument: the main window appears", p.find_main() is not None)
        c.check("no argument: no layout error", xd.window_by_name(ALARM, 1) is None)
        c.check("no argument: the window is the main one, titled zemlo",
                window_title(p.main) == "zemlo", window_title(p.main))
        _, icon = xd.run(["xprop", "-id", str(p.main), "_NET_WM_ICON"])
        c.check("the window has the program's icon", b"_NET_WM_ICON(CARDINAL) = " in icon,
                icon[:60].decode("ascii", "replace"))
        c.require("no argument: the canvas is found", s.locate_canvas() is not None)
        s.press("alt+a")
        time.sleep(0.5)
        xd.key("x")
        box = xd.window_by_name(EXAMPLES_BOX, 10)
        c.require("Arquivo -> Exemplos shows the list of examples", box is not None)
        before = s.shot()
        c.check("the first example is opened with Enter", xd.answer_dialog(EXAMPLES_BOX, None))
        pic = s.wait_change(before, 8)
        c.check("the example's bands show", len(pic.bands_present()) >= 3,
                "bands %s" % pic.bands_present())
        c.check("the title names arrowhead.dat, the first example",
                window_title(p.main) == "zemlo — arrowhead.dat", window_title(p.main))
        close_window(c, p, "no argument: ")


def main():
    tmp, empty, element = (os.path.abspath(a) for a in sys.argv[1:4])
    command = sys.argv[4:]
    c = xd.Checks()
    with_file(c, tmp, empty, element, command)
    alone_in_an_empty_folder(c, tmp, empty, command[0])
    print("install in a window: %d passed, %d failed" % (c.passed, c.failed), flush=True)
    return 1 if c.failed else 0


if __name__ == "__main__":
    sys.exit(main())
