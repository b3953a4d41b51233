#!/usr/bin/python3
"""The certified routines beside a peer, on the same elements, in one run.

Makes 1000 random distorted elements per type (about one in seven invalid) and times, per
element, the validity check of gmsh's AnalyseMeshQuality plugin on them (Debian's python3-gmsh;
the smallest and largest Jacobian determinant of each element at the plugin's own tolerance,
without a bound on rounding) and certify_bench's bdsDecide and bdsCompute on the same elements
(and, when given, the same benchmark built from older code), in rounds: in each round every
type is measured on each side --alternations times, the sides taking turns, and the round's
figure of a side is the median of its measurements, so that a change in the machine's load or
clock (on a shared machine a core's speed can change twofold from one second to the next)
falls on both. Each side times the same work:
- gmsh: one plugin run over the type's 1000 elements, timed around the call; its cost with a
  single element (the call from Python and the plugin's fixed work) is taken off, and the rest
  divided by 999. A run first warms the caches; the median of --gmsh-runs runs counts.
- zemlo: certify_bench's loop over the same 1000 elements in turn, one call per element, the
  median of --repetitions repetitions (Google Benchmark, warm caches).
Prints every round's figures and ratios, the median over the rounds, the worst round's ratio,
and how far each side's figures spread (largest over smallest); then the region of a node
(new and old taking turns as well) and `zemlo --check` of 10,000 element files (and an older
zemlo when given).

Usage: bench/model/certify_compare.py BUILD/bench/certify_bench BUILD/zemlo
           [--old-bench OLD] [--old-zemlo OLD] [--rounds 5] [--alternations 5]
"""
import argparse
import json
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

# The node order of every type, in the parent element of each family: the one the element
# files use, which is also gmsh's for these types. Triangles: nodes 1, 2, 3 at r = 1, s = 1 and
# the origin, as area coordinates; quadrilaterals on the square -1..1.
THIRD = 1.0 / 3.0
TYPES = {
    "T3": (3, 1, 1, [(1, 0), (0, 1), (0, 0)]),
    "Q4": (4, 0, 1, [(-1, -1), (1, -1), (1, 1), (-1, 1)]),
    "T6": (6, 1, 2, [(1, 0), (0, 1), (0, 0), (0.5, 0.5), (0, 0.5), (0.5, 0)]),
    "Q8": (8, 0, 2, [(-1, -1), (1, -1), (1, 1), (-1, 1), (0, -1), (1, 0), (0, 1), (-1, 0)]),
    "Q9": (9, 0, 2, [(-1, -1), (1, -1), (1, 1), (-1, 1), (0, -1), (1, 0), (0, 1), (-1, 0),
                     (0, 0)]),
    "T10": (10, 1, 3, [(1, 0), (0, 1), (0, 0), (2 * THIRD, THIRD), (THIRD, 2 * THIRD),
                       (0, 2 * THIRD), (0, THIRD), (THIRD, 0), (2 * THIRD, 0),
                       (THIRD, THIRD)]),
}
# How far each node moves at random, as a fraction of the spacing of the nodes: about one
# element in seven invalid for each type.
JITTER = {"T3": 0.8, "Q4": 0.55, "T6": 0.31, "Q8": 0.31, "Q9": 0.30, "T10": 0.20}
# gmsh's element type numbers.
GMSH_TYPE = {"T3": 2, "Q4": 3, "T6": 9, "Q8": 16, "Q9": 10, "T10": 21}
PER_TYPE = 1000


def make_elements(seed=28):
    rng = random.Random(seed)
    out = {}
    for name, (count, family, degree, nodes) in TYPES.items():
        j = JITTER[name] / degree
        elements = []
        for _ in range(PER_TYPE):
            element = []
            for r, s in nodes:
                x, y = (r, s) if family == 1 else (0.5 * (r + 1), 0.5 * (s + 1))
                element.append((x + rng.uniform(-j, j), y + rng.uniform(-j, j)))
            elements.append(element)
        out[name] = elements
    return out


def write_elements(elements, path):
    with open(path, "w") as f:
        for name, list_ in elements.items():
            for e in list_:
                f.write("%d %s\n" % (len(e), " ".join("%.17g %.17g" % p for p in e)))


class Gmsh:
    """One gmsh session per measurement: the plugin keeps state from one model to the next."""

    def __init__(self):
        import gmsh
        self.gmsh = gmsh

    def _run_time(self, name, list_, runs):
        """Median seconds of one plugin run over the elements of list_, after a warm-up run."""
        gmsh = self.gmsh
        gmsh.initialize(["-noenv"])
        try:
            gmsh.option.setNumber("General.Terminal", 0)
            gmsh.option.setNumber("General.Verbosity", 0)
            gmsh.model.add(name)
            surface = gmsh.model.addDiscreteEntity(2)
            count = TYPES[name][0]
            tags, coords, conn = [], [], []
            for k, e in enumerate(list_):
                for i, (x, y) in enumerate(e):
                    tags.append(k * count + i + 1)
                    coords += [x, y, 0.0]
                conn += [k * count + i + 1 for i in range(count)]
            gmsh.model.mesh.addNodes(2, surface, tags, coords)
            gmsh.model.mesh.addElementsByType(surface, GMSH_TYPE[name],
                                              list(range(1, len(list_) + 1)), conn)
            for key, value in (("JacobianDeterminant", 1), ("IGEMeasure", 0), ("ICNMeasure", 0),
                               ("HidingThreshold", 99), ("CreateView", 0), ("Recompute", 1),
                               ("DimensionOfElements", 2)):
                gmsh.plugin.setNumber("AnalyseMeshQuality", key, value)
            gmsh.plugin.run("AnalyseMeshQuality")   # warm-up
            samples = []
            for _ in range(runs):
                t0 = time.perf_counter()
                gmsh.plugin.run("AnalyseMeshQuality")
                samples.append(time.perf_counter() - t0)
            return statistics.median(samples)
        finally:
            gmsh.finalize()

    def per_element(self, name, list_, runs):
        """Seconds per element: a run over all, less a run over the first one alone."""
        whole = self._run_time(name, list_, runs)
        fixed = self._run_time(name, list_[:1], runs)
        return (whole - fixed) / (len(list_) - 1)


def bench_medians(binary, elements_file, repetitions, filter_, min_time):
    """Median ns per element (per call for the region) of each benchmark run, by name, with
    its slowest call (ms) and share not valid."""
    env = dict(os.environ, ZEMLO_BENCH_ELEMENTS=elements_file)
    out = subprocess.run([binary, "--benchmark_format=json",
                          "--benchmark_filter=" + filter_,
                          "--benchmark_repetitions=%d" % repetitions,
                          "--benchmark_report_aggregates_only=true",
                          "--benchmark_min_time=%g" % min_time],
                         env=env, capture_output=True, text=True, check=True).stdout
    medians = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") != "median":
            continue
        unit = {"ns": 1.0, "us": 1e3, "ms": 1e6}[b["time_unit"]]
        medians[b["run_name"]] = (b["real_time"] * unit, b.get("worst_ms"), b.get("not_valid"))
    return medians


def spread(values):
    return max(values) / min(values) if values and min(values) > 0 else float("nan")


def check_time(zemlo, files, repetitions):
    samples = []
    for _ in range(repetitions):
        t0 = time.perf_counter()
        subprocess.run([zemlo, "--check"] + files, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        samples.append(time.perf_counter() - t0)
    return statistics.median(samples)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("bench")
    p.add_argument("zemlo")
    p.add_argument("--old-bench")
    p.add_argument("--old-zemlo")
    p.add_argument("--rounds", type=int, default=5)
    p.add_argument("--repetitions", type=int, default=3)
    p.add_argument("--gmsh-runs", type=int, default=5)
    p.add_argument("--alternations", type=int, default=5,
                   help="measurements of each side, turn about, in one round of one type")
    p.add_argument("--min-time", type=float, default=0.03,
                   help="seconds of each benchmark repetition")
    a = p.parse_args()
    elements = make_elements()
    names = list(TYPES)
    peer = Gmsh()
    # rows[name] = one dict per round: gmsh, decide, compute, old compute (ns per element).
    rows = {name: [] for name in names}
    invalid = {}
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "elements.txt")
        write_elements(elements, path)
        print("per element, ns; each round of each type: the median of %d measurements of each side, "
              "taking turns" % a.alternations)
        for r in range(a.rounds):
            load = os.getloadavg()
            print("round %d, load %.2f %.2f %.2f" % ((r + 1,) + load))
            print("  %-4s %9s %9s %9s %9s %7s %7s %7s" % (
                "type", "gmsh", "decide", "compute", "old comp", "g/dec", "g/comp", "old/new"))
            for k, name in enumerate(names):
                sides = ["gmsh", "new", "old"] if a.old_bench else ["gmsh", "new"]
                samples = {}
                for t in range(a.alternations):
                    shift = (r + t) % len(sides)
                    for side in sides[shift:] + sides[:shift]:
                        if side == "gmsh":
                            samples.setdefault("gmsh", []).append(
                                peer.per_element(name, elements[name], a.gmsh_runs) * 1e9)
                            continue
                        binary = a.bench if side == "new" else a.old_bench
                        m = bench_medians(binary, path, a.repetitions,
                                          "^BM_(Decide|Compute)/%d$" % k, a.min_time)
                        nan = (float("nan"), None, None)
                        samples.setdefault(side + " decide", []).append(
                            m.get("BM_Decide/%d" % k, nan)[0])
                        samples.setdefault(side + " compute", []).append(
                            m.get("BM_Compute/%d" % k, nan)[0])
                        if side == "new":
                            invalid[name] = m.get("BM_Compute/%d" % k, nan)[2] or 0.0
                row = {key: statistics.median(v) for key, v in samples.items()}
                row.setdefault("old compute", float("nan"))
                rows[name].append(row)
                g, d, c, o = row["gmsh"], row["new decide"], row["new compute"], row["old compute"]
                print("  %-4s %9.0f %9.0f %9.0f %9.0f %7.2f %7.2f %7.2f" % (
                    name, g, d, c, o, g / d, g / c, o / c))
        print("\nover %d rounds: median figures (ns), ratios gmsh/zemlo median and worst round, "
              "spread (largest / smallest) of each side" % a.rounds)
        print("%-4s %8s %8s %8s %8s | %6s %6s | %6s %6s | %6s %6s %6s %6s | %7s" % (
            "type", "gmsh", "decide", "compute", "old", "g/dec", "worst", "g/comp", "worst",
            "sp.g", "sp.dec", "sp.cmp", "sp.old", "invalid"))
        for name in names:
            rs = rows[name]
            col = lambda key: [x[key] for x in rs]
            ratio = lambda key: [x["gmsh"] / x[key] for x in rs]
            med = statistics.median
            print("%-4s %8.0f %8.0f %8.0f %8.0f | %6.2f %6.2f | %6.2f %6.2f | %6.2f %6.2f %6.2f "
                  "%6.2f | %7.3f" % (
                      name, med(col("gmsh")), med(col("new decide")), med(col("new compute")),
                      med(col("old compute")), med(ratio("new decide")), min(ratio("new decide")),
                      med(ratio("new compute")), min(ratio("new compute")), spread(col("gmsh")),
                      spread(col("new decide")), spread(col("new compute")),
                      spread(col("old compute")), invalid[name]))
        # The region, new and old taking turns as above: per type, the median over the turns
        # of each one's median call and its slowest call.
        turns = {"new": [], "old": []}
        for t in range(a.alternations):
            order = ["new", "old"] if a.old_bench else ["new"]
            for side in order[t % len(order):] + order[:t % len(order)]:
                binary = a.bench if side == "new" else a.old_bench
                turns[side].append(bench_medians(binary, path, a.repetitions, "^BM_Region/", 0.1))

        def region_of(side):
            if not turns[side]:
                return {}
            return {key: (statistics.median(m[key][0] for m in turns[side]),
                          max(m[key][1] for m in turns[side]), None)
                    for key in turns[side][0]}
        region, old_region = region_of("new"), region_of("old")
        print("\nregion of a node, per call: median us, slowest call ms (new; old)")
        for k, name in enumerate(names):
            r = region["BM_Region/%d" % k]
            o = old_region.get("BM_Region/%d" % k, (float("nan"), float("nan"), None))
            print("%-4s %9.1f %9.2f   %9.1f %9.2f" % (name, r[0] / 1e3, r[1], o[0] / 1e3,
                                                      o[1] if o[1] is not None else float("nan")))
        # zemlo --check of 10,000 element files, the elements above in turn.
        files = []
        flat = [e for name in names for e in elements[name]]
        for i in range(10000):
            e = flat[i % len(flat)]
            f = os.path.join(tmp, "e%05d.dat" % i)
            with open(f, "w") as out:
                out.write("%d\n%s\n" % (len(e), "\n".join("%.17g %.17g" % q for q in e)))
            files.append(f)
        new_check = check_time(a.zemlo, files, 3)
        line = "\nzemlo --check of 10000 files on %d cores: %.3f s" % (os.cpu_count(), new_check)
        if a.old_zemlo:
            old_check = check_time(a.old_zemlo, files, 3)
            line += "; older: %.3f s; %.2f times faster" % (old_check, old_check / new_check)
        print(line)


if __name__ == "__main__":
    sys.exit(main())
