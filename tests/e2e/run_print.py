"""The print key of zemlo against a real print queue (CUPS with a PDF printer).

Usage: run_print.py PROGRAM REPO_ROOT SCRATCH_DIR none PDF_DIR
       run_print.py PROGRAM REPO_ROOT SCRATCH_DIR pdf  PDF_DIR
  none: there is no default printer; "p" must print nothing (no crash, no PDF in PDF_DIR) and
        say so in a message box, which Enter closes.
  pdf:  the default printer writes its jobs as PDF files into PDF_DIR; "p" must print one page
        with the element's bands and grid lines, centred and as large as the page allows.
Exit status 0 only when every check passed.
"""

import glob
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xdriver as xd  # noqa: E402
import run_e2e as e2e  # noqa: E402


def pdfs(folder):
    return set(glob.glob(os.path.join(folder, "*.pdf")))


def start_with_element(c, exe, repo, tmp, name):
    work = e2e.work_dir(tmp, name, repo)
    p = xd.Program(exe, work, tmp)
    s = e2e.Session(c, p, work)
    try:
        c.require("the main window appears", p.find_main() is not None)
        c.require("the main window takes the focus", xd.activate(p.main))
        c.require("the canvas is found on the screen", s.locate_canvas() is not None)
        start = s.wait_picture(lambda q: q.dark > 200)
        s.first_open()
        c.require("the element opens",
                  xd.answer_dialog(e2e.FILE_DIALOG, os.path.join(work, e2e.FIXTURE)))
        pic = s.wait_change(start)
        c.require("the element is drawn", pic.coloured > 1000)
    except xd.Abort:
        p.stop()
        raise
    return p, s, pic


def no_printer(c, exe, repo, tmp, folder):
    before = pdfs(folder)
    p, s, pic = start_with_element(c, exe, repo, tmp, "work-noprinter")
    try:
        s.press("p")
        box = xd.window_by_name(e2e.ERROR_BOX, 8)
        c.check("without a default printer 'p' says so in a message box", box is not None)
        if box is not None:
            xd.activate(box)
            xd.key("Return")
            c.check("without a default printer: Enter closes the box", xd.window_gone(box, 5))
        time.sleep(1)
        c.check("without a default printer 'p' does not end the program", p.running())
        c.check("without a default printer 'p' prints nothing", pdfs(folder) == before,
                "new files: %s" % sorted(pdfs(folder) - before))
        c.check("without a default printer 'p' leaves the canvas as it was",
                e2e.same(s.shot(), pic))
        s.press("q")
        c.check("the program still quits with status 0", p.wait_exit(10) == 0)
    finally:
        p.stop()


def wait_pdf(folder, before, timeout):
    """The first new PDF in folder once its size has settled, or None."""
    def settled():
        new = sorted(pdfs(folder) - before)
        if not new:
            return None
        size = os.path.getsize(new[0])
        time.sleep(1.0)
        return new[0] if size > 0 and os.path.getsize(new[0]) == size else None
    return xd.wait_for(settled, timeout, step=0.5)


def render(path, tmp):
    """Pages of the PDF at 50 dots per inch without smoothing, as pictures."""
    prefix = os.path.join(tmp, "page")
    subprocess.run(["pdftoppm", "-r", "50", "-aa", "no", "-aaVector", "no", path, prefix],
                   check=False, timeout=60, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    pages = []
    for f in sorted(glob.glob(prefix + "*.ppm")):
        with open(f, "rb") as fh:
            pages.append(xd.read_ppm(fh.read()))
    return pages


def check_page(c, page, screen, canvas):
    pic = xd.Picture(page)
    c.check("the page shows all nine band colours", len(pic.bands_present(5)) == 9,
            "bands present: %s" % pic.bands_present(5))
    c.check("the page shows dark grid lines", pic.dark > 100, "%d dark pixels" % pic.dark)
    if pic.bbox is None:
        return
    W, H = page.width, page.height
    x0, y0, x1, y1 = pic.bbox
    sw, sh = screen.box_size()
    pw, ph = pic.box_size()
    cw, ch = canvas[2], canvas[3]
    # The screen canvas is wider than the page's proportions: the picture spans the width of the
    # printable area, so the element takes the share of it that it takes of the canvas's width.
    # The printable area is the page less the printer's margins of a few millimetres (4.23 mm
    # with CUPS's PDF printer), which the share of the whole page allows for.
    share = (pw / W) / (sw / cw)
    c.check("the picture spans the width of the page's printable area",
            ch / cw < H / W and 0.9 <= share <= 1.02,
            "element %d of %d px on the page, %d of %d on the screen" % (pw, W, sw, cw))
    c.check("the picture keeps the screen's proportions",
            xd.near(pw / ph, sw / sh, 0.04 * sw / sh), "%dx%d on the page, %dx%d on the screen"
            % (pw, ph, sw, sh))
    c.check("the picture is centred across the page", abs(x0 - (W - 1 - x1)) <= 3,
            "margins %d and %d" % (x0, W - 1 - x1))
    c.check("the picture is centred down the page", abs(y0 - (H - 1 - y1)) <= 3,
            "margins %d and %d" % (y0, H - 1 - y1))


def printer(c, exe, repo, tmp, folder):
    before = pdfs(folder)
    p, s, pic = start_with_element(c, exe, repo, tmp, "work-printer")
    try:
        s.press("p")
        path = wait_pdf(folder, before, 90)
        c.require("'p' prints a PDF on the default printer", path is not None)
        c.check("the job is named after the program's document",
                os.path.basename(path).startswith("zemlo"), os.path.basename(path))
        c.check("printing leaves the canvas as it was", e2e.same(s.shot(), pic))
        pages = render(path, tmp)
        os.remove(path)
        c.require("the print has one page", len(pages) == 1, "%d pages" % len(pages))
        check_page(c, pages[0], pic, s.canvas)
        s.press("q")
        c.check("the program quits with status 0 after printing", p.wait_exit(10) == 0)
    finally:
        p.stop()


def main():
    exe, repo, tmp = (os.path.abspath(a) for a in sys.argv[1:4])
    mode, folder = sys.argv[4], sys.argv[5]
    c = xd.Checks()
    try:
        (no_printer if mode == "none" else printer)(c, exe, repo, tmp, folder)
    except xd.Abort as e:
        print("FAIL: print session stopped after: %s" % e, flush=True)
        c.failed += 1
    print("print (%s): %d passed, %d failed" % (mode, c.passed, c.failed), flush=True)
    return 1 if c.failed else 0


if __name__ == "__main__":
    sys.exit(main())
