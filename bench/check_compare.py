#!/usr/bin/env python3
"""`zemlo --check` of many element files in one call, two builds side by side in one run.

Writes FILES random element files (default 10,000), every type in equal shares, once, to a
scratch folder: each type's parametric nodes on the unit square (triangles: their right
triangle), each node moved at random by up to 0.3 of the nodes' spacing in x and in y, so that
some elements are invalid. Then runs `BEFORE --check` and `AFTER --check` on all of them, in
turn, ROUNDS times (default 7), whole processes from start to exit, and prints the median wall
time of each, their ratio (before over after), the median processor time (user and system) of
each, the cores and the load average before and after. The verdicts of the two builds are
compared file by file: a difference is reported and fails the run.

Aim: the check of the current build at least 4 times faster than that of commit ad24d1a (one
core) on a machine with 8 or more cores.

Usage: bench/check_compare.py BEFORE AFTER [FILES] [ROUNDS]
  BEFORE and AFTER are zemlo programs; BEFORE may instead name a commit of this repository
  (e.g. ad24d1a), whose program is then built in a temporary worktree, removed at the end
  (JOBS=N builds with N jobs; all cores by default).
  e.g. bench/check_compare.py ad24d1a build/zemlo
"""
import contextlib
import os
import random
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# The parametric nodes of every type, in the program's node order (element/shape.cpp).
TYPES = {
    "T3": (1, [(1, 0), (0, 1), (0, 0)]),
    "Q4": (1, [(-1, -1), (1, -1), (1, 1), (-1, 1)]),
    "T6": (2, [(1, 0), (0, 1), (0, 0), (0.5, 0.5), (0, 0.5), (0.5, 0)]),
    "Q8": (2, [(-1, -1), (1, -1), (1, 1), (-1, 1), (0, -1), (1, 0), (0, 1), (-1, 0)]),
    "Q9": (2, [(-1, -1), (1, -1), (1, 1), (-1, 1), (0, -1), (1, 0), (0, 1), (-1, 0), (0, 0)]),
    "T10": (3, [(1, 0), (0, 1), (0, 0), (2 / 3, 1 / 3), (1 / 3, 2 / 3), (0, 2 / 3), (0, 1 / 3),
                (1 / 3, 0), (2 / 3, 0), (1 / 3, 1 / 3)]),
}
JITTER = 0.3


def write_files(folder, count):
    rng = random.Random(28)
    names = []
    kinds = list(TYPES)
    for i in range(count):
        kind = kinds[i % len(kinds)]
        degree, nodes = TYPES[kind]
        move = JITTER / degree
        triangle = kind.startswith("T")
        lines = ["%d" % len(nodes)]
        for r, s in nodes:
            x, y = (r, s) if triangle else (0.5 * (r + 1), 0.5 * (s + 1))
            lines.append("%.17g %.17g" % (x + rng.uniform(-move, move), y + rng.uniform(-move, move)))
        name = "e%05d.dat" % i
        with open(os.path.join(folder, name), "w") as f:
            f.write("\n".join(lines) + "\n")
        names.append(name)
    return names


def run(program, folder, names):
    """One whole run: (wall seconds, processor seconds, the output's lines)."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    done = subprocess.run([program, "--check"] + names, cwd=folder, stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    if done.returncode not in (0, 2):   # 2: some element is not valid
        sys.exit("%s --check ended with status %d" % (program, done.returncode))
    return wall, cpu, done.stdout.decode("utf-8", "replace").splitlines()


def verdicts(lines):
    """The verdict word of each file's line: "e00001.dat: Q4 · válido · ..." -> "válido"."""
    return [line.split(" · ")[1] if " · " in line else line for line in lines]


@contextlib.contextmanager
def program_of(name):
    """The program name names, or the zemlo built from the commit name names."""
    if os.path.exists(name):
        yield os.path.abspath(name)
        return
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    scratch = tempfile.mkdtemp(prefix="zemlo-check-compare-build-")
    source = os.path.join(scratch, "source")
    try:
        subprocess.run(["git", "-C", repo, "worktree", "add", "--detach", source, name],
                       check=True, stdout=subprocess.DEVNULL)
        launcher = ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"] if shutil.which("ccache") else []
        print("building %s's zemlo ..." % name, flush=True)
        subprocess.run(["cmake", "-S", source, "-B", os.path.join(source, "build"),
                        "-DZEMLO_TESTS=OFF", "-DZEMLO_BENCH=OFF"] + launcher,
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", os.path.join(source, "build"), "-j%s" % os.environ.get("JOBS", os.cpu_count()),
                        "--target", "zemlo"], check=True, stdout=subprocess.DEVNULL)
        yield os.path.join(source, "build", "zemlo")
    finally:
        subprocess.run(["git", "-C", repo, "worktree", "remove", "--force", source],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.rmtree(scratch, ignore_errors=True)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    with program_of(sys.argv[1]) as before_prog:
        return compare(before_prog, os.path.abspath(sys.argv[2]))


def compare(before_prog, after_prog):
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 10000
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 7
    with tempfile.TemporaryDirectory(prefix="zemlo-check-compare-") as folder:
        names = write_files(folder, count)
        load_before = os.getloadavg()
        times = {before_prog: [], after_prog: []}
        cpus = {before_prog: [], after_prog: []}
        outputs = {}
        for _ in range(rounds):
            for prog in (before_prog, after_prog):
                wall, cpu, lines = run(prog, folder, names)
                times[prog].append(wall)
                cpus[prog].append(cpu)
                outputs[prog] = lines
        load_after = os.getloadavg()
    a, b = verdicts(outputs[before_prog]), verdicts(outputs[after_prog])
    invalid = sum(1 for v in b if v != "válido")
    print("zemlo --check of %d element files (%d per type, %.1f %% not valid), %d rounds in turn"
          % (count, count // len(TYPES), 100.0 * invalid / max(1, len(b)), rounds))
    print("cores: %d; load average before %.2f %.2f %.2f, after %.2f %.2f %.2f"
          % ((os.cpu_count(),) + load_before + load_after))
    for label, prog in (("before", before_prog), ("after", after_prog)):
        print("%-6s %s: median %.3f s wall (min %.3f, max %.3f), %.3f s processor"
              % (label, prog, statistics.median(times[prog]), min(times[prog]),
                 max(times[prog]), statistics.median(cpus[prog])))
    print("ratio before / after (medians of the wall times): %.2f"
          % (statistics.median(times[before_prog]) / statistics.median(times[after_prog])))
    if len(a) != count or len(b) != count:
        sys.exit("FAIL: %d and %d lines for %d files" % (len(a), len(b), count))
    differ = [i for i in range(count) if a[i] != b[i]]
    if differ:
        print("FAIL: %d verdicts differ, the first: %s / %s"
              % (len(differ), outputs[before_prog][differ[0]], outputs[after_prog][differ[0]]))
        return 1
    print("the verdicts of the two builds agree on every file")
    return 0


if __name__ == "__main__":
    sys.exit(main())
