#!/usr/bin/env python3
"""Meshes made by gmsh itself, read by the program: a curved and a straight geometry meshed in
triangles and quadrangles at orders 1, 2 and 3, written as MSH 2.2 and 4.1 in text and binary
and as .inp. Every element the program reads has the nodes that gmsh's own API reads from the
same file (or, for .inp, holds in the model it wrote), what it skips is what gmsh has of other
dimensions and types, and the verdicts and certified ranges agree with the element-file path
on the same coordinates. A mesh with inverted elements lists them first. --repair of meshes
with nodes pushed to fold their elements fixes every one, makes no valid element invalid,
reports what --check then finds, and changes only the moved nodes' coordinates, which gmsh's
API reads back.

Usage: mesh_gmsh_test.py PROGRAM   (needs Debian's python3-gmsh: scripts/deps.sh test)
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

try:
    import gmsh
except ImportError:
    sys.path.append("/usr/lib/python3/dist-packages")   # Debian's python3-gmsh
    import gmsh

PROGRAM = os.path.abspath(sys.argv[1])
OURS = {2: "T3", 3: "Q4", 9: "T6", 16: "Q8", 10: "Q9", 21: "T10"}
INP_PLANE = {"T3", "Q4", "T6", "Q8"}   # what gmsh writes to .inp as CPS3, CPS4, CPS6, CPS8


def check(paths, *extra):
    p = subprocess.run([PROGRAM, "--check", "--json", *extra, *paths], capture_output=True,
                       timeout=300, env=dict(os.environ, LC_ALL="C"))
    try:
        return p.returncode, json.loads(p.stdout.decode()), p.stderr.decode()
    except ValueError:
        raise AssertionError("not JSON (status %d): %s" % (p.returncode, p.stderr.decode()))


def geometry(name):
    occ = gmsh.model.occ
    if name == "curved":
        d = occ.addDisk(0, 0, 0, 1, 0.6)
        r = occ.addRectangle(-0.3, -0.2, 0, 0.5, 0.3)
        occ.cut([(2, d)], [(2, r)])
        gmsh.option.setNumber("Mesh.MeshSizeMax", 0.25)
    else:
        occ.addRectangle(2, 1, 0.5, 3, 1)   # in the plane z = 0.5
        gmsh.option.setNumber("Mesh.MeshSizeMax", 0.6)
    occ.synchronize()


def mesh(name, order, quads, incomplete):
    gmsh.model.add(name)
    geometry(name)
    gmsh.option.setNumber("Mesh.RecombineAll", 1 if quads else 0)
    gmsh.option.setNumber("Mesh.SecondOrderIncomplete", 1 if incomplete else 0)
    gmsh.model.mesh.generate(2)
    gmsh.model.mesh.setOrder(order)


def model_elements():
    """gmsh's elements by dimension: {number: (type, [node numbers])}, counts of others."""
    ours, others = {}, {0: 0, 1: 0, 2: 0, 3: 0}
    types, tags, nodes = gmsh.model.mesh.getElements()
    for t, ts, ns in zip(types, tags, nodes):
        _, dim, _, count = gmsh.model.mesh.getElementProperties(t)[:4]
        if t in OURS:
            for k, tag in enumerate(ts):
                ours[int(tag)] = (OURS[t], [int(n) for n in ns[k * count:(k + 1) * count]])
        else:
            others[dim] += len(ts)
    return ours, others


def coordinates():
    tags, xyz, _ = gmsh.model.mesh.getNodes()
    return {int(t): (xyz[3 * k], xyz[3 * k + 1]) for k, t in enumerate(tags)}


def write_msh(stem):
    """The model as MSH 2.2 and 4.1, text and binary: the four paths."""
    files = []
    for version in (2.2, 4.1):
        for binary in (0, 1):
            gmsh.option.setNumber("Mesh.MshFileVersion", version)
            gmsh.option.setNumber("Mesh.Binary", binary)
            files.append("%s-%s-%d.msh" % (stem, version, binary))
            gmsh.write(files[-1])
    return files


def inp_coordinates(path):
    """The nodes as the .inp file holds them (gmsh writes fewer digits than it has)."""
    coords, inside = {}, False
    for line in open(path):
        if line.startswith("*"):
            inside = line.upper().startswith("*NODE")
        elif inside:
            f = line.split(",")
            coords[int(f[0])] = (float(f[1]), float(f[2]))
    return coords


class GmshMeshes(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        gmsh.initialize()
        gmsh.option.setNumber("General.Terminal", 0)
        cls.tmp = tempfile.TemporaryDirectory()

    @classmethod
    def tearDownClass(cls):
        gmsh.finalize()
        cls.tmp.cleanup()

    def compare(self, path, ours, others, coords, inp=False):
        status, objects, err = check([path], "--worst", "all")
        self.assertEqual(err, "", path)
        self.assertIn(status, (0, 2), path)
        head, elements = objects[0]["mesh"], objects[1:]
        if inp:   # .inp holds the plane elements gmsh writes as CPS types, and lines
            expect = {n: e for n, e in ours.items() if e[0] in INP_PLANE}
            self.assertEqual(head["otherPlane"], len(ours) - len(expect), path)
        else:
            expect = ours
            self.assertEqual((head["points"], head["lines"], head["solids"], head["otherPlane"]),
                             (others[0], others[1], others[3], others[2]), path)
        got = {o["element"]: (o["type"], o["nodes"]) for o in elements}
        self.assertEqual(got, expect, path)
        self.assertEqual(head["elements"], len(expect))
        # The element-file path on the same coordinates, to the last digit, gives the same
        # verdict and range: a sample of the elements, the worst ones among them.
        sample = sorted(elements, key=lambda o: (o["verdict"] == "válido", o["ratio"] or 0))[:6]
        sample += elements[::max(1, len(elements) // 10)]
        files = []
        for k, o in enumerate(sample):
            name = os.path.join(self.tmp.name, "e%d.dat" % k)
            with open(name, "w") as f:
                f.write("%d\n" % len(o["nodes"]))
                for n in o["nodes"]:
                    f.write("%r %r\n" % coords[n])
            files.append(name)
        _, single, _ = check(files) if files else (0, [], "")
        for o, s in zip(sample, single):
            self.assertEqual((s["type"], s["verdict"], s["lower"], s["upper"]),
                             (o["type"], o["verdict"], o["lower"], o["upper"]),
                             "%s element %d" % (path, o["element"]))
        return len(expect)

    def test_every_format_reads_what_gmsh_reads(self):
        read = 0
        for name in ("curved", "straight"):
            for order in (1, 2, 3):
                for quads in (False, True):
                    for incomplete in ((False, True) if order == 2 and quads else (False,)):
                        mesh(name, order, quads, incomplete)
                        stem = os.path.join(self.tmp.name, "%s-%d-%d-%d" % (name, order, quads, incomplete))
                        if order < 3:   # gmsh writes no cubic element to .inp
                            ours, others = model_elements()
                            gmsh.write(stem + ".inp")
                            read += self.compare(stem + ".inp", ours, others,
                                                 inp_coordinates(stem + ".inp"), inp=True)
                        files = write_msh(stem)
                        gmsh.model.remove()
                        for f in files:
                            gmsh.open(f)
                            ours, others = model_elements()
                            read += self.compare(f, ours, others, coordinates())
                            gmsh.model.remove()
        self.assertGreater(read, 1000)

    def test_node_orders_are_the_programs(self):
        # The program's parametric nodes (element/shape.cpp): corners counter-clockwise, then
        # the sides' nodes from each side's first corner, then the interior.
        third = 1.0 / 3
        program = {
            2: [(1, 0), (0, 1), (0, 0)],
            9: [(1, 0), (0, 1), (0, 0), (.5, .5), (0, .5), (.5, 0)],
            21: [(1, 0), (0, 1), (0, 0), (2 * third, third), (third, 2 * third), (0, 2 * third),
                 (0, third), (third, 0), (2 * third, 0), (third, third)],
            3: [(-1, -1), (1, -1), (1, 1), (-1, 1)],
            16: [(-1, -1), (1, -1), (1, 1), (-1, 1), (0, -1), (1, 0), (0, 1), (-1, 0)],
            10: [(-1, -1), (1, -1), (1, 1), (-1, 1), (0, -1), (1, 0), (0, 1), (-1, 0), (0, 0)],
        }
        for t, ours in program.items():
            ref = gmsh.model.mesh.getElementProperties(t)[4]
            theirs = [(ref[2 * k], ref[2 * k + 1]) for k in range(len(ours))]
            # The affine map that takes gmsh's corners to the program's takes every node of
            # gmsh's to the program's node of the same index.
            c = 3 if t in (2, 9, 21) else 4
            (x0, y0), (x1, y1), (x2, y2) = theirs[0], theirs[1], theirs[c - 1]
            (u0, v0), (u1, v1), (u2, v2) = ours[0], ours[1], ours[c - 1]
            det = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0)
            for (x, y), (u, v) in zip(theirs, ours):
                a = ((x - x0) * (y2 - y0) - (x2 - x0) * (y - y0)) / det
                b = ((x1 - x0) * (y - y0) - (x - x0) * (y1 - y0)) / det
                self.assertAlmostEqual(u0 + a * (u1 - u0) + b * (u2 - u0), u, 12, t)
                self.assertAlmostEqual(v0 + a * (v1 - v0) + b * (v2 - v0), v, 12, t)

    def test_inverted_elements_come_first(self):
        mesh("curved", 2, True, True)
        ours, _ = model_elements()
        coords = coordinates()
        # Push the middle node of two elements' sides far across: every element that holds it
        # folds over.
        moved = set()
        for number in sorted(ours)[3], sorted(ours)[len(ours) // 2]:
            node = ours[number][1][4]
            x, y = coords[node]
            gmsh.model.mesh.setNode(node, [x + 3.0, y + 3.0, 0], [])
            moved.add(node)
        bad = {n for n, (_, nodes) in ours.items() if moved & set(nodes)}
        path = os.path.join(self.tmp.name, "inverted.msh")
        gmsh.option.setNumber("Mesh.MshFileVersion", 4.1)
        gmsh.option.setNumber("Mesh.Binary", 0)
        gmsh.write(path)
        gmsh.model.remove()
        p = subprocess.run([PROGRAM, "--check", "--worst", str(len(bad)), path],
                           capture_output=True, timeout=120, env=dict(os.environ, LC_ALL="C"))
        self.assertEqual(p.returncode, 2)
        text = p.stdout.decode()
        self.assertIn("inválido %d" % len(bad), text)
        listed = [l.strip() for l in text.splitlines() if l.startswith("    elemento ")]
        self.assertEqual(len(listed), len(bad))
        self.assertEqual({int(l.split()[1].rstrip(":")) for l in listed}, bad)
        self.assertTrue(all("inválido" in l for l in listed))

    def test_repair_fixes_what_one_node_can(self):
        # Q8, T6, Q4, then Q9 and T10, which .inp does not hold.
        for order, quads, incomplete in ((2, True, True), (2, False, False), (1, True, False),
                                         (2, True, False), (3, False, False)):
            mesh("curved", order, quads, incomplete)
            ours, _ = model_elements()
            coords = coordinates()
            # Interior nodes far apart (no element holds two of them), each pushed past a
            # neighbour so that the elements holding it fold: putting it back fixes them all.
            interior = [int(t) for t in gmsh.model.mesh.getNodes(2, -1, False, False)[0]]
            holders = {}
            for number, (_, nodes) in ours.items():
                for n in nodes:
                    holders.setdefault(n, set()).add(number)
            pushed, near = [], set()
            for n in interior[::7]:
                if len(pushed) == 4:
                    break
                if holders.get(n, set()) & near:
                    continue
                neighbours = {m for e in holders[n] for m in ours[e][1]}
                far = max(neighbours - {n}, key=lambda m: (coords[m][0] - coords[n][0]) ** 2 + (coords[m][1] - coords[n][1]) ** 2)
                x, y = coords[n]
                fx, fy = coords[far]
                gmsh.model.mesh.setNode(n, [x + 1.3 * (fx - x), y + 1.3 * (fy - y), 0], [])
                pushed.append(n)
                near |= {e2 for m in neighbours for e2 in holders[m]}
            stem = os.path.join(self.tmp.name, "pushed-%d-%d-%d" % (order, quads, incomplete))
            files = [stem + ".inp"] if order < 3 and (incomplete or not quads or order == 1) else []
            if files:
                gmsh.write(files[0])
            files += write_msh(stem)
            gmsh.model.remove()
            for path in files:
                self.repair(path, len(pushed))

    def repair(self, path, pushed):
        out = path + ".out" + os.path.splitext(path)[1]
        _, before, _ = check([path], "--worst", "all")
        p = subprocess.run([PROGRAM, "--repair", "--json", path, "-o", out], capture_output=True,
                           timeout=300, env=dict(os.environ, LC_ALL="C"))
        self.assertEqual(p.stderr.decode(), "", path)
        report = json.loads(p.stdout.decode())
        status, after, err = check([out], "--worst", "all")
        self.assertEqual(err, "", path)
        self.assertEqual(p.returncode, status, path)
        was = {o["element"]: o["verdict"] for o in before[1:]}
        now = {o["element"]: o for o in after[1:]}
        bad = {e for e, v in was.items() if v != "válido"}
        self.assertTrue(bad, path)
        # Every folded element is fixed, no valid one is made invalid, and the report says what
        # the check of the written mesh finds.
        self.assertEqual(status, 0, path)
        self.assertTrue(all(o["verdict"] == "válido" for o in now.values()), path)
        self.assertEqual({r["element"] for r in report["repaired"]}, bad, path)
        for r in report["repaired"]:
            self.assertTrue(r["fixed"], path)
            self.assertEqual(r["after"]["verdict"], now[r["element"]]["verdict"], path)
            self.assertEqual(r["after"]["lower"], now[r["element"]]["lower"], path)
        self.assertLessEqual(len(report["moves"]), len(bad))
        self.assertGreaterEqual(len(report["moves"]), pushed)
        moved = {m["node"]: (m["x"], m["y"]) for m in report["moves"]}
        # Only the moved nodes' coordinates changed: gmsh reads them back where the report put
        # them, every other node where it was; in text only their lines changed, in binary only
        # their bytes.
        if path.endswith(".msh"):
            gmsh.open(path)
            old = coordinates()
            gmsh.model.remove()
            gmsh.open(out)
            new = coordinates()
            gmsh.model.remove()
            self.assertEqual(set(old), set(new))
            for n in old:
                self.assertEqual(new[n], moved.get(n, old[n]), "%s node %d" % (path, n))
        with open(path, "rb") as f:
            a = f.read()
        with open(out, "rb") as f:
            b = f.read()
        if path.endswith(".msh") and a.split(b"\n")[1].split()[1] == b"1":   # binary
            self.assertEqual(len(a), len(b), path)
            self.assertLessEqual(sum(x != y for x, y in zip(a, b)), 16 * len(moved), path)
        else:
            la, lb = a.split(b"\n"), b.split(b"\n")
            self.assertEqual(len(la), len(lb), path)
            self.assertEqual(sum(x != y for x, y in zip(la, lb)), len(moved), path)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
