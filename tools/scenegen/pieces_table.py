#!/usr/bin/env python3
"""The table of what each level is made of, and the rules that keep the levels apart:

    python3 tools/scenegen/pieces_table.py           writes the "## Pieces" section of docs/levels.md
    python3 tools/scenegen/pieces_table.py --check   exit 1 when a rule is broken or the section is stale

It reads content/levels/NNN.json: per level its pieces by material, by shape (box, triangle,
wedge, round, and turned: any piece placed at an angle), its joints (ropes, hinges), its pigs
by size and its terrain blocks. The rules, per episode of 25: every shape, both joints and
the small, medium and large pigs are used; the boss is in the last level and no other; the
last two levels hold 90 to 180 pieces, and the last is the episode's largest. The game's
first five levels hold 10 to 30. No two of the fifty levels have the same kinds count signature (all the
counts of the table's row but the birds).
"""
import json
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DOC = os.path.join(ROOT, "docs", "levels.md")
HEADING = "## Pieces"
EPISODE_LEVELS = 25
MATERIALS = ("wood", "stone", "glass", "tnt")
SHAPES = ("box", "triangle", "wedge", "round", "turned")
JOINTS = ("rope", "hinge")
PIG_SIZES = ("small", "medium", "large", "boss")
# Pig radii by size, in metres (levels.py): 0.45 is the big pig of the first level.
PIG_RADII = {0.26: "small", 0.35: "medium", 0.45: "large", 0.5: "large", 0.7: "boss"}
FIRST_PIECES, LAST_PIECES = (10, 30), (90, 180)


def kinds(level):
    """The counts of one level file's content (its parsed JSON)."""
    k = {name: 0 for name in MATERIALS + SHAPES + JOINTS + PIG_SIZES + ("terrain",)}
    for child in level.get("children", []):
        comps = {c["type"]: c for c in child.get("components", [])}
        k["rope"] += 1 if "DistanceJoint2D" in comps else 0
        k["hinge"] += 1 if "HingeJoint2D" in comps else 0
        tag = child.get("tag")
        if tag == "Pig":
            radius = round(comps["CircleCollider2D"]["Radius"], 2)
            k[PIG_RADII.get(radius, "medium")] += 1
        elif tag == "Brick":
            picture = os.path.basename(comps["SpriteRenderer"]["Sprite"]["File"])[len("brick_"):-len(".png")]
            material, _, form = picture.partition("_")
            k[material] += 1
            k[form or "box"] += 1
            if child.get("rotation", 0) and form != "wedge":
                k["turned"] += 1  # a wedge turned a quarter is its mirror image, not a piece at an angle
        elif "BoxCollider2D" in comps:
            k["terrain"] += 1
            if child.get("rotation", 0):
                k["turned"] += 1
    return k


def pieces(k):
    return sum(k[m] for m in MATERIALS) + sum(k[p] for p in PIG_SIZES)


def signature(k):
    return tuple(sorted(k.items()))


def birds(level):
    comp = level["components"][0]
    if "Birds" in comp:
        return " ".join(comp["Birds"])
    return "/".join(str(comp.get(key, 0)) for key in ("MtnDews", "Sanics", "Nukes", "Doritos"))


def problems(levels):
    """What breaks the rules, one line each, for {number: parsed level}."""
    out = []
    counts = {n: kinds(level) for n, level in levels.items()}
    seen = {}
    for n in sorted(counts):
        sig = signature(counts[n])
        if sig in seen:
            out.append("levels %d and %d have the same kinds count signature" % (seen[sig], n))
        seen.setdefault(sig, n)
    for first in range(1, max(levels) + 1, EPISODE_LEVELS):
        episode = (first - 1) // EPISODE_LEVELS + 1
        numbers = [n for n in range(first, first + EPISODE_LEVELS) if n in counts]
        if not numbers:
            continue
        total = {key: sum(counts[n][key] for n in numbers) for key in counts[numbers[0]]}
        for key in SHAPES + JOINTS + PIG_SIZES[:3]:
            if not total[key]:
                out.append("episode %d has no %s" % (episode, key))
        last = numbers[-1]
        for n in numbers:
            if n != last and counts[n]["boss"]:
                out.append("level %d has a boss, but it is not episode %d's last" % (n, episode))
        if not counts[last]["boss"]:
            out.append("level %d, episode %d's last, has no boss" % (last, episode))
        size = {n: pieces(counts[n]) for n in numbers}
        for n in numbers[:5] if first == 1 else []:
            if not FIRST_PIECES[0] <= size[n] <= FIRST_PIECES[1]:
                out.append("level %d holds %d pieces, not %d to %d" % ((n, size[n]) + FIRST_PIECES))
        for n in numbers[-2:]:
            if not LAST_PIECES[0] <= size[n] <= LAST_PIECES[1]:
                out.append("level %d holds %d pieces, not %d to %d" % ((n, size[n]) + LAST_PIECES))
        largest = max(numbers, key=lambda n: (size[n], n))
        if size[largest] > size[last]:
            out.append("level %d (%d pieces) is larger than episode %d's last, level %d (%d)" %
                       (largest, size[largest], episode, last, size[last]))
    return out


def table(levels):
    head = ["level", "pieces"] + list(MATERIALS) + list(SHAPES) + list(JOINTS) + list(PIG_SIZES) + ["terrain", "birds"]
    lines = ["| " + " | ".join(head) + " |", "| " + " | ".join("---:" for _ in head[:-1]) + " | --- |"]
    for n in sorted(levels):
        k = kinds(levels[n])
        row = [str(n), str(pieces(k))] + [str(k[h]) for h in head[2:-1]] + [birds(levels[n])]
        lines.append("| " + " | ".join(row) + " |")
    return "\n".join(lines)


def section(levels):
    return "\n".join([
        HEADING, "",
        "Written by `python3 tools/scenegen/pieces_table.py` from the level files; the test",
        "`scenegen.PiecesTable` checks the rules in its docstring and that this table is current.",
        "Shapes count bricks (a piece at an angle also counts as turned, as do slopes of terrain);",
        "birds are counts (plain/speed-up/bomb/cluster) or, where a level fixes it, the throw order.",
        "", table(levels), ""])


def read_levels(folder):
    levels = {}
    for n in range(1, 2 * EPISODE_LEVELS + 1):
        with open(os.path.join(folder, "%03d.json" % n)) as f:
            levels[n] = json.load(f)
    return levels


def with_section(doc, text):
    """The document with its Pieces section replaced by `text` (added at the end if none)."""
    start = doc.find("\n" + HEADING + "\n")
    if start < 0:
        return doc.rstrip("\n") + "\n\n" + text
    end = doc.find("\n## ", start + 1)
    return doc[:start + 1] + text + (doc[end:] if end >= 0 else "")


def main():
    check = sys.argv[1:] == ["--check"]
    levels = read_levels(os.path.join(ROOT, "content", "levels"))
    broken = problems(levels)
    with open(DOC) as f:
        doc = f.read()
    new = with_section(doc, section(levels))
    if check:
        for line in broken:
            print("pieces_table: " + line)
        if new != doc:
            print("pieces_table: the Pieces section of docs/levels.md is not what the levels give; run "
                  "python3 tools/scenegen/pieces_table.py")
        sys.exit(1 if broken or new != doc else 0)
    with open(DOC, "w") as f:
        f.write(new)
    for line in broken:
        print("pieces_table: " + line)
    sys.exit(1 if broken else 0)


if __name__ == "__main__":
    main()
