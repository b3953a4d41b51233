"""End-to-end: unsaved work kept. "q" with nothing unsaved quits at once; after a drag it asks
"Zemlo: alterações não salvas": Cancelar (Esc) keeps the program and the change, Descartar
quits, Salvar runs the save dialog, saves and quits.

Called from run_e2e.main() as unsaved_session(c, exe, repo, tmp).
"""

import os
import time

import run_e2e as e2e
import xdriver as xd

QUESTION = "Zemlo: altera"   # the title "Zemlo: alterações não salvas"


def _opened(s, label):
    """Opens the fixture in a fresh window; returns the picture of the loaded element."""
    start = s.appear(label)
    s.first_open()
    s.c.require(label + "'o' opens the fixture",
                xd.answer_dialog(e2e.FILE_DIALOG, os.path.join(s.work, e2e.FIXTURE)))
    return s.wait_change(start)


def _dragged(s, pic, label):
    """Drags the top right node (3) by a few pixels; returns the picture after the release."""
    marks = pic.node_marks()
    s.c.require(label + "the node marks are found", len(marks) >= 2, "%s" % marks)
    top = min(m[1] for m in marks)
    x3, y3 = max(m for m in marks if abs(m[1] - top) <= 3)
    after = e2e.drag_pixels(s, (x3, y3), (x3 + 30, y3 + 15))
    s.c.require(label + "the drag leaves unsaved changes ('*' in the title)",
                xd.wait_for(lambda: e2e.window_title(s.p.main).startswith("*"), 5),
                e2e.window_title(s.p.main))
    return after


def _asked(s, label):
    """Presses "q"; returns the question's window, or None when none came."""
    s.press("q")
    box = xd.window_by_name(QUESTION, 8)
    s.c.check(label + "'q' with unsaved changes asks before quitting", box is not None)
    return box


def unsaved_session(c, exe, repo, tmp):
    # Nothing changed: "q" quits at once, no question.
    work = e2e.work_dir(tmp, "work-unsaved-none", repo)
    p = xd.Program(exe, work, tmp)
    s = e2e.Session(c, p, work)
    with e2e.running(c, p, "unsaved session (no change)"):
        _opened(s, "unsaved: ")
        s.press("q")
        c.check("unsaved: 'q' with no change quits at once, without a question",
                p.wait_exit(10) == 0, "status %s" % p.proc.poll())

    # A drag: Cancelar keeps the program and the change; Descartar quits without saving.
    work = e2e.work_dir(tmp, "work-unsaved-discard", repo)
    fixture = os.path.join(work, e2e.FIXTURE)
    with open(fixture) as f:
        original = f.read()
    p = xd.Program(exe, work, tmp)
    s = e2e.Session(c, p, work)
    with e2e.running(c, p, "unsaved session (Cancelar, Descartar)"):
        _dragged(s, _opened(s, "unsaved: "), "unsaved: ")
        box = _asked(s, "unsaved: ")
        if box is not None:
            xd.activate(box)
            xd.key("Escape")
            c.check("unsaved: Cancelar (Esc) closes the question", xd.window_gone(box, 5))
            time.sleep(0.5)
            c.check("unsaved: Cancelar keeps the program and the change",
                    p.running() and e2e.window_title(p.main).startswith("*"),
                    e2e.window_title(p.main))
            box = _asked(s, "unsaved: again, ")
        if box is not None:
            xd.activate(box)
            xd.key("alt+d")
            c.check("unsaved: Descartar quits", p.wait_exit(10) == 0, "status %s" % p.proc.poll())
        with open(fixture) as f:
            c.check("unsaved: Descartar leaves the file as it was", f.read() == original)

    # A second run: Salvar saves through the save dialog, then quits.
    work = e2e.work_dir(tmp, "work-unsaved-save", repo)
    saved = os.path.join(work, "kept.dat")
    p = xd.Program(exe, work, tmp)
    s = e2e.Session(c, p, work)
    with e2e.running(c, p, "unsaved session (Salvar)"):
        _dragged(s, _opened(s, "unsaved: "), "unsaved: ")
        box = _asked(s, "unsaved: second run, ")
        if box is not None:
            xd.activate(box)
            xd.key("Return")
            c.check("unsaved: Salvar opens the save dialog, which takes a name",
                    xd.answer_dialog(e2e.FILE_DIALOG, saved))
            c.check("unsaved: after saving the program quits", p.wait_exit(10) == 0,
                    "status %s" % p.proc.poll())
        content = ""
        if os.path.exists(saved):
            with open(saved) as f:
                content = f.read()
        c.check("unsaved: Salvar wrote the dragged element",
                content.startswith("4\n") and content != original, repr(content))


def quit_discarding(s):
    """Presses "q" and, when the question about unsaved changes comes, answers Descartar: how
    a session that leaves changes unsaved on purpose ends the program."""
    s.press("q")
    box = xd.window_by_name(QUESTION, 3)
    if box is not None:
        xd.activate(box)
        xd.key("alt+d")
