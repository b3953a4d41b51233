"""End-to-end: the valid region of a node whose refinement does not converge, in a real window.
The strongly distorted invalid Q9 whose region of node 4 once kept the program from answering:
with "Região válida do nó" on (Ctrl+R), a click on node 4 shows the region as far as it was
proven at once, the window serves the next input at once, and the readout ends with the
region's words, "região aproximada (limite atingido)": the same glyphs as the words
"aproximada (limite atingido)" of the best position's readout (Ctrl+B). The readout is longer
than the screen is wide, so the window is widened past the screen's left edge to show its end.

Called from run_e2e.main() as region_session(c, exe, repo, tmp).
"""

import os
import time

import run_e2e as e2e
import xdriver as xd

FREEZING_Q9 = [(-31.4979, -37.8974), (-31.3289, -38.9685), (-31.3076, -38.8604),
               (-31.4614, -37.9079), (-31.4032, -38.5167), (-31.3109, -38.9169),
               (-31.3614, -38.5395), (-31.48, -37.9421), (-31.3859, -38.4533)]
SHADE = (200, 200, 200)   # the hatching outside a node's valid region
PROMPT = 2.0              # seconds within which the window answers: at once, on a busy machine
DIVISIONS = 10            # the grid's n at start
WIDE = (3200, 740)        # the widened window's width and height
TAIL = 160                # pixels of the end of a readout compared: "ximada (limite atingido)"


def q9_point(nodes, r, s):
    """The Q9's map at (r, s): Lagrange quadratics in each direction."""
    def lagrange(t):
        return {-1: 0.5 * t * (t - 1), 0: 1 - t * t, 1: 0.5 * t * (t + 1)}
    places = [(-1, -1), (1, -1), (1, 1), (-1, 1), (0, -1), (1, 0), (0, 1), (-1, 0), (0, 0)]
    lr, ls = lagrange(r), lagrange(s)
    x = sum(lr[a] * ls[b] * n[0] for (a, b), n in zip(places, nodes))
    y = sum(lr[a] * ls[b] * n[1] for (a, b), n in zip(places, nodes))
    return x, y


def node_pixel(nodes, k, canvas):
    """Where node k shows on the canvas of the fitted picture: the box of the grid's samples,
    widened by 1.1 to the canvas's shape about its centre, over the canvas's pixels."""
    w, h = canvas[2], canvas[3]
    grid = [-1 + 2.0 * i / DIVISIONS for i in range(DIVISIONS + 1)]
    pts = [q9_point(nodes, r, s) for r in grid for s in grid]
    x0, x1 = min(p[0] for p in pts), max(p[0] for p in pts)
    y0, y1 = min(p[1] for p in pts), max(p[1] for p in pts)
    dx, dy = 1.1 * (x1 - x0), 1.1 * (y1 - y0)
    width, height = (dy * w / h, dy) if dy * w > dx * h else (dx, dx * h / w)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    return ((nodes[k][0] - (cx - width / 2)) / width * (w - 1),
            ((cy + height / 2) - nodes[k][1]) / height * (h - 1))


def shaded(img):
    """The hatching's pixels in a picture (counted on its bytes: quick enough to poll with)."""
    return img.data.count(bytes(SHADE))


def canvas_until(s, predicate, timeout=10):
    """Screenshots of the canvas, taken as fast as they come, until predicate(image) holds;
    returns the last one and the seconds it took."""
    began = time.monotonic()
    while True:
        img = xd.screenshot().crop(s.canvas)
        took = time.monotonic() - began
        if predicate(img) or took >= timeout:
            return img, took
        time.sleep(0.02)


def readout_ink(img, window):
    """The readout's first line on the screen, as a set of (x, y) of its text's pixels (those
    far from the window's grey), x from the screen's left edge and y from the line's top; None
    when no line of text is found. The line is the lowest band of rows holding text in the
    window (the second line is empty while the pointer is off the canvas)."""
    wx, wy, ww, wh = window
    x1 = min(img.width, wx + ww)
    back = img.pixel(x1 - 3, wy + wh - 3)

    def ink(x, y):
        return max(abs(a - b) for a, b in zip(img.pixel(x, y), back)) > 80

    rows = [y for y in range(wy + wh - 1, wy + wh // 2, -1)
            if any(ink(x, y) for x in range(0, x1, 1))]
    if not rows:
        return None
    bottom = rows[0]
    top = bottom
    while top - 1 in rows:
        top -= 1
    return {(x, y - top) for y in range(top, bottom + 1) for x in range(0, x1) if ink(x, y)}


def readout_end(wid):
    """The readout's first line (readout_ink) with the window moved left, a step at a time,
    until the line ends on the screen; None when it never does."""
    for left in range(0, -WIDE[0] + 400, -400):
        xd.run(["xdotool", "windowmove", str(wid), str(left), "0"])
        xd.wait_for(lambda: abs(xd.geometry(wid)[0] - left) <= 2 or None, 5)
        time.sleep(0.5)
        img = xd.screenshot()
        ink = readout_ink(img, xd.geometry(wid))
        if ink and TAIL < max(x for x, _ in ink) < img.width - 20:
            return ink
    return None


def tail(ink, width):
    """The last width columns of a line's text, from its own left edge."""
    end = max(x for x, _ in ink)
    return {(x - (end - width), y) for x, y in ink if x > end - width}


def dilated(pixels):
    """The pixels and their eight neighbours."""
    return {(x + dx, y + dy) for x, y in pixels for dx in (-1, 0, 1) for dy in (-1, 0, 1)}


def best_mismatch(part, ink):
    """The least share of part's pixels by which it and the text of ink under it differ at any
    shift, a pixel counting when no pixel of the other lies within one pixel of it (the same
    glyphs drawn in another colour, or half a pixel over, differ at their edges only)."""
    width = max(x for x, _ in part) + 1
    near_part = dilated(part)
    near_ink = dilated(ink)
    xs = sorted({x for x, _ in ink})
    best = None
    for shift in range(xs[0] - width, xs[-1] + 1):
        for dy in (-1, 0, 1):
            alone = sum(1 for x, y in part if (x + shift, y + dy) not in near_ink)
            alone += sum(1 for x, y in ink if shift <= x < shift + width and
                         (x - shift, y - dy) not in near_part)
            best = alone if best is None else min(best, alone)
    return best / max(1, len(part))


def region_session(c, exe, repo, tmp):
    work = e2e.work_dir(tmp, "work-region", repo)
    path = os.path.join(work, "freezing-q9.dat")
    with open(path, "w") as f:
        f.write("9\n" + "".join("%s %s\n" % n for n in FREEZING_Q9))
    p = xd.Program(exe, work, tmp)
    s = e2e.Session(c, p, work)
    with e2e.running(c, p, "region session"):
        start = s.appear("region: ")
        s.first_open()
        c.require("region: the Q9 opens", xd.answer_dialog(e2e.FILE_DIALOG, path))
        s.wait_change(start)
        s.press("ctrl+r")
        time.sleep(0.4)
        px, py = node_pixel(FREEZING_Q9, 3, s.canvas)
        x, y = s.canvas[0], s.canvas[1]
        xd.mouse_move(x + int(round(px)), y + int(round(py)))
        time.sleep(0.2)
        xd.mouse_down()
        xd.mouse_up()
        shown, took = canvas_until(s, lambda img: shaded(img) > 200)
        c.check("region: Ctrl+R and a click on node 4 of the Q9 show its region at once",
                shaded(shown) > 200 and took < PROMPT,
                "%d shaded pixels after %.2f s" % (shaded(shown), took))
        # The next input is served at once: "-" zooms out.
        s.press("minus")
        out, took = canvas_until(s, lambda img: img.data != shown.data)
        c.check("region: the next key ('-') is served at once",
                out.data != shown.data and took < PROMPT, "%.2f s" % took)

        # The readout's end, shown by a window wider than the screen.
        xd.mouse_move(s.canvas[0] + s.canvas[2] // 2, s.canvas[1] - 40)   # off the canvas
        xd.run(["xdotool", "windowsize", str(p.main), str(WIDE[0]), str(WIDE[1])])
        xd.wait_for(lambda: xd.geometry(p.main)[2] == WIDE[0] or None, 5)
        region = readout_end(p.main)
        c.require("region: the end of the readout is found", region is not None)
        before = xd.Picture(xd.screenshot())
        s.press("ctrl+b")
        xd.wait_for(lambda: xd.Picture(xd.screenshot()).img.data != before.img.data or None, 5)
        time.sleep(0.5)
        best = readout_end(p.main)
        c.require("region: the end of the best position's readout is found", best is not None)
        own = best_mismatch(tail(region, TAIL), best)
        other = best_mismatch(tail(best, TAIL), region)
        c.check("region: the readout ends with the words of an approximate result, "
                "'aproximada (limite atingido)', as the best position's readout shows them",
                own < 0.05 and other > 0.2,
                "the region's end differs by %.0f%%, the best position's own end by %.0f%%"
                % (100 * own, 100 * other))
        e2e.quit_discarding(s)
        c.check("region: 'q' ends the program with status 0", p.wait_exit(10) == 0)
