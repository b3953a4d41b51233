"""End-to-end session of the picture's options in a real X window, with the shipped layout: the
parent element beside the element, the minimum marked, the node numbers, the colour scale centred
on zero, colours that follow the drag, the linked pointers, the Jacobian's arrows, the valid
region of a node and its best position, each turned on by its accelerator and checked by the
pixels of the canvases.

Called from run_e2e.main(): options_session(checks, program, repo, scratch).
"""

import os
import time

import run_e2e as e2e
import xdriver as xd

# The textbook T6 whose mid-side node 4 lies beyond the quarter point of its side: invalid,
# its negative strip a sliver along node 1 on the element, a visible strip in the parent view.
QUARTER_T6 = "6\n1 1\n9 1\n5 8\n2.5 1\n7 4.5\n3 4.5\n"
SHADE = (200, 200, 200)   # the hatching outside a node's valid region
BLACK = (0, 0, 0)


def parent_rect(s, img):
    """The parent view: the last group of columns right of the canvas, in its top 170 rows,
    that shows band colours (the legend's bar is the group before it). None when not found."""
    x, y, w, h = s.canvas
    wx, wy, ww, wh = xd.geometry(s.p.main)
    cols = [xx for xx in range(x + w + 2, min(wx + ww, img.width))
            if any(img.pixel(xx, yy) in xd.BAND_SET for yy in range(y, y + 170, 2))]
    if not cols:
        return None
    groups = [[cols[0]]]
    for xx in cols[1:]:
        if xx - groups[-1][-1] > 6:
            groups.append([])
        groups[-1].append(xx)
    last = groups[-1]
    if len(groups) < 2 or len(last) < 40:
        return None
    return (last[0] - 4, y, last[-1] - last[0] + 9, 170)


def marker_near(img, px, py, radius=6):
    """Whether a minimum marker (a black square holding a white ring and a black centre) has
    its centre within radius pixels of (px, py)."""
    for cy in range(py - radius, py + radius + 1):
        for cx in range(px - radius, px + radius + 1):
            try:
                if (img.pixel(cx, cy) == BLACK and img.pixel(cx - 2, cy) == xd.WHITE and
                        img.pixel(cx + 2, cy) == xd.WHITE and img.pixel(cx, cy - 2) == xd.WHITE and
                        img.pixel(cx - 4, cy) == BLACK and img.pixel(cx + 4, cy) == BLACK):
                    return True
            except IndexError:
                continue
    return False


def recoloured(a, b):
    """Pixels that show a band colour in both pictures, a different one in each."""
    return sum(1 for xx, yy, col in b.img.pixels()
               if col in xd.BAND_SET and a.img.pixel(xx, yy) in xd.BAND_SET
               and a.img.pixel(xx, yy) != col)


def repainted(a, b, palette):
    """Pixels that show a band colour in a and a colour of the given palette in b."""
    return sum(1 for xx, yy, col in b.img.pixels()
               if col in palette and a.img.pixel(xx, yy) in xd.BAND_SET)


def press_and_wait(s, keys, before):
    s.press(keys)
    return s.wait_change(before)


def quarter_t6_part(c, s, work):
    """The parent view, the minimum's marker, the node numbers, the centred scale, the linked
    pointers and the colours during a drag, on the quarter-point T6."""
    path = os.path.join(work, "quarter-t6.dat")
    with open(path, "w") as f:
        f.write(QUARTER_T6)
    start = s.shot()
    c.require("options: the quarter-point T6 opens", s.open_file(path))
    loaded = s.wait_change(start)
    img = xd.screenshot()
    prect = parent_rect(s, img)
    c.require("options: the parent view is beside the legend", prect is not None)
    parent = xd.Picture(img.crop(prect))
    c.check("options: the parent view shows the negative strip (the lowest band) at default size",
            parent.bands[0] > 30, "%d pixels of the lowest band" % parent.bands[0])
    # Node 1, at (1, 1), is the lowest-left node mark of the element.
    marks = loaded.node_marks()
    n1 = min(marks, key=lambda m: m[0] + (10 ** 4 - m[1]))
    on = press_and_wait(s, "ctrl+m", loaded)
    c.check("options: Ctrl+M marks the minimum at node 1",
            marker_near(on.img, int(round(n1[0])), int(round(n1[1]))), "node 1 at %s" % (n1,))
    after = xd.screenshot()
    c.check("options: the parent view marks the minimum too",
            after.crop(prect).differing(img.crop(prect)) > 20)
    numbered = press_and_wait(s, "ctrl+n", on)
    added = [(xx, yy) for xx, yy, col in numbered.img.pixels() if col != on.img.pixel(xx, yy)]
    c.check("options: Ctrl+N writes the node numbers in black on white",
            len(added) > 60 and all(numbered.img.pixel(xx, yy) in (BLACK, xd.WHITE)
                                    for xx, yy in added), "%d pixels changed" % len(added))

    centred = press_and_wait(s, "ctrl+2", numbered)
    c.check("options: Ctrl+2 (centrada em zero) repaints the bands in the diverging palette",
            repainted(numbered, centred, xd.DIVERGING_SET) > 500,
            "%d pixels" % repainted(numbered, centred, xd.DIVERGING_SET))
    back = press_and_wait(s, "ctrl+1", centred)
    c.check("options: Ctrl+1 gives the element's own scale back", e2e.same(back, numbered),
            "%d pixels differ" % back.img.differing(numbered.img))

    # Linked pointers: hovering the element shows a cross in the parent view; leaving the
    # canvas takes it away.
    x, y, w, h = s.canvas
    still = xd.screenshot().crop(prect)
    xd.mouse_move(x + w // 2, y + h // 2)
    time.sleep(0.2)
    xd.mouse_move(x + w // 2 + 3, y + h // 2 + 2)
    crossed = xd.wait_for(lambda: (lambda i: i if i.differing(still) > 8 else None)(
        xd.screenshot().crop(prect)), 5, step=0.25)
    c.check("options: hovering the element draws a cross in the parent view", crossed is not None)
    xd.mouse_move(x + w // 2, y - 40)
    gone = xd.wait_for(lambda: (lambda i: i if i.differing(still) == 0 else None)(
        xd.screenshot().crop(prect)), 5, step=0.25)
    c.check("options: leaving the canvas takes the cross away", gone is not None)

    # The Jacobian matrix (Ctrl+K): hovering the element draws its tangent arrows in XOR;
    # leaving the canvas gives the picture back pixel for pixel.
    s.press("ctrl+k")
    time.sleep(0.5)
    plain = s.shot()
    xd.mouse_move(x + w // 2, y + h // 2)
    time.sleep(0.2)
    xd.mouse_move(x + w // 2 + 2, y + h // 2 + 1)
    arrows = s.wait_change(plain, 5)
    c.check("options: with Ctrl+K hovering the element draws the tangent arrows",
            arrows.img.differing(plain.img) > 40, "%d pixels" % arrows.img.differing(plain.img))
    xd.mouse_move(x + w // 2, y - 40)
    restored = s.wait_picture(lambda p: p.img.data == plain.img.data, 5)
    c.check("options: leaving the canvas takes the arrows away, pixel for pixel",
            restored.img.data == plain.img.data, "%d pixels differ" % restored.img.differing(plain.img))
    s.press("ctrl+k")

    # Colours that follow the drag: node 3 (the top one) pulled down; while the button is
    # held, band pixels change colour (the rubber band alone only inverts them).
    s.press("ctrl+d")
    time.sleep(0.5)
    before = s.shot()
    n3 = min(before.node_marks(), key=lambda m: m[1])
    xd.mouse_move(x + int(n3[0]), y + int(n3[1]))
    time.sleep(0.2)
    xd.mouse_down()
    time.sleep(0.2)
    for k in range(1, 6):
        xd.mouse_move(x + int(n3[0]) + 4 * k, y + int(n3[1]) + 12 * k)
        time.sleep(0.15)
    time.sleep(0.5)
    during = s.shot()
    held_parent = xd.screenshot().crop(prect)
    xd.mouse_up()
    c.check("options: with Ctrl+D the bands move during the drag",
            recoloured(before, during) > 300, "%d pixels" % recoloured(before, during))
    c.check("options: the parent view follows the drag",
            held_parent.differing(still) > 30)
    time.sleep(0.8)
    for keys in ("ctrl+d", "ctrl+n", "ctrl+m", "ctrl+z"):
        s.press(keys)
        time.sleep(0.4)
    xd.mouse_move(x + w // 2, y - 40)
    plain = s.wait_picture(lambda p: e2e.same(p, loaded), 5)
    c.check("options: every option off and the drag undone, the picture is the first",
            e2e.same(plain, loaded), "%d pixels differ" % plain.img.differing(loaded.img))


def region_part(c, s, work):
    """The valid region of a mid-side node of q8.dat: its edge at the side's quarter points,
    the verdict red past them, the best position and its undo."""
    before = s.shot()
    c.require("options: q8.dat opens", s.open_file(os.path.join(work, "q8.dat")))
    loaded = s.wait_change(before)
    marks = loaded.node_marks()
    bottom = [m for m in marks if m[1] > max(mm[1] for mm in marks) - 3]
    c.require("options: the bottom side's three nodes are found", len(bottom) == 3,
              "%s" % bottom)
    left, mid, right = sorted(bottom)
    r = e2e.Reading(s)
    s.press("ctrl+r")
    time.sleep(0.4)
    # A click on node 5 picks it: its region is drawn.
    x, y = s.canvas[0], s.canvas[1]
    xd.mouse_move(x + int(mid[0]), y + int(mid[1]))
    time.sleep(0.2)
    xd.mouse_down()
    xd.mouse_up()
    shown = s.wait_change(loaded)
    shade = sum(1 for _, _, col in shown.img.pixels() if col == SHADE)
    c.check("options: Ctrl+R and a click on node 5 shade the outside of its region",
            shade > 200, "%d shaded pixels" % shade)
    row = int(round(mid[1]))
    q1 = left[0] + (mid[0] - left[0]) / 2
    q3 = mid[0] + (right[0] - mid[0]) / 2
    whites = [xx for xx in range(shown.img.width)
              if loaded.img.pixel(xx, row) == BLACK and shown.img.pixel(xx, row) == xd.WHITE]
    c.check("options: the region's edge crosses the side at its quarter points",
            whites and all(abs(xx - q1) <= 3 or abs(xx - q3) <= 3 for xx in whites) and
            any(abs(xx - q1) <= 3 for xx in whites) and any(abs(xx - q3) <= 3 for xx in whites),
            "white at %s, quarter points at %.1f and %.1f" % (whites, q1, q3))

    # Past the quarter point the verdict turns red; the best position brings it back.
    moved = e2e.drag_pixels(s, (mid[0], mid[1]), (left[0] + (mid[0] - left[0]) * 0.3, mid[1]))
    time.sleep(0.5)
    img = r.shot()
    c.check("options: node 5 past the quarter point: the readout turns red",
            e2e.red_text(img, r.readout) > 80)
    s.press("ctrl+b")
    best = s.wait_change(moved)
    time.sleep(0.4)
    img = r.shot()
    c.check("options: Ctrl+B (melhor posição) makes the element valid again",
            e2e.red_text(img, r.readout) == 0)
    c.check("options: node 5 is back at the middle of its side", e2e.has_mark(best, mid[0], mid[1]))
    s.press("ctrl+z")
    undone = s.wait_change(best)
    c.check("options: Ctrl+Z takes the best position back", e2e.same(undone, moved),
            "%d pixels differ" % undone.img.differing(moved.img))
    s.press("ctrl+z")
    s.wait_change(undone)
    s.press("ctrl+r")
    plain = s.wait_picture(lambda p: e2e.same(p, loaded), 5)
    c.check("options: Ctrl+R again and the drag undone: the picture is the first",
            e2e.same(plain, loaded), "%d pixels differ" % plain.img.differing(loaded.img))


def parent_left_edge(img, prect, y):
    """The first column of the parent view's canvas: the white run along row y that holds the
    parent view's coloured columns, followed to its left end."""
    x = prect[0] + 4
    while x > 0 and img.pixel(x - 1, y) == xd.WHITE:
        x -= 1
    return x


def handle_drag(hx, y, dx):
    """Drags the handle between the views by dx pixels, in steps, as a hand does."""
    xd.mouse_move(hx, y)
    time.sleep(0.2)
    xd.mouse_down()
    time.sleep(0.2)
    for k in range(1, 6):
        xd.mouse_move(hx + dx * k // 5, y)
        time.sleep(0.1)
    xd.mouse_up()
    time.sleep(0.8)


def split_part(c, s, work, tmp):
    """The handle between the element canvas and the parent view, dragged with the mouse: the
    parent view grows by as much and is drawn at its new size; the size is kept in the user's
    configuration; dragged back, the view is as it was."""
    before = s.shot()
    c.require("split: the quarter-point T6 opens again",
              s.open_file(os.path.join(work, "quarter-t6.dat")))
    s.wait_change(before)
    xd.mouse_move(5, 5)
    time.sleep(0.3)
    img = xd.screenshot()
    prect = parent_rect(s, img)
    c.require("split: the parent view is found", prect is not None)
    x, y, w, h = s.canvas
    left = parent_left_edge(img, prect, y + 2)
    _, side = xd.longest_white_run(img, y + 2, left, min(img.width, left + 400))
    c.check("split: the parent view is 160 pixels wide at start", xd.near(side, 160, 1),
            "%d" % side)
    small = sum(1 for xx in range(left, left + side) for yy in range(y, y + side)
                if img.pixel(xx, yy) in xd.BAND_SET)
    handle_drag(left - 3, y + 200, -150)
    img = xd.screenshot()
    moved = left - 150
    grown_left = parent_left_edge(img, (moved, y), y + 2)
    _, grown = xd.longest_white_run(img, y + 2, grown_left, min(img.width, grown_left + 400))
    c.check("split: dragged 150 pixels to the left, the parent view is 150 pixels wider",
            xd.near(grown_left, moved, 2) and xd.near(grown, 310, 2),
            "left edge %d (expected %d), %d wide" % (grown_left, moved, grown))
    large = sum(1 for xx in range(grown_left, grown_left + grown)
                for yy in range(y, y + grown) if img.pixel(xx, yy) in xd.BAND_SET)
    c.check("split: the parent element is drawn at the larger size", large > 2 * small,
            "%d band pixels, %d before" % (large, small))
    settings = os.path.join(tmp, "config", "zemlo", "settings")
    kept = open(settings).read() if os.path.exists(settings) else ""
    c.check("split: the size is kept in the user's configuration",
            "parentSide=%d" % grown in kept.split("\n"), kept.replace("\n", "; "))
    handle_drag(grown_left - 3, y + 200, 150)
    img = xd.screenshot()
    back_left = parent_left_edge(img, (left, y), y + 2)
    _, back = xd.longest_white_run(img, y + 2, back_left, min(img.width, back_left + 400))
    c.check("split: dragged back, the parent view is 160 pixels wide again",
            xd.near(back_left, left, 1) and xd.near(back, 160, 1),
            "left edge %d, %d wide" % (back_left, back))
    # Later runs start as the first did.
    with open(settings, "w") as f:
        f.write("".join(line + "\n" for line in kept.split("\n")
                        if line and not line.startswith("parent")))


def options_session(c, exe, repo, tmp):
    work = e2e.work_dir(tmp, "work-options", repo)
    p = xd.Program(exe, work, tmp)
    s = e2e.Session(c, p, work)
    with e2e.running(c, p, "options session"):
        s.appear("options: ")
        quarter_t6_part(c, s, work)
        region_part(c, s, work)
        split_part(c, s, work, tmp)
        s.press("q")
        c.check("options: 'q' ends the program with status 0", p.wait_exit(10) == 0)
