#!/usr/bin/python3
"""The copyright check on small files: the faults it must find, one case each, and a file
it must pass. Skips (77) where python3-debian is missing."""
import sys

try:
    import check_copyright
except ImportError as e:  # the debian module it reads with
    print(f"copyright check test: skipped: {e}")
    sys.exit(77)

HEADER = """Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: slingshot
"""
OURS = """
Files: *
Copyright: 2026 The slingshot developers
License: MIT
"""
FONT = """
Files: usr/share/slingshot/fonts/*
Copyright: 2003 Bitstream, Inc.
License: bitstream-vera
 Permission is hereby granted.
"""
MIT = """
License: MIT
 Permission is hereby granted, free of charge.
"""
PATHS = {"usr/games/slingshot", "usr/share/slingshot/fonts/DejaVuSans-Bold.ttf", "usr/share/doc/slingshot/copyright"}

# (what, file, the start of the fault it must report; None: no fault)
CASES = [
    ("a valid file", HEADER + OURS + FONT + MIT, None),
    # The blank line between a Files paragraph and the licence text after it left out.
    ("a missing blank line", HEADER + OURS + MIT.lstrip("\n"), "not a valid copyright file: Duplicate field"),
    ("a path of the source tree", HEADER + OURS + FONT.replace("usr/share/slingshot/fonts/*", "content/fonts/*") + MIT,
     "Files: content/fonts/*: no such path"),
    ("a licence named but never given", HEADER + OURS + FONT, "Files: *: licence 'MIT' has no text"),
    ("no Upstream-Name", HEADER.replace("Upstream-Name: slingshot\n", "") + OURS + MIT, "the header names no Upstream-Name"),
    ("a Files paragraph without copyright", HEADER + OURS.replace("Copyright: 2026 The slingshot developers\n", "") + MIT,
     "not a valid copyright file"),
    ("not the machine-readable format", "slingshot is under the MIT licence.\n", "not a valid copyright file"),
]


def main():
    failures = 0
    for what, text, expected in CASES:
        found = check_copyright.faults(text, PATHS)
        if expected is None:
            ok = not found
        else:
            ok = len(found) == 1 and found[0].startswith(expected)
        if not ok:
            failures += 1
            print(f"FAIL {what}: expected {expected!r}, found {found}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
