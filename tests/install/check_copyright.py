#!/usr/bin/python3
"""Reads a Debian copyright file as strictly as Debian's own tools do, then checks what a
parser does not: that it speaks of the packages it is in.

Usage: check_copyright.py COPYRIGHT FILE_LIST...
Each FILE_LIST holds the paths of one package, one a line, as `dpkg-deb -c` shows them
("./usr/games/slingshot" or "usr/games/slingshot"). Exits 1 with one line a fault.
"""
import fnmatch
import sys

from debian import copyright


def package_paths(lists):
    paths = set()
    for name in lists:
        with open(name, encoding="utf-8") as f:
            for line in f:
                path = line.strip().removeprefix("./").rstrip("/")
                if path:
                    paths.add(path)
    return paths


def faults(text, paths):
    """The faults of one copyright file, given the paths of the packages that ship it."""
    try:
        c = copyright.Copyright(text.splitlines(keepends=True), strict=True)
    except (ValueError, copyright.Error) as e:
        return [f"not a valid copyright file: {e}"]
    found = []
    if not c.header.upstream_name:
        found.append("the header names no Upstream-Name")
    with_text = {p.license.synopsis for p in c.all_license_paragraphs()}
    for p in c.all_files_paragraphs():
        if not p.license.text and p.license.synopsis not in with_text:
            found.append(f"Files: {' '.join(p.files)}: licence '{p.license.synopsis}' has no text")
        for pattern in p.files:
            # '*' covers everything; any other pattern is a path of the packages, not of
            # the source tree they were built from.
            if pattern != "*" and not any(fnmatch.fnmatchcase(path, pattern) for path in paths):
                found.append(f"Files: {pattern}: no such path in the packages")
    return found


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        text = f.read()
    found = faults(text, package_paths(argv[2:]))
    for fault in found:
        print(f"copyright: {fault}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
