"""Every element file the README, the manual and the manual pages name as an example is shipped
in examples/ (and so installed).

A name inside a quoted file name (a shell quote before it) is an illustration, not an example.

Usage: docs_test.py SOURCE_DIR
"""
import glob
import os
import re
import sys

NAME = re.compile(r"(?<![\w*.'-])([\w./-]*\w\.dat)\b")


def main():
    source = sys.argv[1]
    documents = [os.path.join(source, "README.md")]
    documents += sorted(glob.glob(os.path.join(source, "docs", "*.md")))
    documents += sorted(glob.glob(os.path.join(source, "res", "*.1")))
    shipped = set(os.listdir(os.path.join(source, "examples")))
    missing = []
    named = 0
    for document in documents:
        with open(document, encoding="utf-8") as f:
            text = f.read().replace("\\-", "-")   # the manual pages' hyphens
        for name in NAME.findall(text):
            named += 1
            if os.path.basename(name) not in shipped:
                missing.append("%s: %s" % (os.path.relpath(document, source), name))
    for line in missing:
        print("not in examples/: " + line)
    print("%d example names in %d documents, %d not shipped" % (named, len(documents), len(missing)))
    return 1 if missing or named == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
