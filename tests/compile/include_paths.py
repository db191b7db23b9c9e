#!/usr/bin/python3
"""Fails on any include by a relative path that climbs out of its folder
("../sound/sound_device.h") or by an absolute path.

A module sees another's headers only through the include roots of the
targets it links (cmake/QuorvelModule.cmake); a quoted include is first
looked up beside the including file, so a path with ".." would reach any
folder of the tree past those roots.

    include_paths.py SOURCE_DIR
"""

import os
import pathlib
import re
import sys

INCLUDE = re.compile(rb'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
SKIPPED = {".git", "debian"}
PROJECT = re.compile(rb"^\s*project\s*\(", re.MULTILINE | re.IGNORECASE)


def not_this_tree(directory):
    """A build tree, whatever its name (its generated moc files are not the
    tree's sources), or another copy of a source tree, such as the package
    build's."""
    if (directory / "CMakeCache.txt").is_file():
        return True
    top = directory / "CMakeLists.txt"
    return top.is_file() and PROJECT.search(top.read_bytes()) is not None


def sources(root):
    for folder, subfolders, names in os.walk(root):
        here = pathlib.Path(folder)
        subfolders[:] = sorted(
            name for name in subfolders
            if not (here == root and name in SKIPPED) and not not_this_tree(here / name))
        for name in sorted(names):
            path = here / name
            if path.suffix in (".cpp", ".h") and path.is_file():
                yield path


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    problems, files = [], 0
    for path in sources(root):
        files += 1
        for number, line in enumerate(path.read_bytes().splitlines(), 1):
            found = INCLUDE.match(line)
            if not found:
                continue
            target = found.group(1).decode("utf-8", "replace")
            if target.startswith("/") or ".." in pathlib.PurePosixPath(target).parts:
                problems.append(f"{path.relative_to(root)}:{number}: #include of {target}")
    for p in problems:
        print(p, file=sys.stderr)
    print(f"{files} source files, {len(problems)} includes past the include roots")
    return 1 if problems or files == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
