#!/usr/bin/python3
"""The licence as a user and Debian read it: COPYING is the GNU GPL,
version 3, word for word; every Files: paragraph of debian/copyright names
files the source holds and every licence it gives is spelt out; the
metainfo, as built, gives the program's licence and its developer.

    licence_test.py SOURCE_DIR METAINFO
"""

import fnmatch
import os
import pathlib
import re
import sys
import xml.etree.ElementTree as tree

GPL_3 = pathlib.Path("/usr/share/common-licenses/GPL-3")
# What the metainfo must say: element path, attribute (or None for the
# text), value.
METAINFO = [
    ("project_license", None, "GPL-3.0-or-later"),
    ("developer", "id", "org.quorvel"),
    ("developer/name", None, "The Quorvel developers"),
    ("developer_name", None, "The Quorvel developers"),
    ("metadata_license", None, "CC0-1.0"),
]


def source_files(root):
    """The source tree's files by their path from its top, without build
    trees (a CMakeCache.txt) and the version control's own."""
    for folder, subfolders, names in os.walk(root):
        here = pathlib.Path(folder)
        subfolders[:] = [n for n in subfolders if n != ".git" and not (here / n / "CMakeCache.txt").is_file()]
        for name in names:
            yield (here / name).relative_to(root).as_posix()


def paragraphs(text):
    """debian/copyright's paragraphs, each a dict of field to value, the
    continuation lines of a field joined to it."""
    for block in re.split(r"\n\s*\n", text.strip()):
        fields, last = {}, None
        for line in block.splitlines():
            if line[:1] in (" ", "\t") and last:
                fields[last] += "\n" + line.strip()
            else:
                last, _, value = line.partition(":")
                fields[last] = value.strip()
        yield fields


def main():
    root, metainfo = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    failures = []

    if (root / "COPYING").read_bytes() != GPL_3.read_bytes():
        failures.append(f"COPYING is not {GPL_3}")

    files = list(source_files(root))
    copyright = list(paragraphs((root / "debian" / "copyright").read_text(encoding="utf-8")))
    defined = {p["License"].split("\n")[0] for p in copyright if "License" in p and "Files" not in p}
    for paragraph in copyright:
        if "Files" not in paragraph:
            continue
        licence = paragraph.get("License", "").split("\n")[0]
        if licence not in defined:
            failures.append(f"Files: {paragraph['Files']}: its licence {licence!r} has no License paragraph")
        for pattern in paragraph["Files"].split():
            # DEP-5's * also matches "/", as fnmatch's does.
            matched = [f for f in files if fnmatch.fnmatchcase(f, pattern)]
            print(f"Files: {pattern}: {len(matched)} file(s), {licence}")
            if not matched:
                failures.append(f"Files: {pattern} matches no file of the source")

    component = tree.parse(metainfo).getroot()
    for path, attribute, want in METAINFO:
        element = component.find(path)
        got = None if element is None else (element.get(attribute) if attribute else element.text)
        print(f"metainfo {path}{'@' + attribute if attribute else ''}: {got}")
        if got != want:
            failures.append(f"metainfo {path}{'@' + attribute if attribute else ''} is {got!r}, not {want!r}")

    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
