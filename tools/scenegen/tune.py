#!/usr/bin/env python3
"""Tunes the levels with the validator, in one command:

    python3 tools/scenegen/tune.py [--slingshot PROGRAM] [--jobs N] [--rounds N]

1. Writes every design of levels.py, each in its own place (with the birds tuning.json adds),
   into content/levels and runs `slingshot --validate-levels` on them.
2. A design the validator could not win gets one more bird (a bomb where it has stone, else
   a plain bird) and is validated again, for at most --rounds rounds.
3. Writes tuning.json and the level files, and prints the
   validator's table with the rank correlation of difficulty per episode
   (tools/scenegen/trend.py). The designs keep the places tuning.json gives them, chosen
   from the tries the people's plays measured (docs/levels.md): each episode's set piece
   stands at its middle and its boss at its end, and the birds are met in the order the
   levels teach them; the search's difficulty does not reorder them.
4. Measures the levels with tools/scenegen/measure.py: people's plays on
   orders of their own set the star scores, the tries a player needs are the difficulty
   measured apart from this sort key, and docs/levels.md's tables are written from them.

The validator's results do not depend on a level's place (the same seed shuffles the same
birds), so the table of step 1 holds in the new order. Run it again after a change to the
physics or to the designs. PROGRAM defaults to build/release/app/slingshot.
"""
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import levels  # noqa: E402
import measure  # noqa: E402
import trend  # noqa: E402

LEVELS = os.path.join(ROOT, "content", "levels")


def write_levels(tuning):
    built = levels.build_all(tuning)
    for l in built:
        levels.write_level(l, os.path.join(LEVELS, "%03d.json" % l.number))
    return built


def validate(program, jobs, only=None):
    """Validates the levels in content/levels (`only`, or all); returns {level: (won,
    difficulty, row)} from the first table."""
    args = [program, "--validate-levels", "--jobs", str(jobs), "--content", os.path.join(ROOT, "content"),
            "--scene", "content/scenes/game.json"]
    if only:
        args += ["--levels", ",".join(str(n) for n in sorted(only))]
    out = subprocess.run(args, cwd=ROOT, capture_output=True, text=True).stdout
    rows = {}
    for line in out.splitlines():
        words = line.split()
        if "levels," in words:
            break  # the end of the first table
        if len(words) >= 7 and words[0].isdigit():
            rows[int(words[0])] = (words[6] == "won", float(words[5]), line)
    return rows


def main():
    ap = measure.parser(__doc__)
    ap.add_argument("--rounds", type=int, default=3)
    a = ap.parse_args()
    program = os.path.abspath(a.slingshot)

    tuning = levels.load_tuning()
    places = tuning["order"]
    tuning["order"] = list(range(1, 51))  # each design in its own place while it is measured
    results, todo = {}, None
    for round_ in range(a.rounds + 1):
        write_levels(tuning)
        rows = validate(program, a.jobs, todo)
        results.update(rows)
        lost = sorted(n for n, (won, _, _) in results.items() if not won)
        print("round %d: %d levels validated, %d not won%s" % (round_ + 1, len(rows), len(lost),
                                                               (": " + " ".join(map(str, lost))) if lost else ""))
        sys.stdout.flush()
        if not lost or round_ == a.rounds:
            break
        all_designs = levels.designs()
        for design in lost:
            birds, builder = all_designs[design - 1]
            probe = levels.build(design, birds, builder)
            stone = any("brick_stone" in json.dumps(c) for c in probe.children)
            extra = list(tuning["extra"].get(design, (0, 0, 0, 0)))
            extra[2 if stone else 0] += 1
            tuning["extra"][design] = tuple(extra)
        todo = lost

    order = places
    tuning["order"] = order
    with open(levels.TUNING, "w") as f:
        json.dump({"order": order, "extra": {str(k): list(v) for k, v in sorted(tuning["extra"].items())}}, f, indent=1)
        f.write("\n")
    write_levels(tuning)

    print("%6s %6s %6s %7s %11s %10s %11s  %s" % ("level", "design", "birds", "needed", "first wins", "last wins",
                                                  "difficulty", "result"))
    for slot, design in enumerate(order, start=1):
        print("%6d %6d %s" % (slot, design, results[design][2].split(None, 1)[1]))
    difficulty = {slot: results[design][1] for slot, design in enumerate(order, start=1)}
    for e in range(2):
        first = e * levels.EPISODE_LEVELS + 1
        ns = list(range(first, first + levels.EPISODE_LEVELS))
        print("episode %d: rank correlation of difficulty with level %.3f" %
              (e + 1, trend.spearman(ns, [difficulty[n] for n in ns])))
    won = sum(1 for d in order if results[d][0])
    print("%d levels, %d won\n" % (len(order), won))
    sys.stdout.flush()
    sys.argv = [sys.argv[0], "--slingshot", program, "--jobs", str(a.jobs), "--player-seeds", str(a.player_seeds)]
    measure.main()


if __name__ == "__main__":
    main()
