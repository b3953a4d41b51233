"""Drives zemlo in a real X window and reads its picture back.

Standard library only. The X server, the window manager and the clean-up of stray processes are
set up by the calling shell script (tests/e2e/xserver.sh); this module starts the program, finds
its windows, types and clicks with xdotool, takes screenshots with ImageMagick's `import` and
analyses them: where the canvas is, which band colours it shows, where the node marks are.
"""

import os
import re
import shutil
import subprocess
import sys
import time

# The nine band colours of the determinant, blue (smallest) to red (largest).
BANDS = [(0, 0, 255), (0, 153, 255), (0, 255, 255), (0, 255, 153), (0, 255, 0),
         (153, 255, 0), (255, 255, 0), (255, 153, 0), (255, 0, 0)]
BAND_SET = set(BANDS)
# The ten band colours of the diverging palette, in which the scale centred on zero paints
# until a palette is chosen: blue below zero, red above it.
DIVERGING = [(59, 76, 192), (94, 124, 229), (131, 166, 250), (170, 197, 251), (205, 215, 233),
             (232, 210, 200), (245, 182, 156), (239, 141, 113), (217, 86, 73), (180, 4, 38)]
DIVERGING_SET = set(DIVERGING)
WHITE = (255, 255, 255)
RED = (255, 0, 0)


class Abort(Exception):
    """A check whose failure makes the rest of a session meaningless."""


class Checks:
    """Prints one line per check and remembers whether any failed."""

    def __init__(self):
        self.failed = 0
        self.passed = 0

    def check(self, name, ok, detail=""):
        line = ("PASS: " if ok else "FAIL: ") + name
        if detail:
            line += "  [" + detail + "]"
        print(line, flush=True)
        if ok:
            self.passed += 1
        else:
            self.failed += 1
        return ok

    def require(self, name, ok, detail=""):
        if not self.check(name, ok, detail):
            raise Abort(name)


def run(cmd, timeout=10, check=False, input_bytes=None):
    """Runs a command; returns (status, stdout bytes). A timeout counts as status 124."""
    try:
        p = subprocess.run(cmd, input=input_bytes, stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, timeout=timeout)
    except subprocess.TimeoutExpired:
        return 124, b""
    if check and p.returncode != 0:
        raise Abort("command failed: " + " ".join(cmd))
    return p.returncode, p.stdout


def wait_for(predicate, timeout, step=0.1):
    """Polls predicate until it returns a true value or timeout seconds pass; returns its last value."""
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value or time.monotonic() >= end:
            return value
        time.sleep(step)


# ---- The program ------------------------------------------------------------------------------

class Program:
    """One run of zemlo in a folder (with these arguments), its pid listed for the shell's
    clean-up."""

    def __init__(self, exe, cwd, tmp, args=()):
        self.log_path = os.path.join(tmp, "zemlo-%d.log" % int(time.time() * 1000))
        self.log = open(self.log_path, "wb")
        self.proc = subprocess.Popen([exe] + list(args), cwd=cwd, stdin=subprocess.DEVNULL,
                                     stdout=self.log, stderr=subprocess.STDOUT)
        with open(os.path.join(tmp, "pids"), "a") as f:
            f.write("%d\n" % self.proc.pid)
        self.main = None  # X id of the main window, once found

    def running(self):
        return self.proc.poll() is None

    def wait_exit(self, timeout):
        """Exit status, or None when the program is still running after timeout seconds."""
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        if self.running():
            self.proc.terminate()
            if self.wait_exit(3) is None:
                self.proc.kill()
                self.proc.wait()
        self.log.close()

    def log_tail(self, lines=15):
        try:
            with open(self.log_path, "rb") as f:
                text = f.read().decode("utf-8", "replace").splitlines()
        except OSError:
            return ""
        return "\n".join(text[-lines:])

    def windows(self):
        """Visible top-level windows of this process."""
        return search("--onlyvisible", "--pid", str(self.proc.pid))

    def find_main(self, timeout=15):
        """Waits for the program's first visible window; returns its id or None."""
        found = wait_for(lambda: self.windows() or None, timeout)
        if not found:
            return None
        # The largest visible window is the main dialog.
        self.main = max(found, key=lambda w: geometry(w)[2] * geometry(w)[3])
        return self.main


# ---- Windows, keys and the mouse ----------------------------------------------------------------

def search(*args):
    status, out = run(["xdotool", "search"] + list(args), timeout=5)
    return [int(x) for x in out.split()] if status == 0 else []


def window_by_name(pattern, timeout):
    """Waits for a visible window whose title matches the regular expression; id or None."""
    found = wait_for(lambda: search("--onlyvisible", "--name", pattern), timeout)
    return found[0] if found else None


def window_gone(wid, timeout):
    """Waits until the window is no longer mapped; True when it went."""
    def gone():
        status, out = run(["xwininfo", "-id", str(wid)], timeout=5)
        return status != 0 or b"IsViewable" not in out
    return bool(wait_for(gone, timeout))


def geometry(wid):
    """(x, y, width, height) of a window's inside on the screen, or (0, 0, 0, 0) when unknown.
    xwininfo translates through the window manager's frame to absolute coordinates."""
    status, out = run(["xwininfo", "-id", str(wid)], timeout=5)
    text = out.decode(errors="replace")
    keys = ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")
    values = dict(re.findall(r"^\s*([A-Za-z -]+?):\s+(-?\d+)\s*$", text, re.M))
    if status != 0 or not all(k in values for k in keys):
        return (0, 0, 0, 0)
    return tuple(int(values[k]) for k in keys)


def activate(wid, timeout=5):
    """Raises and focuses a window through the window manager; True once it is the active one."""
    run(["xdotool", "windowactivate", str(wid)], timeout=5)

    def active():
        status, out = run(["xdotool", "getactivewindow"], timeout=5)
        return status == 0 and out.strip() == str(wid).encode()
    return bool(wait_for(active, timeout))


def key(*names):
    run(["xdotool", "key", "--clearmodifiers"] + list(names), timeout=10)


def type_text(text):
    run(["xdotool", "type", "--clearmodifiers", "--delay", "20", text], timeout=30)


def mouse_move(x, y):
    run(["xdotool", "mousemove", str(x), str(y)], timeout=5)


def mouse_down():
    run(["xdotool", "mousedown", "1"], timeout=5)


def mouse_up():
    run(["xdotool", "mouseup", "1"], timeout=5)


def answer_dialog(title_pattern, text, timeout=10):
    """Waits for a modal dialog, types text into its focused field (when given) and presses Enter
    until the dialog goes (a completer popup may take the first Enter). Returns True when the
    dialog appeared and closed."""
    wid = window_by_name(title_pattern, timeout)
    if wid is None:
        return False
    activate(wid)
    time.sleep(0.3)
    if text is not None:
        type_text(text)
        time.sleep(0.2)
    for _ in range(3):
        key("Return")
        if window_gone(wid, 2):
            return True
    return False


# ---- Screenshots --------------------------------------------------------------------------------

class Image:
    """An RGB picture: width, height and 3 bytes a pixel, rows top-down."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return (self.data[i], self.data[i + 1], self.data[i + 2])

    def crop(self, rect):
        x, y, w, h = rect
        rows = [self.data[3 * ((y + r) * self.width + x): 3 * ((y + r) * self.width + x + w)]
                for r in range(h)]
        return Image(w, h, b"".join(rows))

    def pixels(self):
        """Yields (x, y, (r, g, b)) for every pixel."""
        d, w = self.data, self.width
        for y in range(self.height):
            base = 3 * y * w
            for x in range(w):
                i = base + 3 * x
                yield x, y, (d[i], d[i + 1], d[i + 2])

    def differing(self, other):
        """Number of pixels that differ from a picture of the same size (all when sizes differ)."""
        if (self.width, self.height) != (other.width, other.height):
            return self.width * self.height
        a, b = self.data, other.data
        return sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])


def read_ppm(raw):
    """Parses a binary PPM (P6, maxval 255)."""
    tokens, pos = [], 0
    while len(tokens) < 4:
        m = re.compile(rb"\s*(#[^\n]*\n\s*)*(\S+)").match(raw, pos)
        tokens.append(m.group(2))
        pos = m.end()
    if tokens[0] != b"P6" or int(tokens[3]) != 255:
        raise ValueError("not an 8-bit binary PPM")
    w, h = int(tokens[1]), int(tokens[2])
    data = raw[pos + 1: pos + 1 + 3 * w * h]
    return Image(w, h, data)


def screenshot():
    status, out = run(["import", "-window", "root", "-depth", "8", "ppm:-"], timeout=20)
    if status != 0 or not out:
        raise Abort("screenshot failed")
    return read_ppm(out)


# ---- Reading the picture ------------------------------------------------------------------------

def longest_white_run(img, y, x0, x1):
    best_start, best_len, start = x0, 0, None
    for x in range(x0, x1 + 1):
        white = x < x1 and img.pixel(x, y) == WHITE
        if white and start is None:
            start = x
        elif not white and start is not None:
            if x - start > best_len:
                best_start, best_len = start, x - start
            start = None
    return best_start, best_len


def find_canvas(img, window):
    """Finds the drawing canvas inside a window: the widest white run of any row gives its columns
    (the canvas has white margins left and right whenever the help screen or a fitted element is
    shown), and the rows above and below whose two edge pixels stay white give its height.
    Returns (x, y, w, h) in screen pixels, or None."""
    wx, wy, ww, wh = window
    x_end, y_end = min(wx + ww, img.width), min(wy + wh, img.height)
    best = (0, 0, wy)
    for y in range(max(wy, 0), y_end, 2):
        start, length = longest_white_run(img, y, max(wx, 0), x_end)
        if length > best[1]:
            best = (start, length, y)
    x0, length, y_seed = best
    if length < 50:
        return None
    x1 = x0 + length - 1

    def edge_white(y):
        return img.pixel(x0, y) == WHITE and img.pixel(x1, y) == WHITE
    top = y_seed
    while top - 1 >= max(wy, 0) and edge_white(top - 1):
        top -= 1
    bottom = y_seed
    while bottom + 1 < y_end and edge_white(bottom + 1):
        bottom += 1
    return (x0, top, length, bottom - top + 1)


class Picture:
    """What a canvas shows: band colours, dark (grid or text) pixels, the coloured area, node marks."""

    def __init__(self, img):
        self.img = img
        self.bands = [0] * len(BANDS)
        self.dark = 0
        self.coloured = 0
        xs = ys = 0
        self.bbox = None  # (xmin, ymin, xmax, ymax) of band-coloured and grid pixels
        bx0 = by0 = 10 ** 9
        bx1 = by1 = -1
        self.red = set()
        index = {c: i for i, c in enumerate(BANDS)}
        for x, y, c in img.pixels():
            i = index.get(c)
            dark = max(c) < 80
            if dark:
                self.dark += 1
            if i is not None:
                self.bands[i] += 1
                self.coloured += 1
                xs += x
                ys += y
                if c == RED:
                    self.red.add((x, y))
            if i is not None or dark:
                bx0, by0, bx1, by1 = min(bx0, x), min(by0, y), max(bx1, x), max(by1, y)
        if bx1 >= 0:
            self.bbox = (bx0, by0, bx1, by1)
        self.centroid = (xs / self.coloured, ys / self.coloured) if self.coloured else None

    def bands_present(self, at_least=20):
        """Indices of the band colours that cover at least that many pixels."""
        return [i for i, n in enumerate(self.bands) if n >= at_least]

    def box_size(self):
        x0, y0, x1, y1 = self.bbox
        return (x1 - x0 + 1, y1 - y0 + 1)

    def box_centre(self):
        x0, y0, x1, y1 = self.bbox
        return ((x0 + x1) / 2.0, (y0 + y1) / 2.0)

    def node_marks(self):
        """Centres of the red squares that stand on their own (not inside the red band): points
        whose 5 x 5 neighbourhood is all red, grouped; small groups are marks."""
        red = self.red
        cores = [(x, y) for (x, y) in red
                 if all((x + dx, y + dy) in red for dx in range(-2, 3) for dy in range(-2, 3))]
        groups, left = [], set(cores)
        while left:
            stack = [left.pop()]
            group = []
            while stack:
                x, y = stack.pop()
                group.append((x, y))
                for q in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                    if q in left:
                        left.remove(q)
                        stack.append(q)
            groups.append(group)
        marks = []
        for g in groups:
            xs = [p[0] for p in g]
            ys = [p[1] for p in g]
            if max(xs) - min(xs) <= 4 and max(ys) - min(ys) <= 4:
                marks.append(((min(xs) + max(xs)) / 2.0, (min(ys) + max(ys)) / 2.0))
        return marks

    def dark_runs(self, y, x0=0, x1=None):
        """Number of runs of dark pixels along row y (grid lines crossed)."""
        x1 = self.img.width if x1 is None else x1
        runs, inside = 0, False
        for x in range(x0, x1):
            dark = max(self.img.pixel(x, y)) < 80
            if dark and not inside:
                runs += 1
            inside = dark
        return runs


def near(a, b, tolerance):
    return abs(a - b) <= tolerance


def tools_missing(names):
    return [n for n in names if shutil.which(n) is None]


def fail_exit(msg):
    print("FAIL: " + msg, flush=True)
    sys.exit(1)
