#!/usr/bin/env python3
"""The command line of the built program: a table of command lines with their exit status,
standard output and standard error, run without a display and under a decimal-comma locale;
the probe on a folded element; files written by --export and their sizes.

Usage: cli_test.py PROGRAM SOURCE_DIR VERSION
"""
import json
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest

PROGRAM, SOURCE, VERSION = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
EXAMPLES = os.path.join(SOURCE, "examples")
HINT = "Use zemlo --help.\n"
LOCALES = ("C", "pt_BR.UTF-8")


def run(args, locale="C", cwd=None, platform=None):
    """Runs the program with no display and no Qt platform chosen (unless asked)."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update(LANG=locale, LC_ALL=locale)
    if platform is not None:
        env["QT_QPA_PLATFORM"] = platform
    p = subprocess.run([PROGRAM] + args, capture_output=True, cwd=cwd, env=env, timeout=120)
    return p.returncode, p.stdout.decode(), p.stderr.decode()


def example(name):
    return os.path.join(EXAMPLES, name)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", head[:8]
    return struct.unpack(">II", head[16:24])


class CommandLine(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.dir = cls.tmp.name
        # A Q4 shaped like an arrowhead folds over its inward corner: (3, 3) is covered twice.
        cls.arrow = cls.write("arrow.dat", "4\n0 0\n10 0\n2 2\n0 10\n")
        cls.baddata = cls.write("bad.dat", "4\n0 0\n10 0\n10 abc\n")
        cls.badcount = cls.write("count.dat", "5\n0 0 1 0 1 1 0 1 0 0\n")
        # A file name that JSON must escape: a quote, a backslash, a tab and an accent.
        # Clockwise corners: det J = -16 everywhere.
        cls.clockwise = cls.write("clockwise.dat", "4\n1 1\n1 9\n9 9\n9 1\n")
        cls.oddname = cls.write('q4 "a\\b\tç".dat', "4\n0 0\n2 0\n2 2\n0 2\n")

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    @classmethod
    def write(cls, name, text):
        path = os.path.join(cls.dir, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def test_table(self):
        """Each command line: its status, and its output and error as written or matched."""
        missing = os.path.join(self.dir, "missing.dat")
        q4, q8d = example("q4.dat"), example("q8-distorted.dat")
        line_q4 = q4 + ": Q4 · válido · det J certificado 16 a 16 · mín/máx = 1\n"
        line_q8d = q8d + ": Q8 · inválido · det J certificado -2 a 16 · mín/máx = -0.125\n"
        # (arguments, status, standard output: exact text or compiled pattern, standard error)
        cases = [
            (["--check", q4], 0, line_q4, ""),
            (["--check", q8d, q4], 2, line_q8d + line_q4, ""),
            (["--check", "--", q4], 0, line_q4, ""),
            (["--check", example("q4-distorted.dat")], 0,
             re.compile(r"Q4 · válido · det J certificado 5\.25 a 15\.75 · mín/máx = 0\.333333\n$"), ""),
            (["--check", q4, missing, q8d], 1, line_q4 + line_q8d,
             "zemlo: %s: não foi possível abrir o arquivo\n" % missing),
            (["--check", self.baddata], 1, "",
             "zemlo: %s: erro nos dados do arquivo de elemento\n" % self.baddata),
            (["--check", self.badcount, q4], 1, line_q4,
             "zemlo: %s: erro nos dados do arquivo de elemento\n" % self.badcount),
            (["--check", self.dir], 1, "", re.compile("não foi possível abrir o arquivo")),
            (["--foo"], 1, "", "zemlo: opção desconhecida: --foo\n" + HINT),
            (["-x", q4], 1, "", "zemlo: opção desconhecida: -x\n" + HINT),
            (["--check=yes", q4], 1, "", "zemlo: a opção --check não leva valor\n" + HINT),
            (["--check"], 1, "", "zemlo: --check precisa de ao menos um arquivo de elemento ou malha\n" + HINT),
            (["--worst", "3", q4], 1, "", re.compile(r"^zemlo: a opção --worst não vale sem")),
            (["--check", "--worst", "-1", q4], 1, "",
             "zemlo: valor inválido para --worst: -1 (um número de 0 em diante, ou all)\n" + HINT),
            (["--json", q4], 1, "", re.compile(r"^zemlo: a opção --json não vale sem")),
            # The quality's minima follow the line; the exit status is still the verdict's.
            (["--check", "--quality", q4, q8d], 2,
             line_q4[:-1] + " · JE mín 1 (aceitável) · ICN mín 1 (aceitável)\n" +
             line_q8d[:-1] + " · JE mín -1 (fora do intervalo aceitável) · ICN mín -0.246 "
             "(fora do intervalo aceitável)\n", ""),
            (["--quality", q4], 1, "", re.compile(r"^zemlo: a opção --quality não vale sem")),
            (["--export", "o.png", "--quality", q4], 1, "",
             re.compile(r"^zemlo: a opção --quality não vale com --export")),
            (["--check", "--n", "20", q4], 1, "", re.compile(r"^zemlo: a opção --n não vale com --check")),
            (["--check", "--probe", q4], 1, "", re.compile(r"não podem ser usadas juntas")),
            ([q4, q8d], 1, "", "zemlo: argumento inesperado: %s\n" % q8d + HINT),
            (["--export", "o.png", "--n", "abc", q4], 1, "",
             "zemlo: valor inválido para --n: abc (de 2 a 99999)\n" + HINT),
            (["--export", "o.png", "--n=1", q4], 1, "", re.compile(r"^zemlo: valor inválido para --n: 1 ")),
            (["--export", "o.png", "--n", "100000", q4], 1, "", re.compile(r"para --n: 100000 ")),
            (["--export", "o.png", q4, "--n"], 1, "", "zemlo: falta o valor de --n\n" + HINT),
            (["--export", "o.png", "--size", "800", q4], 1, "", re.compile(r"para --size: 800 ")),
            (["--export", "o.png", "--size", "0x600", q4], 1, "", re.compile(r"para --size: 0x600 ")),
            (["--export", "o.png", "--scale", "5:1", q4], 1, "",
             re.compile(r"para --scale: 5:1 \(o mínimo deve ficar abaixo do máximo\)")),
            (["--export", "o.png", "--scale", "1,5:3", q4], 1, "", re.compile(r"para --scale: 1,5:3 ")),
            (["--export", "o.gif", q4], 1, "", re.compile(r"para --export: o\.gif ")),
            (["--export", "o.png", "--palette", "viridis", q4], 1, "",
             "zemlo: valor inválido para --palette: viridis (arco-íris, sequencial ou divergente)\n"
             + HINT),
            (["--export", "o.png", "--grid", "sim", q4], 1, "",
             re.compile(r"para --grid: sim \(on, off ou auto\)")),
            (["--check", "--palette", "sequencial", q4], 1, "",
             re.compile(r"^zemlo: a opção --palette não vale com --check")),
            (["--grid", "off", q4], 1, "", re.compile(r"^zemlo: a opção --grid não vale sem")),
            (["--export", "o.png"], 1, "", re.compile(r"--export precisa de um arquivo")),
            (["--probe", "1,5", "2", q4], 1, "", "zemlo: valor inválido para X: 1,5\n" + HINT),
            (["--probe", "1", q4], 1, "", re.compile(r"--probe precisa de X, Y e um arquivo")),
            # Numbers are decimal with a point, as element files write them: no hexadecimal,
            # no infinities, no blanks, as --n refuses 0x10.
            (["--probe", "0x1p3", "1", q4], 1, "", "zemlo: valor inválido para X: 0x1p3\n" + HINT),
            (["--probe", "1", " 2", q4], 1, "", "zemlo: valor inválido para Y:  2\n" + HINT),
            (["--probe", "1", "inf", q4], 1, "", "zemlo: valor inválido para Y: inf\n" + HINT),
            (["--probe", "1e999", "1", q4], 1, "", re.compile(r"^zemlo: valor inválido para X: 1e999\n")),
            (["--export", "o.png", "--scale", "0x1:3", q4], 1, "", re.compile(r"para --scale: 0x1:3 ")),
            (["--export", "o.png", "--n", "0x10", q4], 1, "", re.compile(r"para --n: 0x10 ")),
            (["--probe", "-.5", "5.", q4], 0, re.compile(r"^\(x, y\) = \(-0\.5, 5\) · "), ""),
            (["--probe", "1.5", "1.5", q4], 0, re.compile(r"^\(x, y\) = \(1\.5, 1\.5\) · \(r, s\) = "), ""),
            (["--probe", "3", "3", missing], 1, "",
             "zemlo: %s: não foi possível abrir o arquivo\n" % missing),
            (["--help"], 0, re.compile(r"^Uso: zemlo(.|\n)*--export(.|\n)*--repair(.|\n)*Estado de saída"), ""),
            # --repair takes one mesh and -o; -o belongs to it alone.
            (["--repair", q4, "-o", "o.dat"], 1, "", re.compile(r"^zemlo: --repair precisa de um arquivo de malha")),
            (["--repair", "a.msh"], 1, "", re.compile(r"^zemlo: --repair precisa de -o SAÍDA")),
            (["--repair", "a.msh", "-o"], 1, "", "zemlo: falta o valor de -o\n" + HINT),
            (["--check", "-o", "o.msh", q4], 1, "", re.compile(r"^zemlo: a opção -o não vale com --check")),
            (["--repair", "--worst", "3", "a.msh", "-o", "o.msh"], 1, "",
             re.compile(r"^zemlo: a opção --worst não vale com --repair")),
            (["--repair", missing + ".msh", "-o", "o.msh"], 1, "",
             "zemlo: %s.msh: não foi possível abrir o arquivo\n" % missing),
            (["-h", "--foo"], 1, "", re.compile("opção desconhecida: --foo")),
            (["--check", q4, "-h"], 0, re.compile(r"^Uso: zemlo"), ""),
            (["--version"], 0, "zemlo %s\n" % VERSION, ""),
            # What a check only at the points of a rule concludes; a clockwise element.
            (["--check", "--points", "2x2", q8d], 2, line_q8d[:-1] + " · regra 2×2: det J > 0 nos "
             "4 pontos (mín. 4) — um programa que só verifica aí aceitaria este elemento inválido\n", ""),
            (["--check", "--points=3x3", q8d], 2, re.compile(r"regra 3×3: det J ≤ 0 em 3 dos 9 "
             r"pontos \(mín\. -2\) — um programa que só verifica aí recusaria"), ""),
            (["--check", "--points", "nós", q4], 0, line_q4[:-1] + " · nos nós: det J > 0 nos 4 nós "
             "(mín. 16) — um programa que só verifica aí aceita; o elemento é válido\n", ""),
            (["--check", "--points", "6", q4], 0, line_q4[:-1] + " · pontos 6: só para triângulos\n", ""),
            (["--check", "--points", "5x5", q4], 1, "", re.compile(r"^zemlo: valor inválido para "
             r"--points: 5x5 ")),
            (["--probe", "--points", "2x2", "1", "1", q4], 1, "",
             re.compile(r"a opção --points não vale com --probe")),
            # The picture's options of --export: their values and the combinations refused.
            (["--export", "o.png", "--region", "0", q4], 1, "",
             "zemlo: valor inválido para --region: 0 (o número de um nó, de 1 a 10)\n" + HINT),
            (["--export", "o.png", "--region=nó", q4], 1, "", re.compile(r"^zemlo: valor inválido "
             r"para --region: nó \(o número")),
            (["--export", "o.png", "--region", "5", q4], 1, "",
             re.compile(r"zemlo: valor inválido para --region: 5 \(o elemento tem 4 nós\)\n$")),
            (["--export", "o.png", q4, "--region"], 1, "", "zemlo: falta o valor de --region\n" + HINT),
            (["--export", "o.png", "--min=sim", q4], 1, "", "zemlo: a opção --min não leva valor\n" + HINT),
            (["--export", "o.png", "--parent", "--figure", q4], 1, "",
             "zemlo: as opções --parent e --figure não podem ser usadas juntas\n" + HINT),
            (["--check", "--zero-line", q4], 1, "",
             re.compile(r"^zemlo: a opção --zero-line não vale com --check")),
            (["--numbers", q4], 1, "", re.compile(r"^zemlo: a opção --numbers não vale sem")),
            (["--export", "o.png", "--zero-lines", q4], 1, "",
             "zemlo: opção desconhecida: --zero-lines\n" + HINT),
            (["--check", self.clockwise], 2,
             self.clockwise + ": Q4 · horário · det J certificado -16 a -16 · mín/máx = —\n", ""),
        ]
        for locale in LOCALES:
            for args, status, out, err in cases:
                with self.subTest(locale=locale, args=args):
                    got = run(args, locale, cwd=self.dir)
                    self.assertEqual(got[0], status, got)
                    for want, text in ((out, got[1]), (err, got[2])):
                        if isinstance(want, str):
                            self.assertEqual(text, want)
                        else:
                            self.assertRegex(text, want)

    def test_names_with_control_characters(self):
        """Each result of --check stays one line: a name with a newline or a tab is quoted as
        the shell reads it back, as ls quotes it; the JSON document keeps the name as it is."""
        names = [("a\nb.dat", r"'a'$'\n''b.dat'"), ("\tq'4.dat", r"''$'\t''q'\''4.dat'"),
                 ("e\x1b.dat", r"'e'$'\033''.dat'"), ("x\n", r"'x'$'\n'")]
        for name, shown in names:
            path = self.write(name, "4\n0 0\n2 0\n2 2\n0 2\n")
            with self.subTest(name=name):
                status, out, _ = run(["--check", name], cwd=self.dir)
                self.assertEqual((status, out), (0, shown + ": Q4 · válido · det J certificado "
                                                 "1 a 1 · mín/máx = 1\n"))
                status, out, _ = run(["--check", "--json", path])
                self.assertEqual(json.loads(out)[0]["file"], path)
            os.remove(path)

    def test_output_that_cannot_be_written(self):
        """Standard output on a full disk or closed: every mode that writes there says so and
        ends with status 1, whatever it found; the export writes nothing there and succeeds."""
        q4, q8d = example("q4.dat"), example("q8-distorted.dat")
        modes = [["--help"], ["--version"], ["--check", q4], ["--check", q8d],
                 ["--check", "--json", q4], ["--probe", "1", "1", q4]]
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "QT_QPA_PLATFORM")}
        for where in ("full", "closed"):
            for args in modes + [["--export", os.path.join(self.dir, "out.png"), q4]]:
                with self.subTest(where=where, args=args):
                    with open("/dev/full", "w") as full:
                        p = subprocess.run([PROGRAM] + args, env=env, capture_output=False,
                                           stdout=full if where == "full" else None,
                                           stderr=subprocess.PIPE, timeout=120,
                                           preexec_fn=None if where == "full" else lambda: os.close(1))
                    err = p.stderr.decode()
                    if args[0] == "--export":
                        self.assertEqual(p.returncode, 0, err)
                        continue
                    self.assertEqual(p.returncode, 1)
                    self.assertRegex(err, r"^zemlo: não foi possível escrever a saída padrão: ")

    def test_json(self):
        """A valid document in either locale: escaped names, numbers with a point."""
        q8d, missing = example("q8-distorted.dat"), os.path.join(self.dir, "missing.dat")
        for locale in LOCALES:
            status, out, err = run(["--check", "--json", self.oddname, q8d, missing], locale)
            self.assertEqual(status, 1)
            self.assertIn("não foi possível abrir o arquivo", err)
            self.assertNotRegex(out, r"\d,\d")
            doc = json.loads(out)
            self.assertEqual([d["file"] for d in doc], [self.oddname, q8d, missing])
            self.assertEqual(doc[0]["type"], "Q4")
            for key in ("lower", "upper", "ratio"):   # a 2 x 2 square: det J = 1
                self.assertAlmostEqual(doc[0][key], 1.0, places=12)
            self.assertEqual((doc[0]["verdict"], doc[0]["converged"]), ("válido", True))
            self.assertEqual(doc[1]["verdict"], "inválido")
            self.assertAlmostEqual(doc[1]["lower"], -2, places=6)
            self.assertAlmostEqual(doc[1]["ratio"], -0.125, places=6)
            self.assertEqual(doc[2], {"file": missing, "error": "não foi possível abrir o arquivo"})
            self.assertEqual(run(["--check", "--json", q8d], locale)[0], 2)
            status, out, _ = run(["--check", "--json", "--points", "2x2", q8d, self.clockwise,
                                  example("t6.dat")], locale)
            self.assertEqual(status, 2)
            doc = json.loads(out)
            for d, least, accepts in ((doc[0], 4.0, True), (doc[1], -16.0, False)):
                self.assertEqual((d["points"]["rule"], d["points"]["accepts"]), ("2x2", accepts))
                self.assertAlmostEqual(d["points"]["min"], least, places=12)
            self.assertEqual(doc[1]["verdict"], "horário")
            self.assertEqual(doc[2]["points"], {"rule": "2x2", "min": None, "accepts": None})

    def test_json_quality(self):
        """The minima, their points and the judgement: a 10:1 rectangle is perfect by angle and
        poor by condition; q8-distorted.dat is turned over, its minima negative."""
        rect = self.write("rect.dat", "4\n0 0\n10 0\n10 1\n0 1\n")
        q8d = example("q8-distorted.dat")
        status, out, _ = run(["--check", "--json", "--quality", rect, q8d, example("q4.dat")],
                             "pt_BR.UTF-8")
        self.assertEqual(status, 2)
        doc = json.loads(out)
        self.assertAlmostEqual(doc[0]["sj_min"], 1.0, places=6)
        self.assertAlmostEqual(doc[0]["icn_min"], 20 / 101, places=6)
        self.assertLessEqual(doc[0]["icn_min"], doc[0]["icn_value"])
        self.assertLessEqual(doc[0]["icn_value"] - doc[0]["icn_min"], 1e-6)
        self.assertEqual(len(doc[0]["icn_point"]), 2)
        self.assertEqual((doc[0]["sj_converged"], doc[0]["acceptable"]), (True, False))
        self.assertLess(doc[1]["sj_value"], 0)
        self.assertLess(doc[1]["icn_value"], 0)
        self.assertEqual(doc[1]["acceptable"], False)
        self.assertEqual(doc[2]["acceptable"], True)
        # Without --quality the objects are as they were.
        plain = json.loads(run(["--check", "--json", rect])[1])
        self.assertNotIn("sj_min", plain[0])

    def test_check_keeps_the_order_given(self):
        """Many files, checked on every core, are reported in the order given, errors included."""
        files, want, want_err = [], "", ""
        for k in range(300):
            if k % 37 == 5:
                path = os.path.join(self.dir, "absent-%03d.dat" % k)
                want_err += "zemlo: %s: não foi possível abrir o arquivo\n" % path
            else:
                side = 1 + k % 7
                sign = -1 if k % 11 == 0 else 1
                path = self.write("many-%03d.dat" % k,
                                  "4\n0 0\n%d 0\n%d %d\n0 %d\n" % (side, side, sign * side, sign * side))
                verdict = "horário" if sign < 0 else "válido"
                area = side * side / 4
                low = -area if sign < 0 else area
                want += "%s: Q4 · %s · det J certificado %g a %g · mín/máx = %s\n" % (
                    path, verdict, low, low, "—" if sign < 0 else "1")
            files.append(path)
        status, out, err = run(["--check"] + files)
        self.assertEqual(status, 1)
        self.assertEqual(out, want)
        self.assertEqual(err, want_err)

    def test_meshes_and_element_files_in_one_call(self):
        # Two Q4: element 5 is the unit square, element 9 folds over (its corners cross).
        mesh = self.write("m.msh", "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n6\n"
                          "1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n5 2 0 0\n6 2 1 0\n$EndNodes\n"
                          "$Elements\n3\n5 3 2 0 1 1 2 3 4\n9 3 2 0 1 2 5 3 6\n"
                          "1 1 2 0 1 1 2\n$EndElements\n")
        bad = self.write("bad.inp", "*NODE\n1, 0, 0\n*INCLUDE, INPUT=more.inp\n")
        q4 = example("q4.dat")
        for locale in LOCALES:
            status, out, err = run(["--check", "--worst", "1", q4, mesh], locale)
            self.assertEqual(status, 2)
            lines = out.splitlines()
            self.assertTrue(lines[0].startswith(q4 + ": Q4 · válido"), lines[0])
            self.assertIn("m.msh: malha gmsh 2.2 texto · 2 elementos 2D lidos", out)
            self.assertIn("pulados: 0 pontos, 1 linha,", out)
            self.assertIn("vereditos: válido 1 · inválido 1", out)
            self.assertIn("o pior primeiro (1 de 2):\n    elemento 9: Q4 · inválido · det J certificado -", out)
            status, out, err = run(["--check", "--json", mesh, bad, q4], locale)
            self.assertEqual(status, 1)
            self.assertEqual(err, "zemlo: %s: linha 3: *INCLUDE não é lido: a malha deve estar toda "
                                  "em um arquivo\n" % bad)
            objects = json.loads(out)
            self.assertEqual([o.get("element") for o in objects], [None, 5, 9, None, None])
            self.assertEqual(objects[2]["nodes"], [2, 5, 3, 6])
            self.assertEqual(objects[2]["verdict"], "inválido")
            self.assertIn("error", objects[3])
            self.assertEqual(objects[4]["verdict"], "válido")

    def test_mesh_quality(self):
        """A mesh's worst by either measure of the quality: a unit square (SJ and ICN 1), a 10:1
        rectangle (SJ 1, ICN 0.198) and a rhombus of 30 degrees (SJ and ICN 0.5); the minima of
        each element are those of the same element checked as a file."""
        mesh = self.write("q.msh", "$MeshFormat\n2.2 0 8\n$EndMeshFormat\n$Nodes\n12\n"
                          "1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n"
                          "5 2 0 0\n6 12 0 0\n7 12 1 0\n8 2 1 0\n"
                          "9 0 3 0\n10 2 3 0\n11 3.7320508075688772 4 0\n12 1.7320508075688772 4 0\n"
                          "$EndNodes\n$Elements\n3\n1 3 2 0 1 1 2 3 4\n2 3 2 0 1 5 6 7 8\n"
                          "3 3 2 0 1 9 10 11 12\n$EndElements\n")
        rect = self.write("rect10.dat", "4\n2 0\n12 0\n12 1\n2 1\n")
        for by, first in (("icn", [2, 3, 1]), ("sj", [3, 1, 2])):
            status, out, _ = run(["--check", "--by", by, "--worst", "all", mesh], "pt_BR.UTF-8")
            self.assertEqual(status, 0, out)
            listed = [int(line.split()[1][:-1]) for line in out.splitlines()
                      if line.startswith("    elemento ")]
            self.assertEqual(listed, first, out)
            self.assertIn("  ICN: aceitável 2 · fora do intervalo aceitável 1 · "
                          "aceitação indeterminada 0\n", out)
            self.assertIn("    elemento 2: Q4 · válido · det J certificado 2.5 a 2.5 · "
                          "mín/máx = 1 · JE mín 1 (aceitável) · ICN mín 0.198 (fora do "
                          "intervalo aceitável)\n", out)
        # By the ratio (the verdict first), as without --by: no quality unless asked.
        for args in (["--by", "ratio"], []):
            status, out, _ = run(["--check"] + args + [mesh])
            self.assertEqual(status, 0)
            self.assertNotIn("JE", out)
            self.assertIn("os piores primeiro (3 de 3)", out)
        objects = json.loads(run(["--check", "--json", "--quality", mesh])[1])
        single = json.loads(run(["--check", "--json", "--quality", rect])[1])[0]
        for key in ("sj_min", "sj_value", "icn_min", "icn_value", "acceptable"):
            self.assertEqual(objects[2][key], single[key], key)
        self.assertAlmostEqual(objects[3]["sj_min"], 0.5, places=6)
        self.assertEqual(objects[1]["acceptable"], True)
        self.assertEqual(run(["--check", "--by", "area", mesh])[0], 1)

    def test_probe_folded(self):
        """Where the arrowhead folds both parametric points are given, with det J's two signs."""
        for locale in LOCALES:
            status, out, _ = run(["--probe", "3", "3", self.arrow], locale)
            self.assertEqual(status, 0)
            self.assertEqual(out, "(x, y) = (3, 3) · 2 pontos do elemento pai: "
                                  "(r, s) = (0, 0) · det J = 5; (r, s) = (0.5, 0.5) · det J = -5\n")
            self.assertEqual(run(["--probe", "-1", "-0.5", self.arrow], locale)[1],
                             "(x, y) = (-1, -0.5) · fora do elemento\n")
            self.assertEqual(run(["--probe", "--", "4", "4", self.arrow], locale)[1],
                             "(x, y) = (4, 4) · fora do elemento\n")

    def test_batch_modes_create_no_application(self):
        """With a Qt platform that cannot exist, any application object would abort."""
        self.assertEqual(run(["--check", example("t10.dat")], platform="none")[0], 0)
        self.assertEqual(run(["--probe", "3", "3", self.arrow], platform="none")[0], 0)

    def test_export_sizes(self):
        """Files of the asked size, without a display, whatever platform the caller chose."""
        q9d = example("q9-distorted.dat")
        png, svg, pdf = (os.path.join(self.dir, "out." + e) for e in ("png", "svg", "pdf"))
        for path in (png, svg, pdf):
            if os.path.exists(path):
                os.remove(path)
        self.assertEqual(run(["--export", png, "--size=320x200", "--n", "30", q9d],
                             platform="none")[0], 0)
        self.assertEqual(png_size(png), (320, 200))
        self.assertEqual(run(["--export", svg, "--size", "300x150", "--scale", "zero", q9d],
                             "pt_BR.UTF-8")[0], 0)
        with open(svg, encoding="utf-8") as f:
            self.assertRegex(f.read(), r'<svg width="300" height="150"')
        self.assertEqual(run(["--export=" + pdf, "--scale=-5:20", q9d])[0], 0)
        with open(pdf, "rb") as f:
            self.assertEqual(f.read(5), b"%PDF-")
        default = os.path.join(self.dir, "default.PNG")
        self.assertEqual(run(["--export", default, example("t3.dat")])[0], 0)
        self.assertEqual(png_size(default), (800, 600))

    def test_export_pictures_differ_by_scale(self):
        """The scale asked for reaches the picture: the centred scale repaints a valid Q9."""
        q9d = example("q9-distorted.dat")
        a, b = os.path.join(self.dir, "a.png"), os.path.join(self.dir, "b.png")
        self.assertEqual(run(["--export", a, "--size", "200x200", q9d])[0], 0)
        self.assertEqual(run(["--export", b, "--size", "200x200", "--scale", "zero", q9d])[0], 0)
        with open(a, "rb") as fa, open(b, "rb") as fb:
            self.assertNotEqual(fa.read(), fb.read())

    def test_export_palette_and_grid(self):
        """--palette and --grid reach the picture; automatic lines are all the lines while a
        cell is large and the outline alone at n = 2000."""
        q9d = example("q9-distorted.dat")
        def export(name, *options):
            path = os.path.join(self.dir, name + ".png")
            status, _, err = run(["--export", path, "--size", "200x200"] + list(options) + [q9d])
            self.assertEqual(status, 0, err)
            with open(path, "rb") as f:
                return f.read()
        start = export("start")
        self.assertEqual(export("rainbow", "--palette", "arco-íris"), start)
        self.assertNotEqual(export("sequential", "--palette", "sequencial"), start)
        self.assertNotEqual(export("diverging", "--palette", "divergente"), start)
        self.assertEqual(export("on", "--grid", "on"), start)
        self.assertEqual(export("auto", "--grid", "auto"), start)
        self.assertNotEqual(export("off", "--grid", "off"), start)
        fine = ["--n", "2000"]
        self.assertNotEqual(export("fine-auto", "--grid=auto", *fine), export("fine-on", *fine))
        self.assertNotEqual(export("fine-auto", "--grid=auto", *fine),
                            export("fine-off", "--grid=off", *fine))

    def test_export_points(self):
        """--points draws the rule's marks: the picture differs from the one without."""
        a, b = os.path.join(self.dir, "plain.png"), os.path.join(self.dir, "points.png")
        q8d = example("q8-distorted.dat")
        self.assertEqual(run(["--export", a, "--size", "300x300", q8d])[0], 0)
        self.assertEqual(run(["--export", b, "--size", "300x300", "--points", "3x3", q8d])[0], 0)
        with open(a, "rb") as fa, open(b, "rb") as fb:
            self.assertNotEqual(fa.read(), fb.read())

    def test_export_picture_options(self):
        """Each picture option reaches the picture, alone and in the figure, in every locale
        and with no display: every picture differs from the plain one and from the others."""
        q8d = example("q8-distorted.dat")
        options = [[], ["--zero-line"], ["--min"], ["--numbers"], ["--region", "7"], ["--negative"],
                   ["--parent"],
                   ["--parent", "--zero-line"]]
        for locale in LOCALES:
            pictures = {}
            for extra in options:
                with self.subTest(locale=locale, options=extra):
                    out = os.path.join(self.dir, "options.png")
                    status, _, err = run(["--export", out, "--size", "300x240"] + extra + [q8d],
                                         locale)
                    self.assertEqual(status, 0, err)
                    with open(out, "rb") as f:
                        pictures[" ".join(extra)] = f.read()
            self.assertEqual(len(set(pictures.values())), len(options), locale)
            out = os.path.join(self.dir, "options-figure.png")
            args = ["--export", out, "--figure", "--size", "800x600", "--zero-line", "--min",
                    "--numbers", "--region", "3", q8d]
            status, _, err = run(args, locale)
            self.assertEqual(status, 0, err)
            self.assertEqual(png_size(out), (800, 600))

    def test_export_figure(self):
        """--figure writes the whole figure at --size; a size with no room for the pictures
        is a usage error."""
        out = os.path.join(self.dir, "figure.png")
        for size in ("400x300", "1920x1080"):
            status, _, err = run(["--export", out, "--figure", "--size", size, example("q8.dat")])
            self.assertEqual(status, 0, err)
            self.assertEqual("%dx%d" % png_size(out), size)
        small = os.path.join(self.dir, "small.png")
        status, _, err = run(["--export", small, "--figure", "--size", "120x90", example("q8.dat")])
        self.assertEqual(status, 1)
        self.assertIn("pequeno demais para a figura", err)
        self.assertFalse(os.path.exists(small))

    def test_export_errors_write_nothing(self):
        out = os.path.join(self.dir, "none.png")
        status, _, err = run(["--export", out, self.baddata])
        self.assertEqual(status, 1)
        self.assertIn("erro nos dados do arquivo de elemento", err)
        self.assertFalse(os.path.exists(out))
        status, _, err = run(["--export", os.path.join(self.dir, "no", "such", "dir.png"),
                              example("q4.dat")])
        self.assertEqual(status, 1)
        self.assertIn("não foi possível gravar o arquivo", err)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
