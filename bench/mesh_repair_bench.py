#!/usr/bin/env python3
"""`zemlo --repair` of a gmsh mesh of 100 000 second-order (eight-node) quadrangles, SIDE x SIDE
of its interior corner nodes pushed across a neighbour so that the four elements holding each
fold (5 x 5 by default: 100 folded elements), as a
whole process: the median of REPEAT runs, beside `zemlo --check` of the same file (the check
is the repair's first step). The mesh is a 400 x 250 structured rectangle made by gmsh, written
as MSH 4.1 binary; the pushed nodes are far apart, so that each folded element can be fixed by
moving one node. Also says how many elements were fixed.

Aim: under 3 s on 8 or more cores.

Usage: bench/mesh_repair_bench.py PROGRAM [REPEAT] [SIDE]   (needs python3-gmsh)
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

PROGRAM = os.path.abspath(sys.argv[1])
REPEAT = int(sys.argv[2]) if len(sys.argv) > 2 else 5
SIDE = int(sys.argv[3]) if len(sys.argv) > 3 else 5
NX, NY = 400, 250


def make_mesh(path):
    try:
        import gmsh
    except ImportError:
        sys.path.append("/usr/lib/python3/dist-packages")   # Debian's python3-gmsh
        import gmsh
    gmsh.initialize()
    gmsh.option.setNumber("General.Terminal", 0)
    gmsh.model.add("plate")
    geo = gmsh.model.geo
    p = [geo.addPoint(0, 0, 0), geo.addPoint(NX, 0, 0), geo.addPoint(NX, NY, 0), geo.addPoint(0, NY, 0)]
    lines = [geo.addLine(p[i], p[(i + 1) % 4]) for i in range(4)]
    surface = geo.addPlaneSurface([geo.addCurveLoop(lines)])
    for i, n in enumerate(lines):
        geo.mesh.setTransfiniteCurve(n, (NX if i % 2 == 0 else NY) + 1)
    geo.mesh.setTransfiniteSurface(surface)
    geo.mesh.setRecombine(2, surface)
    geo.synchronize()
    gmsh.option.setNumber("Mesh.SecondOrderIncomplete", 1)
    gmsh.model.mesh.generate(2)
    gmsh.model.mesh.setOrder(2)
    # Corner nodes on a coarse lattice of the grid, each pushed 1.4 cells along x.
    tags, xyz, _ = gmsh.model.mesh.getNodes()
    where = {(round(xyz[3 * k]), round(xyz[3 * k + 1])): int(t) for k, t in enumerate(tags)
             if abs(xyz[3 * k] - round(xyz[3 * k])) < 1e-6 and abs(xyz[3 * k + 1] - round(xyz[3 * k + 1])) < 1e-6}
    pushed = 0
    for i in range(SIDE):
        for j in range(SIDE):
            x, y = 20 + (NX - 40) * i // SIDE, 12 + (NY - 24) * j // SIDE
            gmsh.model.mesh.setNode(where[(x, y)], [x + 1.4, y, 0], [])
            pushed += 1
    gmsh.option.setNumber("Mesh.MshFileVersion", 4.1)
    gmsh.option.setNumber("Mesh.Binary", 1)
    gmsh.write(path)
    gmsh.finalize()
    return pushed


def timed(args):
    start = time.perf_counter()
    p = subprocess.run([PROGRAM] + args, capture_output=True, env=dict(os.environ, LC_ALL="C"))
    return time.perf_counter() - start, p


def main():
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "plate.msh")
        pushed = make_mesh(path)
        out = os.path.join(folder, "repaired.msh")
        repairs, checks = [], []
        for _ in range(REPEAT):
            t, p = timed(["--repair", "--json", path, "-o", out])
            repairs.append(t)
            t, _ = timed(["--check", "--worst", "0", path])
            checks.append(t)
        report = json.loads(p.stdout.decode())
        fixed = sum(r["fixed"] for r in report["repaired"])
        print("%d elements, %d nodes pushed, %d elements not valid, %d fixed, %d moves, status %d"
              % (report["elements"], pushed, len(report["repaired"]), fixed,
                 len(report["moves"]), p.returncode))
        print("zemlo --repair %.2f s, zemlo --check %.2f s (median of %d)"
              % (statistics.median(repairs), statistics.median(checks), REPEAT))


if __name__ == "__main__":
    main()
