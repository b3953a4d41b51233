"""End-to-end runs of zemlo in a real X window, as a user would drive it.

Usage: run_e2e.py PROGRAM REPO_ROOT SCRATCH_DIR   (DISPLAY set, a window manager running)

Sessions: a full working session (help screen, open, view commands, resize, subdivisions, node
drag, save, info box, clipboard, quit), the window's close box, a missing and a broken layout, a
drag at n = 1000, editing the element (undo, redo, the node form, Restaurar, the title), the
export of the picture to PNG, SVG and PDF with the wheel zoom, reading the picture (legend,
readout, probe, zero level; and the layout without legend and readout), and an open, a save
and a broken file under a decimal-comma locale; the picture's options (tests/e2e/options_e2e.py)
and unsaved work kept (tests/e2e/unsaved_e2e.py); the region of a node that does not converge
shown at once (tests/e2e/region_e2e.py).
Exit status 0 only when every check passed.
"""

import contextlib
import glob
import os
import re
import shutil
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xdriver as xd  # noqa: E402

FILE_DIALOG = "Dialogo para selecionar arquivo"
SUBDIV_DIALOG = "Entre com o n"
INFO_BOX = "Informacoes do Projeto"
ALARM = "Erro no arquivo"

# The fixture is a trapezoid 10 wide at the bottom and 4 at the top, 10 high: its determinant
# falls linearly from the bottom to the top, so all nine bands show, the bottom nodes sit in the
# red band and the top ones (3 at (7, 10), 4 at (3, 10)) stand alone as red squares on blue.
FIXTURE = "trapezoid.dat"


def work_dir(tmp, name, repo, layout=True):
    d = os.path.join(tmp, name)
    os.makedirs(d)
    if layout:
        shutil.copy(os.path.join(repo, "res", "zemlo.led"), d)
    for f in glob.glob(os.path.join(repo, "examples", "*.dat")):
        shutil.copy(f, d)
    shutil.copy(os.path.join(repo, "tests", "e2e", FIXTURE), d)
    return d


class Session:
    """The main window of one program run and its canvas on the screen."""

    def __init__(self, checks, prog, work):
        self.c = checks
        self.p = prog
        self.work = work
        self.canvas = None

    def press(self, *keys):
        xd.activate(self.p.main)
        xd.key(*keys)

    def shot(self):
        return xd.Picture(xd.screenshot().crop(self.canvas))

    def wait_picture(self, predicate, timeout=10):
        """Screenshots of the canvas until predicate(picture) holds; returns the last one."""
        end = time.monotonic() + timeout
        while True:
            pic = self.shot()
            if predicate(pic) or time.monotonic() >= end:
                return pic
            time.sleep(0.25)

    def wait_change(self, before, timeout=8):
        """Waits until the canvas differs from before, then lets the drawing settle a moment."""
        pic = self.wait_picture(lambda p: p.img.data != before.img.data, timeout)
        time.sleep(0.3)
        return self.shot() if self.p.running() else pic

    def locate_canvas(self, timeout=10):
        def found():
            img = xd.screenshot()
            rect = xd.find_canvas(img, xd.geometry(self.p.main))
            return rect if rect and rect[2] > 100 and rect[3] > 100 else None
        self.canvas = xd.wait_for(found, timeout, step=0.5)
        return self.canvas

    def click_canvas(self):
        x, y, w, h = self.canvas
        xd.mouse_move(x + w // 2, y + h // 2)
        xd.mouse_down()
        xd.mouse_up()
        time.sleep(0.3)

    def appear(self, label):
        """Requires the main window and its canvas on the screen; returns the canvas's picture
        once it shows the help screen. label begins the checks' names."""
        self.c.require(label + "the main window appears", self.p.find_main() is not None)
        self.c.require(label + "the canvas is found", self.locate_canvas() is not None)
        return self.wait_picture(lambda q: q.dark > 200)

    def first_open(self):
        """Presses "o" on the fresh window; returns whether the file dialog came, that is,
        whether the canvas had the keyboard focus. When it did not, clicks the canvas (no
        element yet: nothing to pick) and presses "o" again, so that the run can go on."""
        self.press("o")
        if xd.window_by_name(FILE_DIALOG, 5) is not None:
            return True
        self.click_canvas()
        self.press("o")
        return False

    def open_file(self, path):
        self.press("o")
        return xd.answer_dialog(FILE_DIALOG, path)



@contextlib.contextmanager
def running(c, p, what):
    """Runs a session's checks with the program p: a check that gives up (xd.Abort) counts as
    one failure and ends the session; whatever happens, the program's last output is shown if
    it is still running, and it is stopped."""
    try:
        yield
    except xd.Abort as e:
        print("FAIL: %s stopped after: %s" % (what, e), flush=True)
        c.failed += 1
    finally:
        if p.running():
            print("  program output:\n" + p.log_tail(), flush=True)
        p.stop()

def same(a, b):
    """Two canvas pictures agree but for a few stray pixels."""
    return a.img.differing(b.img) <= a.img.width * a.img.height // 1000


def check_fitted(c, what, pic, canvas, world_w, world_h):
    """A fitted element fills 1/1.1 of the canvas in the deciding direction and is centred."""
    w, h = canvas[2], canvas[3]
    bw, bh = pic.box_size()
    cx, cy = pic.box_centre()
    if world_h / world_w > h / w:
        ok = xd.near(bh, h / 1.1, 0.02 * h + 8)
        detail = "element %d px high in a canvas %d px high" % (bh, h)
    else:
        ok = xd.near(bw, w / 1.1, 0.02 * w + 8)
        detail = "element %d px wide in a canvas %d px wide" % (bw, w)
    c.check(what + ": fitted with a 5% margin", ok, detail)
    c.check(what + ": centred", xd.near(cx, (w - 1) / 2, 3) and xd.near(cy, (h - 1) / 2, 3),
            "centre %.1f,%.1f of %dx%d" % (cx, cy, w, h))


def view_commands(s, loaded):
    c = s.c
    w, h = s.canvas[2], s.canvas[3]
    size0, centre0 = loaded.box_size(), loaded.box_centre()

    s.press("minus")
    out = s.wait_change(loaded)
    sz = out.box_size()
    c.check("'-' zooms out by 1.2", xd.near(sz[0] / size0[0], 1 / 1.2, 0.04)
            and xd.near(sz[1] / size0[1], 1 / 1.2, 0.04),
            "size %dx%d -> %dx%d" % (size0 + sz))
    c.check("'-' keeps the centre", xd.near(out.box_centre()[0], centre0[0], 3)
            and xd.near(out.box_centre()[1], centre0[1], 3))

    s.press("plus")
    back = s.wait_change(out)
    sz2 = back.box_size()
    c.check("'+' zooms in by 1/0.8", xd.near(sz2[0] / sz[0], 1.25, 0.04)
            and xd.near(sz2[1] / sz[1], 1.25, 0.04), "size %dx%d -> %dx%d" % (sz + sz2))

    # Pan from the zoomed-out picture, where the whole element stays on the canvas.
    s.press("minus")
    pic = s.wait_change(back)
    for keyname, ex, ey, what in (("Left", -0.05 * w, 0, "left"), ("Right", 0.05 * w, 0, "right"),
                                  ("Down", 0, 0.05 * h, "down"), ("Up", 0, -0.05 * h, "up")):
        before = pic.box_centre()
        s.press(keyname)
        pic = s.wait_change(pic)
        after = pic.box_centre()
        dx, dy = after[0] - before[0], after[1] - before[1]
        c.check("arrow %s moves the picture %s by 5%% of the canvas" % (keyname, what),
                xd.near(dx, ex, 3) and xd.near(dy, ey, 3),
                "moved %+.1f,%+.1f px, expected %+.1f,%+.1f" % (dx, dy, ex, ey))

    s.press("f")
    fitted = s.wait_change(pic)
    c.check("'f' brings back the fitted picture of the load", same(fitted, loaded),
            "%d pixels differ" % fitted.img.differing(loaded.img))
    return fitted


def help_toggle(s, loaded):
    s.press("h")
    helped = s.wait_change(loaded)
    s.c.check("'h' shows the help screen over the element (text, no bands)",
              helped.coloured == 0 and helped.dark > 200,
              "%d coloured, %d dark pixels" % (helped.coloured, helped.dark))
    s.press("h")
    again = s.wait_change(helped)
    s.c.check("'h' again shows the element as before", same(again, loaded),
              "%d pixels differ" % again.img.differing(loaded.img))


def resize(s, before):
    c = s.c
    x, y, ww, wh = xd.geometry(s.p.main)
    nw, nh = min(ww + 160, 960), min(wh + 90, 700)
    if (nw, nh) == (ww, wh):
        nw, nh = ww - 120, wh - 60
    xd.run(["xdotool", "windowsize", str(s.p.main), str(nw), str(nh)])
    xd.wait_for(lambda: xd.geometry(s.p.main)[2:] != (ww, wh), 5)
    time.sleep(1.0)
    old = s.canvas
    c.require("canvas found after the resize", s.locate_canvas() is not None)
    pic = s.shot()
    c.check("the canvas follows the window's size", s.canvas[2:] != old[2:],
            "canvas %dx%d -> %dx%d" % (old[2:] + s.canvas[2:]))
    w, h = s.canvas[2], s.canvas[3]
    c.check("after the resize the element is drawn", pic.coloured > 1000 and pic.dark > 300)
    cx, cy = pic.box_centre()
    c.check("after the resize the picture stays centred",
            xd.near(cx, (w - 1) / 2, 3) and xd.near(cy, (h - 1) / 2, 3),
            "centre %.1f,%.1f of %dx%d" % (cx, cy, w, h))
    a0 = before.box_size()[0] / before.box_size()[1]
    a1 = pic.box_size()[0] / pic.box_size()[1]
    c.check("after the resize the element keeps its proportions", xd.near(a1, a0, 0.03 * a0),
            "width/height %.3f -> %.3f" % (a0, a1))
    s.press("f")
    time.sleep(0.8)
    fitted = s.shot()
    check_fitted(c, "'f' after the resize", fitted, s.canvas, 10.0, 10.0)
    return fitted


def grid_lines_across(pic):
    """Grid lines crossed by rows through the element, away from the rows of grid lines of
    4 and of 10 subdivisions (the median of four rows)."""
    x0, y0, x1, y1 = pic.bbox
    rows = [int(y0 + f * (y1 - y0)) for f in (0.37, 0.43, 0.57, 0.63)]
    return statistics.median(pic.dark_runs(r) for r in rows)


def subdivisions(s, pic10):
    c = s.c
    lines10 = grid_lines_across(pic10)
    s.press("s")
    c.require("'s' opens the subdivision dialog and takes 4", xd.answer_dialog(SUBDIV_DIALOG, "4"))
    pic4 = s.wait_change(pic10)
    lines4 = grid_lines_across(pic4)
    c.check("with 10 subdivisions a row crosses 11 grid lines", 10 <= lines10 <= 12,
            "%s lines" % lines10)
    c.check("with 4 subdivisions a row crosses 5 grid lines", 4 <= lines4 <= 6, "%s lines" % lines4)
    c.check("4 subdivisions draw fewer grid pixels", pic4.dark < pic10.dark,
            "%d -> %d dark pixels" % (pic10.dark, pic4.dark))
    c.check("4 subdivisions keep the view and the bands",
            pic4.box_size() == pic10.box_size() and len(pic4.bands_present()) == 9)
    return pic4


def drag_node(s, pic):
    """Drags node 3 (the top right corner) by (+1.5, -0.5) world units. Returns the expected
    world position of the node and the picture after the release, or None when the node was
    not found."""
    c = s.c
    marks = pic.node_marks()
    top = min(m[1] for m in marks) if marks else 0
    top_marks = sorted(m for m in marks if abs(m[1] - top) <= 3)
    if not c.check("the two top nodes show as red squares", len(top_marks) == 2,
                   "marks at %s" % marks):
        return None
    (x4, y4), (x3, y3) = top_marks[0], top_marks[-1]
    scale = (x3 - x4) / 4.0  # pixels per world unit: nodes 4 and 3 are 4 units apart
    tx, ty = x3 + 1.5 * scale, y3 + 0.5 * scale
    ox, oy = s.canvas[0], s.canvas[1]
    xd.mouse_move(int(round(ox + x3)), int(round(oy + y3)))
    time.sleep(0.2)
    xd.mouse_down()
    time.sleep(0.2)
    for k in range(1, 7):
        xd.mouse_move(int(round(ox + x3 + (tx - x3) * k / 6)), int(round(oy + y3 + (ty - y3) * k / 6)))
        time.sleep(0.1)
    time.sleep(0.3)
    held = s.shot()
    c.check("while the button is held a preview is drawn", held.img.differing(pic.img) > 200)
    xd.mouse_up()
    after = s.wait_change(held)
    changed = after.img.differing(pic.img)
    c.check("on release the bands change", changed > 0.05 * pic.coloured and
            after.bands != pic.bands, "%d pixels differ" % changed)
    new_marks = after.node_marks()
    rx, ry = int(round(tx)), int(round(ty))
    c.check("on release the node is drawn where the button was let go",
            any(xd.near(m[0], rx, 3) and xd.near(m[1], ry, 3) for m in new_marks),
            "marks %s, released at %d,%d" % (new_marks, rx, ry))
    c.check("nothing is left at the node's old place",
            not any(xd.near(m[0], x3, 3) and xd.near(m[1], y3, 3) for m in new_marks))
    # Back to world units: the release pixel's offset from the old node over the scale.
    return (7 + (rx - x3) / scale, 10 - (ry - y3) / scale), after


def save(s, path, node3):
    c = s.c
    s.press("w")
    c.require("'w' opens the save dialog and takes a new file name", xd.answer_dialog(FILE_DIALOG, path))
    c.require("the file is written", xd.wait_for(lambda: os.path.exists(path) and
                                                  os.path.getsize(path) > 0, 5))
    time.sleep(0.3)
    with open(path) as f:
        lines = f.read().splitlines()
    number = r"-?\d+(\.\d+)?(e[-+]\d+)?"
    c.check("the saved file is the count and one '%g %g' line per node",
            len(lines) == 5 and lines[0] == "4" and
            all(re.fullmatch(number + " " + number, ln) for ln in lines[1:]), repr(lines))
    if len(lines) != 5:
        return
    c.check("the nodes that were not dragged are saved as read",
            [lines[1], lines[2], lines[4]] == ["0 0", "10 0", "3 10"], repr(lines))
    try:
        x, y = (float(v) for v in lines[3].split())
    except ValueError:
        x = y = float("nan")
    c.check("the dragged node is saved at its new place",
            xd.near(x, node3[0], 0.1) and xd.near(y, node3[1], 0.1),
            "saved %s, expected about %.2f %.2f" % (lines[3], node3[0], node3[1]))
    c.check("the dragged node is snapped to hundredths",
            xd.near(x * 100, round(x * 100), 1e-6) and xd.near(y * 100, round(y * 100), 1e-6),
            lines[3])


def info_box(s, pic):
    c = s.c
    s.press("i")
    wid = xd.window_by_name(INFO_BOX, 8)
    c.check("'i' shows the information box", wid is not None)
    if wid is None:
        return
    xd.activate(wid)
    xd.key("Return")
    c.check("Enter closes the information box", xd.window_gone(wid, 5))
    time.sleep(0.3)
    c.check("the information box leaves the canvas as it was", same(s.shot(), pic))


def clipboard(s):
    c = s.c
    s.press("c")
    time.sleep(0.5)
    targets = xd.wait_for(lambda: xd.run(["xclip", "-selection", "clipboard", "-t", "TARGETS",
                                          "-o"], timeout=5)[1].decode(errors="replace"), 5)
    c.check("'c' puts an SVG picture on the clipboard", "image/svg+xml" in targets.split(),
            " ".join(targets.split()))
    c.check("'c' puts a PNG picture beside it", "image/png" in targets.split())
    _, svg = xd.run(["xclip", "-selection", "clipboard", "-t", "image/svg+xml", "-o"], timeout=5)
    c.check("the clipboard's SVG is an SVG document", b"<svg" in svg, "%d bytes" % len(svg))


def examples(s, repo):
    """Every sample element of the repository opens and shows bands and grid lines."""
    for sample in sorted(glob.glob(os.path.join(repo, "examples", "*.dat"))):
        path = os.path.join(s.work, os.path.basename(sample))
        before = s.shot()
        ok = s.open_file(path)
        pic = s.wait_change(before, 8) if ok else before
        s.c.check("sample %s opens with bands and grid lines" % os.path.basename(path),
                  ok and pic.coloured > 500 and pic.dark > 100,
                  "%d coloured, %d dark pixels" % (pic.coloured, pic.dark))


def main_session(c, exe, repo, tmp):
    work = work_dir(tmp, "work-main", repo)
    p = xd.Program(exe, work, tmp)
    s = Session(c, p, work)
    with running(c, p, "main session"):
        c.require("the main window appears", p.find_main() is not None)
        c.require("the main window takes the focus", xd.activate(p.main))
        c.require("the canvas is found on the screen", s.locate_canvas() is not None)
        w, h = s.canvas[2], s.canvas[3]
        c.check("the canvas is at least 600x450", w >= 600 and h >= 450, "%dx%d" % (w, h))
        start = s.wait_picture(lambda q: q.dark > 200)
        c.check("at start-up the canvas shows the help text (dark text, no colour)",
                start.dark > 200 and start.coloured == 0,
                "%d dark, %d coloured pixels" % (start.dark, start.coloured))

        c.check("the canvas has the keyboard focus at start-up ('o' opens the file dialog)",
                s.first_open())
        c.require("'o' opens the file dialog and takes a path",
                  xd.answer_dialog(FILE_DIALOG, os.path.join(work, FIXTURE)))
        loaded = s.wait_change(start)
        present = loaded.bands_present()
        c.check("the element shows all nine band colours", len(present) == 9,
                "bands present: %s" % present)
        c.check("the element shows black grid lines", loaded.dark > 500, "%d" % loaded.dark)
        c.check("the element shows red node marks", len(loaded.node_marks()) >= 2,
                "%s" % loaded.node_marks())
        check_fitted(c, "the loaded element", loaded, s.canvas, 10.0, 10.0)

        help_toggle(s, loaded)
        fitted = view_commands(s, loaded)
        fitted = resize(s, fitted)
        pic4 = subdivisions(s, fitted)
        dragged = drag_node(s, pic4)
        if dragged:
            node3, pic = dragged
            save(s, os.path.join(work, "saved-new.dat"), node3)
            info_box(s, pic)
        clipboard(s)
        examples(s, repo)

        s.press("q")
        c.check("'q' ends the program with status 0", p.wait_exit(10) == 0,
                "status %s" % p.proc.poll())


def close_box_session(c, exe, repo, tmp):
    p = xd.Program(exe, work_dir(tmp, "work-close", repo), tmp)
    with running(c, p, "close-box session"):
        c.require("the main window appears", p.find_main() is not None)
        time.sleep(0.5)
        xd.run(["wmctrl", "-i", "-c", hex(p.main)])
        c.check("the window's close box ends the program with status 0", p.wait_exit(10) == 0,
                "status %s" % p.proc.poll())


def layout_error_session(c, exe, repo, tmp, name, layout_text):
    work = work_dir(tmp, "work-" + name, repo, layout=False)
    if layout_text is not None:
        with open(os.path.join(work, "zemlo.led"), "w") as f:
            f.write(layout_text)
    p = xd.Program(exe, work, tmp)
    with running(c, p, "%s layout session" % name):
        wid = xd.window_by_name(ALARM, 15)
        c.require("%s layout: the alarm box appears" % name, wid is not None)
        _, title = xd.run(["xdotool", "getwindowname", str(wid)])
        c.check("%s layout: the alarm's title" % name,
                title.decode(errors="replace").strip() == "Erro no arquivo zemlo.led!", repr(title))
        c.check("%s layout: no window of the layout is shown" % name, p.windows() == [wid],
                "windows %s" % p.windows())
        c.check("%s layout: the program waits for the box" % name, p.running())
        xd.activate(wid)
        xd.key("Return")
        c.check("%s layout: Enter closes the box and the program ends with status 1" % name,
                p.wait_exit(10) == 1, "status %s" % p.proc.poll())


def large_grid_session(c, exe, repo, tmp):
    """A drag at n = 1000, where each step of the preview takes a while: thirty quick motions
    must not leave a backlog (the preview comes to rest soon after the last one; replaying all
    thirty steps would take several times longer on a busy machine), and the release puts the
    node where the button was let go."""
    work = work_dir(tmp, "work-large", repo)
    p = xd.Program(exe, work, tmp)
    s = Session(c, p, work)
    with running(c, p, "large grid session"):
        start = s.appear("large grid: ")
        s.first_open()
        c.require("large grid: the element opens",
                  xd.answer_dialog(FILE_DIALOG, os.path.join(work, FIXTURE)))
        loaded = s.wait_change(start)
        s.press("s")
        c.require("large grid: 's' takes 1000", xd.answer_dialog(SUBDIV_DIALOG, "1000"))
        fine = s.wait_change(loaded, timeout=30)
        marks = fine.node_marks()
        top = min(m[1] for m in marks) if marks else 0
        top_marks = sorted(m for m in marks if abs(m[1] - top) <= 3)
        c.require("large grid: the top nodes show", len(top_marks) == 2, "%s" % marks)
        (x4, _), (x3, y3) = top_marks[0], top_marks[-1]
        scale = (x3 - x4) / 4.0
        ox, oy = s.canvas[0], s.canvas[1]
        xd.mouse_move(int(round(ox + x3)), int(round(oy + y3)))
        time.sleep(0.2)
        xd.mouse_down()
        time.sleep(0.2)
        for k in range(1, 31):
            xd.mouse_move(int(round(ox + x3 + k * scale / 20)),
                          int(round(oy + y3 + k * scale / 60)))
        last = time.monotonic()
        previous = s.shot()
        while time.monotonic() - last < 10:
            time.sleep(0.25)
            pic = s.shot()
            if pic.img.data == previous.img.data:
                break
            previous = pic
        settled = time.monotonic() - last
        c.check("large grid: the preview comes to rest within 5 s of the last motion",
                settled < 5.0, "%.2f s" % settled)
        rx, ry = int(round(x3 + 30 * scale / 20)), int(round(y3 + 30 * scale / 60))
        xd.mouse_up()
        after = s.wait_change(previous, timeout=30)
        c.check("large grid: on release the node is drawn where the button was let go",
                any(xd.near(m[0], rx, 3) and xd.near(m[1], ry, 3) for m in after.node_marks()),
                "marks %s, released at %d,%d" % (after.node_marks(), rx, ry))
        quit_discarding(s)   # the drag is left unsaved on purpose
        c.check("large grid: 'q' ends the program", p.wait_exit(10) == 0)


# ---- Editing the element safely: undo and redo, the node form, Restaurar, the title --------

EDIT_FORM = "Editar n"


def window_title(wid):
    _, out = xd.run(["xdotool", "getwindowname", str(wid)])
    return out.decode("utf-8", "replace").strip()


def quit_discarding(s):
    """Presses "q" and answers Descartar to the question about unsaved changes."""
    from unsaved_e2e import quit_discarding as quit_
    quit_(s)


def drag_pixels(s, start, end):
    """A left-button drag on the canvas from one canvas pixel to another; returns the picture
    after the release."""
    ox, oy = s.canvas[0], s.canvas[1]
    before = s.shot()
    xd.mouse_move(int(round(ox + start[0])), int(round(oy + start[1])))
    time.sleep(0.2)
    xd.mouse_down()
    time.sleep(0.2)
    for k in range(1, 6):
        xd.mouse_move(int(round(ox + start[0] + (end[0] - start[0]) * k / 5)),
                      int(round(oy + start[1] + (end[1] - start[1]) * k / 5)))
        time.sleep(0.1)
    xd.mouse_up()
    return s.wait_change(before)


def has_mark(pic, x, y):
    return any(xd.near(m[0], x, 3) and xd.near(m[1], y, 3) for m in pic.node_marks())


def edit_session(c, exe, repo, tmp):
    """Drags two nodes, undoes both and redoes one with the accelerators, types a node's
    coordinates into the form a double click opens, goes back to the file with "Restaurar"
    (Alt+E, S), clicks near a node, and watches the title all along."""
    work = work_dir(tmp, "work-edit", repo)
    p = xd.Program(exe, work, tmp)
    s = Session(c, p, work)
    with running(c, p, "edit session"):
        start = s.appear("edit: ")
        c.check("edit: before any file the title is the layout's", window_title(p.main) == "zemlo",
                window_title(p.main))
        s.first_open()
        c.require("edit: the trapezoid opens", xd.answer_dialog(FILE_DIALOG, os.path.join(work, FIXTURE)))
        loaded = s.wait_change(start)
        name = "zemlo — " + FIXTURE
        c.check("edit: the title names the file", window_title(p.main) == name, window_title(p.main))
        top = sorted((m for m in loaded.node_marks() if m[1] < loaded.img.height / 2))
        c.require("edit: the two top nodes are found", len(top) == 2, "%s" % loaded.node_marks())
        (x4, y4), (x3, y3) = top
        scale = (x3 - x4) / 4.0   # pixels per world unit: nodes 4 and 3 are 4 units apart

        ox, oy = s.canvas[0], s.canvas[1]
        xd.mouse_move(int(ox + x3 + 6), int(oy + y3))
        time.sleep(0.2)
        xd.mouse_down()
        xd.mouse_up()
        time.sleep(0.8)
        clicked = s.shot()
        c.check("edit: a click 6 px from a node leaves the picture exactly as it was",
                clicked.img.data == loaded.img.data,
                "%d pixels differ" % clicked.img.differing(loaded.img))
        c.check("edit: ... and the title without '*'", window_title(p.main) == name)

        one = drag_pixels(s, (x3, y3), (x3 + 40, y3 + 25))
        two = drag_pixels(s, (x4, y4), (x4 - 30, y4 + 35))
        c.check("edit: after the drags both nodes are at their new places",
                has_mark(two, x3 + 40, y3 + 25) and has_mark(two, x4 - 30, y4 + 35),
                "%s" % two.node_marks())
        c.check("edit: a drag marks the title with '*'", window_title(p.main) == "*" + name,
                window_title(p.main))
        def command(act, before, like, what, title):
            """Gives a command, waits for the canvas to change from before, and checks that it
            then shows the picture like and that the window has the title."""
            act()
            pic = s.wait_change(before)
            c.check("edit: " + what, same(pic, like), "%d pixels differ" % pic.img.differing(like.img))
            c.check("edit: ... and the title is " + title, window_title(p.main) == title,
                    window_title(p.main))
            return pic

        undone = command(lambda: s.press("ctrl+z"), two, one, "Ctrl+Z undoes the second drag",
                         "*" + name)
        back = command(lambda: s.press("ctrl+z"), undone, loaded,
                       "Ctrl+Z twice gives the element as loaded", name)
        redone = command(lambda: s.press("ctrl+y"), back, one, "Ctrl+Y redoes the first drag",
                         "*" + name)

        def double_click_node4():
            xd.activate(p.main)
            xd.mouse_move(int(ox + x4), int(oy + y4))
            time.sleep(0.2)
            xd.run(["xdotool", "click", "--repeat", "2", "--delay", "80", "1"])
            return xd.window_by_name(EDIT_FORM, 8)
        form = double_click_node4()
        c.require("edit: a double click on node 4 opens its form", form is not None)
        xd.activate(form)
        xd.key("Escape")
        c.check("edit: Esc closes the form", xd.window_gone(form, 5))
        time.sleep(0.5)
        c.check("edit: the double click and the cancelled form changed nothing",
                s.shot().img.data == redone.img.data and window_title(p.main) == "*" + name)
        form = double_click_node4()
        c.require("edit: the form opens again", form is not None)
        xd.activate(form)
        time.sleep(0.3)
        xd.type_text("2.5")   # x comes selected
        xd.key("Tab")
        xd.key("ctrl+a")
        xd.type_text("9.75")
        xd.key("Return")
        c.check("edit: OK closes the form", xd.window_gone(form, 5))
        typed = s.wait_change(redone)
        tx, ty = x4 + (2.5 - 3) * scale, y4 + (10 - 9.75) * scale
        c.check("edit: node 4 is drawn at the typed coordinates", has_mark(typed, tx, ty),
                "marks %s, expected near %.0f,%.0f" % (typed.node_marks(), tx, ty))

        def restore():
            s.press("alt+e")   # the Editar menu, then its item Re&staurar
            time.sleep(0.6)
            xd.key("s")
        restored = command(restore, typed, loaded, "Restaurar gives the element as loaded", name)
        s.press("ctrl+z")
        s.wait_change(restored)
        c.check("edit: Restaurar is undone like any change", window_title(p.main) == "*" + name)

        path = os.path.join(work, "typed.dat")
        s.press("w")
        c.require("edit: the save dialog takes a name", xd.answer_dialog(FILE_DIALOG, path))
        c.require("edit: the file is written", xd.wait_for(lambda: os.path.exists(path), 5))
        time.sleep(0.3)
        with open(path) as f:
            lines = f.read().splitlines()
        c.check("edit: the typed coordinates are saved as typed", len(lines) == 5 and
                lines[4] == "2.5 9.75" and lines[1:3] == ["0 0", "10 0"], repr(lines))
        c.check("edit: after saving the title names the new file without '*'",
                xd.wait_for(lambda: window_title(p.main) == "zemlo — typed.dat", 3),
                window_title(p.main))
        s.press("q")
        c.check("edit: 'q' ends the program with status 0", p.wait_exit(10) == 0)


EXPORT_DIALOG = "Exportar imagem"
ERROR_BOX = "Mensagem de Erro"


def export_to(s, path):
    """Ctrl+E, the file name typed over whatever the dialog proposes, Enter; True when the dialog
    came and went."""
    s.press("ctrl+e")
    wid = xd.window_by_name(EXPORT_DIALOG, 10)
    if wid is None:
        return False
    xd.activate(wid)
    time.sleep(0.3)
    xd.key("ctrl+a")
    xd.type_text(path)
    time.sleep(0.2)
    for _ in range(3):
        xd.key("Return")
        if xd.window_gone(wid, 2):
            return True
    return False


def uniform_points(img, step=7):
    """Pixels whose 7 x 7 neighbourhood is of one colour: inside band cells, away from edges."""
    points = []
    near = [(dx, dy) for dx in range(-3, 4) for dy in range(-3, 4)]
    for y in range(3, img.height - 3, step):
        for x in range(3, img.width - 3, step):
            c = img.pixel(x, y)
            if all(img.pixel(x + dx, y + dy) == c for dx, dy in near):
                points.append((x, y))
    return points


def top_marks(pic):
    """The marks of nodes 4 and 3, the two top corners, left to right."""
    marks = pic.node_marks()
    top = min(m[1] for m in marks) if marks else 0
    return sorted(m for m in marks if abs(m[1] - top) <= 3)


def wheel(s, loaded):
    """Two notches up over node 3 zoom in by 0.8 twice about it; two down zoom out by 1.2
    twice. The scale is read from the distance between the top nodes, which stay in sight."""
    c = s.c
    marks = top_marks(loaded)
    if not c.check("wheel: nodes 3 and 4 show as red squares", len(marks) == 2,
                   "%s" % loaded.node_marks()):
        return
    (x4, _), (x3, y3) = marks
    spacing = x3 - x4
    xd.mouse_move(int(round(s.canvas[0] + x3)), int(round(s.canvas[1] + y3)))
    time.sleep(0.3)
    xd.run(["xdotool", "click", "--repeat", "2", "--delay", "150", "4"])
    zoomed = s.wait_change(loaded)
    time.sleep(0.5)
    zoomed = s.shot()
    marks = top_marks(zoomed)
    ratio = (marks[-1][0] - marks[0][0]) / spacing if len(marks) == 2 else 0
    c.check("wheel: two notches up zoom in by 1/0.64", xd.near(ratio, 1 / 0.64, 0.03),
            "scale ratio %.3f, marks %s" % (ratio, marks))
    c.check("wheel: the node under the pointer stays where it was",
            any(xd.near(m[0], x3, 2) and xd.near(m[1], y3, 2) for m in marks),
            "marks %s, pointer at %.1f,%.1f" % (marks, x3, y3))
    xd.run(["xdotool", "click", "--repeat", "2", "--delay", "150", "5"])
    s.wait_change(zoomed)
    time.sleep(0.5)
    marks = top_marks(s.shot())
    ratio = (marks[-1][0] - marks[0][0]) / spacing if len(marks) == 2 else 0
    c.check("wheel: two notches down zoom out by 1.2 twice", xd.near(ratio, 1 / 0.64 / 1.44, 0.03),
            "scale ratio %.3f, marks %s" % (ratio, marks))


def export_session(c, exe, repo, tmp):
    """Export of the picture to PNG, SVG and PDF through the real dialog, each file read back,
    and the wheel zoom."""
    missing = xd.tools_missing(["pdftoppm", "pdfinfo", "convert"])
    if not c.check("export: pdftoppm, pdfinfo and convert are installed", not missing,
                   "missing %s" % missing):
        return
    work = work_dir(tmp, "work-export", repo)
    p = xd.Program(exe, work, tmp)
    s = Session(c, p, work)
    with running(c, p, "export session"):
        start = s.appear("export: ")
        s.press("ctrl+e")
        box = xd.window_by_name(ERROR_BOX, 8)
        c.check("export without an element: an error box instead of a dialog",
                box is not None and xd.window_by_name(EXPORT_DIALOG, 1) is None)
        if box is not None:
            xd.activate(box)
            xd.key("Return")
            c.check("export without an element: Enter closes the box", xd.window_gone(box, 5))
        s.first_open()
        c.require("export: the element is opened",
                  xd.answer_dialog(FILE_DIALOG, os.path.join(work, FIXTURE)))
        loaded = s.wait_change(start)
        wheel(s, loaded)
        s.press("f")
        shown = s.wait_picture(lambda q: same(q, loaded))
        w, h = s.canvas[2], s.canvas[3]

        png = os.path.join(work, "figura.png")
        c.require("export: PNG through the dialog", export_to(s, png) and
                  xd.wait_for(lambda: os.path.exists(png), 5))
        status, raw = xd.run(["convert", png, "ppm:-"], timeout=20)
        img = xd.read_ppm(raw) if status == 0 else None
        c.check("export: the PNG holds exactly the canvas's pixels",
                img is not None and img.differing(shown.img) == 0,
                "%s pixels differ" % (img.differing(shown.img) if img else "all"))

        svg = os.path.join(work, "figura.svg")
        c.require("export: SVG through the dialog", export_to(s, svg) and
                  xd.wait_for(lambda: os.path.exists(svg), 5))
        with open(svg, "rb") as f:
            head = f.read(400).decode(errors="replace")
        size = re.search(r'<svg width="(\d+)" height="(\d+)"', head)
        c.check("export: the SVG declares the canvas's size",
                size is not None and (int(size.group(1)), int(size.group(2))) == (w, h),
                "%s for a canvas %dx%d" % (size.groups() if size else None, w, h))

        pdf = os.path.join(work, "figura.pdf")
        c.require("export: PDF through the dialog", export_to(s, pdf) and
                  xd.wait_for(lambda: os.path.exists(pdf), 5))
        _, info = xd.run(["pdfinfo", pdf], timeout=20)
        pages = re.search(rb"^Pages:\s+(\d+)", info, re.M)
        c.check("export: the PDF has one page", pages is not None and pages.group(1) == b"1",
                info.decode(errors="replace").strip().replace("\n", "; "))
        out = os.path.join(tmp, "export-pdf")
        xd.run(["pdftoppm", "-r", "96", pdf, out], timeout=30)
        pages = sorted(glob.glob(out + "*.ppm"))
        c.check("export: pdftoppm turns the PDF into one page", len(pages) == 1, "%s" % pages)
        if pages:
            with open(pages[0], "rb") as f:
                page = xd.read_ppm(f.read())
            c.check("export: the PDF page has the canvas's size at 96 dpi",
                    xd.near(page.width, w, 1) and xd.near(page.height, h, 1),
                    "%dx%d for %dx%d" % (page.width, page.height, w, h))
            points = uniform_points(shown.img)
            bad = [q for q in points if q[0] < page.width and q[1] < page.height and
                   max(abs(a - b) for a, b in zip(page.pixel(*q), shown.img.pixel(*q))) > 3]
            c.check("export: the PDF shows the canvas's colours inside the cells",
                    len(points) > 500 and len(bad) <= len(points) // 200,
                    "%d of %d points differ" % (len(bad), len(points)))
        s.press("q")
        c.check("export: 'q' ends the program with status 0", p.wait_exit(10) == 0)


def decimal_comma_session(c, exe, repo, tmp):
    """Under the locale of the program's users, with its decimal comma, a sample with
    fractional coordinates opens and saves back with points; then a broken file loses the
    element and the help screen shows at once."""
    work = work_dir(tmp, "work-locale", repo)
    with open(os.path.join(work, "short.dat"), "w") as f:
        f.write("8\n0 0\n2 0\n2 2\n0 2\n1 0\n2 1\n1 2\n")
    sample = "t6-distorted.dat"
    saved = os.path.join(work, "saved-locale.dat")
    kept = {k: os.environ.get(k) for k in ("LANG", "LC_ALL")}
    os.environ.update(LANG="pt_BR.UTF-8", LC_ALL="pt_BR.UTF-8")
    try:
        p = xd.Program(exe, work, tmp)
    finally:
        for k, v in kept.items():
            if v is None:
                os.environ.pop(k, None)
            else:
                os.environ[k] = v
    s = Session(c, p, work)
    with running(c, p, "decimal-comma session"):
        start = s.appear("pt_BR.UTF-8: ")
        s.first_open()
        c.require("pt_BR.UTF-8: 'o' opens the file dialog",
                  xd.answer_dialog(FILE_DIALOG, os.path.join(work, sample)))
        pic = s.wait_change(start)
        c.check("pt_BR.UTF-8: %s opens with its bands (7.8 is read as 7.8)" % sample,
                pic.coloured > 500 and xd.window_by_name("Mensagem de Erro", 1) is None,
                "%d coloured pixels" % pic.coloured)
        s.press("w")
        c.require("pt_BR.UTF-8: 'w' opens the save dialog",
                  xd.answer_dialog(FILE_DIALOG, saved))
        xd.wait_for(lambda: os.path.exists(saved) and os.path.getsize(saved) > 0, 5)
        time.sleep(0.3)
        with open(os.path.join(repo, "examples", sample)) as f:
            expected = f.read()
        text = open(saved).read() if os.path.exists(saved) else ""
        c.check("pt_BR.UTF-8: the saved file has points, as the sample", text == expected,
                repr(text))

        # A file that ends inside its coordinates loses the element: the help screen replaces
        # it on the canvas while the error box is still up.
        shown = s.shot()
        s.press("o")
        c.require("'o' opens the file dialog for a broken file",
                  xd.answer_dialog(FILE_DIALOG, os.path.join(work, "short.dat")))
        box = xd.window_by_name("Mensagem de Erro", 8)
        c.check("a file that ends early gives the data error box", box is not None)
        help_pic = s.wait_change(shown)
        c.check("while the box is up, the canvas shows the help screen, not the lost element",
                help_pic.coloured == 0 and help_pic.dark > 200,
                "%d coloured, %d dark pixels" % (help_pic.coloured, help_pic.dark))
        if box is not None:
            xd.activate(box)
            xd.key("Return")
            xd.window_gone(box, 5)
        s.press("q")
        c.check("pt_BR.UTF-8: 'q' ends the program with status 0", p.wait_exit(10) == 0,
                "status %s" % p.proc.poll())


def main():
    # Sessions of their own modules, which use this module's helpers.
    from options_e2e import options_session
    from unsaved_e2e import unsaved_session
    from region_e2e import region_session
    exe, repo, tmp = (os.path.abspath(a) for a in sys.argv[1:4])
    c = xd.Checks()
    main_session(c, exe, repo, tmp)
    close_box_session(c, exe, repo, tmp)
    layout_error_session(c, exe, repo, tmp, "missing", None)
    with open(os.path.join(repo, "res", "zemlo.led")) as f:
        good = f.read()
    layout_error_session(c, exe, repo, tmp, "broken",
                         good + "\nbroken = vbox(label(\"unterminated)\n")
    large_grid_session(c, exe, repo, tmp)
    edit_session(c, exe, repo, tmp)
    export_session(c, exe, repo, tmp)
    reading_session(c, exe, repo, tmp)
    without_reading_session(c, exe, repo, tmp, good)
    decimal_comma_session(c, exe, repo, tmp)
    options_session(c, exe, repo, tmp)
    unsaved_session(c, exe, repo, tmp)
    region_session(c, exe, repo, tmp)
    print("end-to-end: %d passed, %d failed" % (c.passed, c.failed), flush=True)
    return 1 if c.failed else 0


# ---- Reading the picture: legend, readout, probe, zero level ------------------------------------

def red_text(img, rect):
    """Pixels of red text (antialiased included) inside rect."""
    x, y, w, h = rect
    return sum(1 for yy in range(y, y + h) for xx in range(x, x + w)
               if img.pixel(xx, yy)[0] > 180 and max(img.pixel(xx, yy)[1:]) < 90)


def legend_bar(img, rect):
    """The legend's bar inside rect: for each band colour, the mean row where it shows in the
    bar's column, and the rows of that column that are white between the bar's ends (the zero
    tick's core). None when no column shows band colours."""
    x, y, w, h = rect
    best, column = 0, None
    for xx in range(x, x + w):
        n = sum(1 for yy in range(y, y + h) if img.pixel(xx, yy) in xd.BAND_SET)
        if n > best:
            best, column = n, xx
    if column is None:
        return None
    rows = {}
    for yy in range(y, y + h):
        c = img.pixel(column, yy)
        if c in xd.BAND_SET:
            rows.setdefault(xd.BANDS.index(c), []).append(yy)
    coloured = [r for rs in rows.values() for r in rs]
    white = [yy for yy in range(min(coloured), max(coloured))
             if img.pixel(column, yy) == xd.WHITE] if coloured else []
    return {b: sum(rs) / len(rs) for b, rs in rows.items()}, white


class Reading:
    """The canvas, the legend right of it and the readout line across the window's bottom."""

    def __init__(self, s):
        self.s = s
        x, y, w, h = s.canvas
        wx, wy, ww, wh = xd.geometry(s.p.main)
        self.legend = (x + w + 2, y, wx + ww - (x + w + 2) - 2, h)
        self.readout = (wx + 2, y + h + 1, ww - 4, min(30, wy + wh - (y + h + 1)))

    def shot(self):
        return xd.screenshot()


def reading_session(c, exe, repo, tmp):
    work = work_dir(tmp, "work-reading", repo)
    p = xd.Program(exe, work, tmp)
    s = Session(c, p, work)
    with running(c, p, "reading session"):
        c.require("reading: the main window appears", p.find_main() is not None)
        c.require("reading: the canvas is found", s.locate_canvas() is not None)
        r = Reading(s)
        empty = r.shot()
        c.check("reading: with no element the legend is blank and the readout empty",
                legend_bar(empty, r.legend) is None and red_text(empty, r.readout) == 0)
        start = s.shot()
        c.require("reading: q8-distorted.dat opens",
                  s.open_file(os.path.join(work, "q8-distorted.dat")))
        loaded = s.wait_change(start)
        img = r.shot()
        bar = legend_bar(img, r.legend)
        c.require("reading: the legend shows a bar", bar is not None)
        means, white = bar
        c.check("reading: the legend's nine colours run from blue at the bottom to red at the top",
                sorted(means) == list(range(9)) and
                all(means[b] < means[b - 1] for b in range(1, 9)), "%s" % means)
        c.check("reading: the legend marks 0 (det J from -2 to 16) a ninth of the way up",
                len(white) == 1 and xd.near(white[0], means[0] - 0.5 * (means[0] - means[1]), 4),
                "white rows %s, bands %s" % (white, means))
        c.check("reading: the readout is red for an invalid element",
                red_text(img, r.readout) > 80, "%d red pixels" % red_text(img, r.readout))

        # The probe: over the element's left arm the probe shows in the readout's second line
        # while the verdict stays red above it, and the canvas and the message line stay as they
        # were; leaving the canvas empties the second line again.
        x, y, w, h = s.canvas
        marks = loaded.node_marks()
        left = min(m[0] for m in marks)
        still = img.crop(r.readout)
        xd.mouse_move(x + int(left) + 8, y + h // 2)
        time.sleep(0.2)
        xd.mouse_move(x + int(left) + 9, y + h // 2 + 1)
        def readout_is(differs):
            def seen():
                i = r.shot()
                return i if (i.crop(r.readout).data != still.data) == differs else None
            return seen
        hovered = xd.wait_for(readout_is(True), 5, step=0.25)
        c.check("reading: hovering shows the probe below the verdict, which stays red",
                hovered is not None and red_text(hovered, r.readout) > 80)
        if hovered is not None:
            c.check("reading: the probe leaves the canvas alone",
                    same(xd.Picture(hovered.crop(s.canvas)), loaded))
        xd.mouse_move(x + w // 2, y - 40)   # up over the message line
        back = xd.wait_for(readout_is(False), 5, step=0.25)
        c.check("reading: leaving the canvas empties the probe's line", back is not None)

        # Drag node 7 (the lowest mark) right and up by a few pixels' worth of world units: the
        # legend follows while the button is held.
        n7 = max(marks, key=lambda m: m[1])
        xd.mouse_move(x + int(n7[0]), y + int(n7[1]))
        time.sleep(0.2)
        xd.mouse_down()
        time.sleep(0.2)
        for k in range(1, 7):
            xd.mouse_move(x + int(n7[0]) + 11 * k, y + int(n7[1]) - 4 * k)
            time.sleep(0.12)
        time.sleep(0.4)
        held = r.shot()
        c.check("reading: while a node is dragged the legend follows",
                held.crop(r.legend).differing(img.crop(r.legend)) > 50)
        xd.mouse_up()
        time.sleep(0.8)
        xd.mouse_move(x + w // 2, y - 40)
        time.sleep(0.5)
        dragged = r.shot()
        c.check("reading: the dragged element is still invalid (red readout)",
                red_text(dragged, r.readout) > 80)

        # The zero level on request: only black and white pixels are added, and off again the
        # picture is as before.
        before = xd.Picture(dragged.crop(s.canvas))
        s.press("ctrl+j")
        on = s.wait_change(before)
        added = [(xx, yy) for xx, yy, col in on.img.pixels() if col != before.img.pixel(xx, yy)]
        c.check("reading: Ctrl+J draws the zero level in black and white",
                len(added) > 30 and all(on.img.pixel(xx, yy) in ((0, 0, 0), xd.WHITE)
                                        for xx, yy in added), "%d pixels added" % len(added))
        s.press("ctrl+j")
        off = s.wait_change(on)
        c.check("reading: Ctrl+J again gives the picture without it", same(off, before),
                "%d pixels differ" % off.img.differing(before.img))

        # Node 7 back up well inside: valid, so the readout turns black and the tick goes.
        pic = off
        m7 = max(pic.node_marks(), key=lambda m: m[1])
        xd.mouse_move(x + int(m7[0]), y + int(m7[1]))
        time.sleep(0.2)
        xd.mouse_down()
        time.sleep(0.2)
        xd.mouse_move(x + int(m7[0]), y + int(m7[1]) - 60)
        time.sleep(0.2)
        xd.mouse_move(x + int(m7[0]), y + int(m7[1]) - 120)
        time.sleep(0.3)
        xd.mouse_up()
        time.sleep(0.8)
        xd.mouse_move(x + w // 2, y - 40)
        time.sleep(0.5)
        valid = r.shot()
        vbar = legend_bar(valid, r.legend)
        c.check("reading: a valid element's readout is not red and its legend has no zero tick",
                red_text(valid, r.readout) == 0 and vbar is not None and vbar[1] == [],
                "%d red pixels, bar %s" % (red_text(valid, r.readout), vbar))
        quit_discarding(s)   # the drags are left unsaved on purpose
        c.check("reading: 'q' ends the program with status 0", p.wait_exit(10) == 0)


def without_reading_session(c, exe, repo, tmp, layout):
    """The shipped layout without the legend, the parent view (and the split beside it) and the
    readout: the program runs as before."""
    minimal = re.sub(r"\nlegend = canvas\[[^\]]*\]\(drvLegendRedisplay\)\n", "\n", layout)
    minimal = re.sub(r"\nparent = canvas\[[^\]]*\]\(drvParentRedisplay\)\n", "\n", minimal)
    minimal = re.sub(r"\nreadout = label\[[^\]]*\]\(\"\"\)\n", "\n", minimal)
    minimal = re.sub(r"\nparentSplit = split\[[^\]]*\]\([^\n]*\n[^\n]*\)\n", "\n", minimal)
    minimal = re.sub(r"hbox\[GAP=6\]\(commands, parentSplit\),\n    readout",
                     "hbox[GAP=6](commands, datascreen)", minimal)
    work = work_dir(tmp, "work-without-reading", repo, layout=False)
    with open(os.path.join(work, "zemlo.led"), "w") as f:
        f.write(minimal)
    p = xd.Program(exe, work, tmp)
    s = Session(c, p, work)
    with running(c, p, "session without legend"):
        c.require("without legend: the layout has neither legend nor readout",
                  "legend =" not in minimal and "readout =" not in minimal and
                  "parent =" not in minimal and "datascreen, legend" not in minimal and
                  "parentSplit" not in minimal)
        start = s.appear("without legend: ")
        c.require("without legend: q8-distorted.dat opens",
                  s.open_file(os.path.join(work, "q8-distorted.dat")))
        pic = s.wait_change(start)
        c.check("without legend: the element shows its bands and grid",
                len(pic.bands_present()) == 9 and pic.dark > 300)
        x, y, w, h = s.canvas
        xd.mouse_move(x + w // 2, y + h // 2)
        time.sleep(0.5)
        c.check("without legend: hovering changes nothing on the canvas", same(s.shot(), pic))
        s.press("q")
        c.check("without legend: 'q' ends the program with status 0", p.wait_exit(10) == 0)


if __name__ == "__main__":
    sys.exit(main())
