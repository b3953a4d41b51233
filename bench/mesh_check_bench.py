#!/usr/bin/env python3
"""`zemlo --check` of a gmsh mesh of a million second-order quadrangles, as a whole process,
beside gmsh's own whole-process check of the same file (the AnalyseMeshQuality plugin run from a
.geo script with -parse_and_exit), in one run: medians of REPEAT runs each, taken in turn.
The mesh is a quarter annulus, its 1000 x 1000 nine-node quadrangles curved, made by gmsh and
written as MSH 4.1 binary and text. Also reports zemlo's peak memory per element beyond the
file's nodes (40 bytes each as read) and the process's own memory with a mesh of one element.

Aims: zemlo at least 5 times faster than gmsh on 8 or more cores, and under 2 s; with
--quality (the certified minima of the scaled Jacobian and the inverse condition number too)
under 4 s.

Usage: bench/mesh_check_bench.py PROGRAM [SIDE] [REPEAT]   (needs gmsh and python3-gmsh)
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

PROGRAM = sys.argv[1] if sys.argv[1] == "--make" else os.path.abspath(sys.argv[1])
SIDE = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
REPEAT = int(sys.argv[3]) if len(sys.argv) > 3 and PROGRAM != "--make" else 5


def make_mesh(folder):
    """In a process of its own, so that the memory gmsh took is not counted in the children's
    peaks of this one (a child's peak includes what it held before it started the program)."""
    try:
        import gmsh
    except ImportError:
        sys.path.append("/usr/lib/python3/dist-packages")   # Debian's python3-gmsh
        import gmsh
    gmsh.initialize()
    gmsh.option.setNumber("General.Terminal", 0)
    gmsh.model.add("annulus")
    geo = gmsh.model.geo
    c = geo.addPoint(0, 0, 0)
    p = [geo.addPoint(1, 0, 0), geo.addPoint(2, 0, 0), geo.addPoint(0, 2, 0), geo.addPoint(0, 1, 0)]
    curves = [geo.addLine(p[0], p[1]), geo.addCircleArc(p[1], c, p[2]),
              geo.addLine(p[2], p[3]), geo.addCircleArc(p[3], c, p[0])]
    geo.addPlaneSurface([geo.addCurveLoop(curves)])
    for k in curves:
        geo.mesh.setTransfiniteCurve(k, SIDE + 1)
    geo.mesh.setTransfiniteSurface(1)
    geo.mesh.setRecombine(2, 1)
    geo.synchronize()
    gmsh.model.mesh.generate(2)
    gmsh.model.mesh.setOrder(2)
    nodes = len(gmsh.model.mesh.getNodes()[0])
    files = {}
    for binary in (1, 0):
        gmsh.option.setNumber("Mesh.MshFileVersion", 4.1)
        gmsh.option.setNumber("Mesh.Binary", binary)
        files[binary] = os.path.join(folder, "annulus-%s.msh" % ("binary" if binary else "text"))
        gmsh.write(files[binary])
    gmsh.finalize()
    print(nodes)


def timed(args):
    """Wall time of one whole process, and its peak resident memory in bytes."""
    t = time.perf_counter()
    p = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.perf_counter() - t
    code = os.waitstatus_to_exitcode(status)
    if code not in (0, 2):
        sys.exit("%s failed with status %d" % (" ".join(args), code))
    return wall, usage.ru_maxrss * 1024


def main():
    with tempfile.TemporaryDirectory() as folder:
        made = subprocess.run([sys.executable, __file__, "--make", str(SIDE), folder],
                              check=True, capture_output=True, text=True)
        nodes = int(made.stdout.split()[-1])
        files = {b: os.path.join(folder, "annulus-%s.msh" % ("binary" if b else "text")) for b in (1, 0)}
        elements = SIDE * SIDE
        print("mesh: %d Q9 elements, %d nodes, %d cores" % (elements, nodes, os.cpu_count()))
        # The process's own memory (libraries, threads) with a mesh of one element.
        tiny = os.path.join(folder, "one.msh")
        with open(tiny, "w") as f:
            f.write("$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n4\n1 0 0 0\n2 1 0 0\n"
                    "3 1 1 0\n4 0 1 0\n$EndNodes\n$Elements\n1\n1 3 0 1 2 3 4\n$EndElements\n")
        base = max(timed([PROGRAM, "--check", tiny])[1] for _ in range(3))
        for binary, path in sorted(files.items(), reverse=True):
            script = os.path.join(folder, "check-%d.geo" % binary)
            with open(script, "w") as f:
                f.write('Merge "%s";\n' % path)
                f.write("Plugin(AnalyseMeshQuality).JacobianDeterminant = 1;\n")
                f.write("Plugin(AnalyseMeshQuality).CreateView = 0;\n")
                f.write("Plugin(AnalyseMeshQuality).Run;\n")
            ours, theirs, peak = [], [], 0
            for _ in range(REPEAT):
                w, rss = timed([PROGRAM, "--check", path])
                ours.append(w)
                peak = max(peak, rss)
                theirs.append(timed(["gmsh", script, "-parse_and_exit"])[0])
            kb = peak // 1024
            per = (peak - base - 40 * nodes) / elements
            z, g = statistics.median(ours), statistics.median(theirs)
            print("MSH 4.1 %s (%.0f MB): zemlo --check %.2f s, gmsh %.2f s (median of %d): "
                  "%.1fx; zemlo peak %d MB (%d MB with one element), %.0f bytes per element beyond "
                  "the nodes"
                  % ("binary" if binary else "text", os.path.getsize(path) / 1e6, z, g, REPEAT,
                     g / z, kb // 1024, base // 2**20, per))
        # The certified minima of the scaled Jacobian and the inverse condition number of every
        # element too (aim: under 4 s on 8 or more cores).
        quality = [timed([PROGRAM, "--check", "--quality", files[1]])[0] for _ in range(REPEAT)]
        print("MSH 4.1 binary: zemlo --check --quality %.2f s (median of %d)"
              % (statistics.median(quality), REPEAT))


if __name__ == "__main__":
    if PROGRAM == "--make":
        make_mesh(sys.argv[3])
    else:
        main()
