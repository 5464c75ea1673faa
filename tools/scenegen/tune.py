#!/usr/bin/env python3
"""Tunes the levels with the validator, in one command:

    python3 tools/scenegen/tune.py [--slingshot PROGRAM] [--jobs N] [--rounds N]

1. Writes the designs of levels.py (with the current tools/scenegen/tuning.json) into a copy
   of content/ and validates every level there with `slingshot --validate-levels`.
2. A design the validator could not win gets one more bird (a bomb where it has stone, else
   a plain bird) and is validated again, for at most --rounds rounds.
3. Orders each episode's designs by the difficulty measured (levels 1 to 5, which teach one
   idea each, keep their places), writes tuning.json and the level files in content/levels,
   validates them there once more with `--write-thresholds` (each level's two star scores go
   into its file) and prints that table with the rank correlation per episode
   (tools/scenegen/trend.py).

Run it again after a change to the physics or to the designs: the table it prints is the one
in docs/levels.md. PROGRAM defaults to build/release/app/slingshot.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import levels  # noqa: E402
import trend  # noqa: E402

TEACHING = 5  # levels 1 to 5 stay where they are


def write_levels(tuning, folder):
    built = levels.build_all(tuning)
    for l in built:
        with open(os.path.join(folder, "%03d.json" % l.number), "w") as f:
            json.dump(l.to_json(), f, indent=1)
            f.write("\n")
    return built


def validate(program, work, jobs, only=None, write_thresholds=False):
    """Runs the validator in `work` (a folder holding content/); returns its output and
    {level: (won, difficulty, row)}."""
    args = [program, "--write-thresholds" if write_thresholds else "--validate-levels", "--jobs", str(jobs),
            "--content", os.path.join(work, "content"), "--scene", "content/scenes/game.json"]
    if only:
        args += ["--levels", ",".join(str(n) for n in sorted(only))]
    out = subprocess.run(args, cwd=work, capture_output=True, text=True).stdout
    rows = {}
    for line in out.splitlines():
        words = line.split()
        if "levels," in words:
            break  # the end of the first table; the stars' table follows
        if len(words) >= 7 and words[0].isdigit() and words[1].isdigit():
            rows[int(words[0])] = (words[6] == "won", float(words[5]), line)
    return out, rows


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--slingshot", default=os.path.join(ROOT, "build", "release", "app", "slingshot"))
    ap.add_argument("--jobs", type=int, default=6)
    ap.add_argument("--rounds", type=int, default=3)
    a = ap.parse_args()
    program = os.path.abspath(a.slingshot)

    tuning = levels.load_tuning()
    # Start from each design in its own slot, keeping the birds added before.
    tuning["order"] = list(range(1, 51))
    work = tempfile.mkdtemp(prefix="slingshot-tune-")
    try:
        shutil.copytree(os.path.join(ROOT, "content"), os.path.join(work, "content"))
        folder = os.path.join(work, "content", "levels")
        results = {}
        todo = None
        for round_ in range(a.rounds + 1):
            write_levels(tuning, folder)
            _, rows = validate(program, work, a.jobs, todo)
            results.update(rows)
            lost = [n for n, (won, _, _) in results.items() if not won]
            print("round %d: %d levels validated, %d not won%s" % (round_ + 1, len(rows), len(lost),
                                                                   (": " + " ".join(map(str, lost))) if lost else ""))
            if not lost or round_ == a.rounds:
                break
            all_designs = levels.designs()
            for n in lost:
                design = n  # slots are designs while tuning
                birds, builder = all_designs[design - 1]
                probe = levels.build(design, birds, builder)
                stone = any("stone" in json.dumps(c) for c in probe.children)
                extra = list(tuning["extra"].get(design, (0, 0, 0, 0)))
                extra[2 if stone else 0] += 1
                tuning["extra"][design] = tuple(extra)
            todo = lost

        order = []
        for e in range(2):
            first = e * levels.EPISODE_LEVELS + 1
            slots = list(range(first, first + levels.EPISODE_LEVELS))
            fixed = slots[:TEACHING] if e == 0 else []
            rest = sorted((n for n in slots if n not in fixed), key=lambda n: (results[n][1], n))
            order += fixed + rest
        tuning["order"] = order
        with open(levels.TUNING, "w") as f:
            json.dump({"order": order, "extra": {str(k): list(v) for k, v in sorted(tuning["extra"].items())}}, f,
                      indent=1)
            f.write("\n")

        # The final order, validated once more in the project's own content, which also
        # writes each level's star thresholds into its file: this is the table to publish.
        write_levels(tuning, os.path.join(ROOT, "content", "levels"))
        out, rows = validate(program, ROOT, a.jobs, write_thresholds=True)
        print(out, end="")
        difficulty = {n: d for n, (_, d, _) in rows.items()}
        for e in range(2):
            first = e * levels.EPISODE_LEVELS + 1
            ns = [n for n in range(first, first + levels.EPISODE_LEVELS) if n in difficulty]
            print("episode %d: rank correlation of difficulty with level %.3f" %
                  (e + 1, trend.spearman(ns, [difficulty[n] for n in ns])))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
