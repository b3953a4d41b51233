#!/usr/bin/env python3
"""Copies of the picture under address-space caps: every one ends with the copy made or with
the program's memory message, and the program goes on with the element and its history.

Arguments: the zemlo program, the memory_actions program (tests/memory_actions.cpp) and the
source folder. Each case runs the built program under `prlimit --as`, so the limit the program
judges its buffers by is the one the system enforces.
"""
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile
import unittest

ZEMLO, ACTIONS, SOURCE = sys.argv[1:4]
del sys.argv[1:4]
MIB, GIB = 1024 ** 2, 1024 ** 3
# From where a copy at n = 300 runs out of memory on the way to where n = 1000 is made: the
# caps below 1 GiB end copies of n = 500 that a budget from the machine's memory let through.
CAPS = [300 * MIB, 768 * MIB, GIB, 2 * GIB]
WINDOW_ACTIONS = ["copy", "print", "svg", "pdf", "png", "figure"]
SIZES = [300, 500, 1000]
# The two memory messages of the window: a copy refused before it starts, and an action ended
# by a lack of memory while it ran.
WINDOW_MEMORY = re.compile(r"^\s*(Esta figura tem células demais para a memória disponível|"
                           r"Não há memória suficiente para concluir esta operação)")
CLI_MEMORY = "zemlo: não há memória suficiente para concluir esta operação\n"
ELEMENT = os.path.join(SOURCE, "examples", "q8-distorted.dat")


def capped(cap, args, cwd):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    return subprocess.run(["prlimit", "--as=%d" % cap, "--"] + args, cwd=cwd, env=env,
                          capture_output=True, text=True, timeout=300)


def without_platform_notes(err):
    """Standard error without the notes Qt's offscreen platform writes."""
    return "".join(line for line in err.splitlines(True) if not line.startswith("QStandardPaths"))


# The address sanitizer reserves terabytes of address space for its shadow memory at start-up,
# so no program built with it starts under any of these caps: the table runs in plain builds.
@unittest.skipIf(os.environ.get("ZEMLO_SANITIZED") == "1",
                 "the address sanitizer's shadow memory does not fit under an address-space cap")
class MemoryCaps(unittest.TestCase):
    def test_window_copies(self):
        """Copy, print and the exports at n = 300, 500, 1000 under caps of 300 MiB to 2 GiB."""
        cases = [(cap, action, n) for cap in CAPS for action in WINDOW_ACTIONS for n in SIZES]

        def one(case):
            cap, action, n = case
            with tempfile.TemporaryDirectory(prefix="zemlo-caps-") as folder:
                return case, capped(cap, [ACTIONS, action, str(n), folder], folder)

        with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
            results = list(pool.map(one, cases))
        refused = made = 0
        for (cap, action, n), done in results:
            with self.subTest(cap=cap, action=action, n=n):
                self.assertEqual(done.returncode, 0, done.stderr[-2000:])
                m = re.fullmatch(r"grid=(\d) messages=(.*) kept=(\d) written=(\d+)\n", done.stdout)
                self.assertIsNotNone(m, done.stdout)
                grid, messages, kept, written = m.group(1), m.group(2), m.group(3), int(m.group(4))
                self.assertEqual(kept, "1", "the element or its history changed")
                if grid == "0":
                    continue   # n itself did not fit: the grid's own refusal
                if messages:
                    self.assertRegex(messages, WINDOW_MEMORY)
                    self.assertNotIn("|", messages, "one message only")
                    refused += 1
                else:
                    self.assertGreater(written, 0, "no message and nothing made")
                    made += 1
        # The caps are tight enough that some copies must be refused, loose enough that others
        # are made: a table where everything passes or everything fails shows nothing.
        self.assertGreater(refused, 0)
        self.assertGreater(made, 0)

    def test_command_line_exports(self):
        """--export of 16384 x 16384 pixels, with and without --figure, under 1 and 2 GiB: each
        writes its file or ends with status 1 and the memory message, writing nothing."""
        refused = 0
        with tempfile.TemporaryDirectory(prefix="zemlo-caps-") as folder:
            for cap in [GIB, 2 * GIB]:
                for ext in ["svg", "png", "pdf"]:
                    for figure in [[], ["--figure"]]:
                        out = os.path.join(folder, "o." + ext)
                        if os.path.exists(out):
                            os.remove(out)
                        with self.subTest(cap=cap, ext=ext, figure=figure):
                            done = capped(cap, [ZEMLO, "--export", out, "--size", "16384x16384",
                                                "--n", "10"] + figure + [ELEMENT], folder)
                            self.assertIn(done.returncode, (0, 1), done.stderr[-2000:])
                            if done.returncode == 1:
                                refused += 1
                                self.assertEqual(without_platform_notes(done.stderr), CLI_MEMORY)
                                self.assertFalse(os.path.exists(out))
                            else:
                                self.assertEqual(without_platform_notes(done.stderr), "")
                                self.assertGreater(os.path.getsize(out), 0)
        # A raster of 16384 x 16384 pixels needs 1 GiB by itself: some of these must be refused.
        self.assertGreater(refused, 0)


if __name__ == "__main__":
    unittest.main()
