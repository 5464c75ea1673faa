#!/usr/bin/env python3
"""Measures the levels as they stand and writes what it finds, in one command:

    python3 tools/scenegen/measure.py [--slingshot PROGRAM] [--jobs N] [--players N] [--player-seeds N]
                                      [--levels LIST]

`slingshot --write-thresholds` validates every level, lets --players people (default 10) play
each on bird orders of their own with a person's hand, writes each level's two star scores
into content/levels/NNN.json and every level's figures into tools/scenegen/measured.json
(with --levels, those levels' entries only); then tools/scenegen/levels_doc.py writes the
tables of docs/levels.md from them. It prints the validator's tables and the time it took.
Run it after tune.py, after any change to the levels, the physics or the scoring. PROGRAM
defaults to build/release/app/slingshot. --player-seeds N puts the people's plays on another
set of seeds (N and on; 7001 by default): levels tuned by the people's plays on one set are
measured on another, 4000 or more away, whose bird orders and hands the tuning never saw.
With --levels, the levels measured must be on the seeds the others were measured on.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
MEASURED = os.path.join(HERE, "measured.json")
PLAYER_SEEDS = 7001  # the validator's own first seed of the people's plays
sys.path.insert(0, HERE)
import levels_doc  # noqa: E402


def load(path):
    try:
        with open(path) as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def merge(old_path, new):
    """The levels of `new` replace theirs in the file at `old_path`; the others stay."""
    old = load(old_path)
    if old is None:
        return new
    by_level = {l["level"]: l for l in old.get("levels", [])}
    by_level.update({l["level"]: l for l in new["levels"]})
    new = dict(new, levels=[by_level[n] for n in sorted(by_level)])
    return new


def parser(doc):
    """The command line of this tool and of tune.py: the program, and its processes."""
    ap = argparse.ArgumentParser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--slingshot", default=os.path.join(ROOT, "build", "release", "app", "slingshot"))
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--player-seeds", type=int, default=PLAYER_SEEDS, help="the first seed of the people's plays")
    return ap


def main():
    ap = parser(__doc__)
    ap.add_argument("--players", type=int, default=10)
    ap.add_argument("--levels", help="only these levels, like 1,5,26-28")
    a = ap.parse_args()
    # The levels of one file are measured on one set of seeds: figures of two sets would not
    # be told apart once merged.
    old = load(MEASURED) if a.levels else None
    if old and old.get("playerSeeds", PLAYER_SEEDS) != a.player_seeds:
        sys.exit("measure: %s holds plays on seeds %d and on: measure these levels on them, or every level on %d" %
                 (os.path.relpath(MEASURED, ROOT), old.get("playerSeeds", PLAYER_SEEDS), a.player_seeds))
    started = time.monotonic()
    with tempfile.TemporaryDirectory() as tmp:
        results = os.path.join(tmp, "measured.json")
        args = [os.path.abspath(a.slingshot), "--write-thresholds", "--jobs", str(a.jobs), "--players", str(a.players),
                "--player-seeds", str(a.player_seeds), "--results", results, "--content", os.path.join(ROOT, "content"), "--scene", "content/scenes/game.json"]
        if a.levels:
            args += ["--levels", a.levels]
        run = subprocess.run(args, cwd=ROOT, stdout=subprocess.PIPE, text=True)
        sys.stdout.write(run.stdout)
        if not os.path.exists(results):
            sys.exit("measure: the validator wrote no results (status %d)" % run.returncode)
        with open(results) as f:
            new = json.load(f)
    measured = merge(MEASURED, new) if a.levels else new
    with open(MEASURED, "w") as f:
        json.dump(measured, f, indent=1)
        f.write("\n")
    levels_doc.write(levels_doc.DOC)
    print("measured %d levels in %.1f minutes on %d processes; wrote %s and %s" %
          (len(new["levels"]), (time.monotonic() - started) / 60, a.jobs, os.path.relpath(MEASURED, ROOT),
           os.path.relpath(levels_doc.DOC, ROOT)))


if __name__ == "__main__":
    main()
