#!/usr/bin/env python3
"""Writes the level files content/levels/001.json ... 050.json from the designs below.

Each design is a list of structures built from bricks (wood, stone, glass, tnt) and pigs,
with the level's bird mix. Episode 1 brings in the speed-up, bomb and cluster birds one at a
time; episode 2 mixes them. Within each episode the levels stand in the order of the
difficulty the validator measures (docs/levels.md). Tune a level here (or in its JSON file,
which is plain and readable) and check it with `slingshot --validate-levels`.

Run from the repository root:  python3 tools/scenegen/levels.py [FOLDER]
(FOLDER, content/levels by default, lets a copy of the content be tried out first.)

The star scores of each level (TwoStarScore, ThreeStarScore) are not designed here: the level
validator proposes them from its plays and writes them into the files
(`slingshot --write-thresholds`). A file written again keeps the ones it had, so after a
change of layout run the validator again to tune them to it.
"""
import json
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

# Health, damaged threshold and mass of each material. A contact costs 7.5 health per m/s
# of the other body, so a bird at 12 m/s deals 90.
MATERIALS = {
    "wood": (60, 30, 1.0),
    "stone": (170, 85, 3.0),
    "glass": (25, 12, 0.6),
    "tnt": (40, 39, 1.0),
}
PIG_HEALTH = (26, 13)
POST = (0.3, 1.4)
BEAM_H = 0.3


class Level:
    def __init__(self, number, birds):
        self.number = number
        self.birds = birds  # (MtnDews, Sanics, Nukes, Doritos)
        self.children = []
        self.counts = {}

    def _name(self, base):
        self.counts[base] = self.counts.get(base, 0) + 1
        return "%s%d" % (base, self.counts[base])

    def brick(self, kind, x, y, w, h, hanging=False):
        """A brick of `kind` whose bottom centre is (x, y)."""
        health, change, mass = MATERIALS[kind]
        h_comp = {"type": "Health", "StartHealth": health, "ChangeHealth": change,
                  "DamagedSprite": {"File": "sprites/brick_%s_damaged.png" % kind, "Size": [w, h]}}
        if kind == "tnt":
            h_comp["Explode"] = True
            h_comp["ExplosionDelay"] = 0.5
        if hanging:
            h_comp["Gravity"] = False
        self.children.append({
            "name": self._name(kind.capitalize()), "tag": "Brick", "position": [round(x, 3), round(y + h / 2, 3)],
            "components": [
                {"type": "SpriteRenderer", "Sprite": {"File": "sprites/brick_%s.png" % kind, "Size": [w, h]}},
                {"type": "Rigidbody2D", "Mass": mass, "AngularDrag": 1},
                {"type": "BoxCollider2D", "Size": [w, h], "Friction": 0.7},
                h_comp]})
        return y + h

    def pig(self, x, y, r=0.4, hanging=False):
        """A pig resting on height y."""
        health, change = PIG_HEALTH
        # The body fills 0.8 of the picture's width (content/sprites/MANIFEST.md): shown at
        # 2.5 r, the drawn pig is as large as its collider.
        shown = round(2.5 * r, 3)
        h_comp = {"type": "Health", "StartHealth": health, "ChangeHealth": change,
                  "DamagedSprite": {"File": "sprites/pig_damaged.png", "Size": [shown, shown]}}
        if hanging:
            h_comp["Gravity"] = False
        self.children.append({
            "name": self._name("Pig"), "tag": "Pig", "position": [round(x, 3), round(y + r, 3)],
            "components": [
                {"type": "SpriteRenderer", "Sprite": {"File": "sprites/pig.png", "Size": [shown, shown]}},
                {"type": "Rigidbody2D", "Mass": 0.8, "AngularDrag": 3},
                {"type": "CircleCollider2D", "Radius": r, "Friction": 0.8},
                h_comp]})

    # Structures -----------------------------------------------------------------------
    def frame(self, x, y, kind, width=1.6, pig=True, roof=None):
        """Two posts and a beam on top, a pig between them; returns the top height."""
        self.brick(kind, x - width / 2 + POST[0] / 2, y, *POST)
        self.brick(kind, x + width / 2 - POST[0] / 2, y, *POST)
        if pig:
            self.pig(x, y, 0.35)
        return self.brick(roof or kind, x, y + POST[1], width + 0.2, BEAM_H)

    def tower(self, x, floors, kinds, width=1.6, pigs=None, top_pig=True):
        y = 0.0
        for i in range(floors):
            kind = kinds[i % len(kinds)]
            has_pig = pigs is None or i in pigs
            y = self.frame(x, y, kind, width, has_pig)
        if top_pig:
            self.pig(x, y, 0.35)
        return y

    def wall(self, x, height, kind, w=0.5):
        y = 0.0
        while y < height - 1e-6:
            y = self.brick(kind, x, y, w, 0.7)
        return y

    def bunker(self, x, kind, width=2.4):
        """A pig under a heavy lid between two walls."""
        self.brick(kind, x - width / 2 + 0.25, 0, 0.5, 1.0)
        self.brick(kind, x + width / 2 - 0.25, 0, 0.5, 1.0)
        self.pig(x, 0, 0.4)
        return self.brick(kind, x, 1.0, width + 0.2, 0.4)

    def hanging_block(self, x, y, kind="stone", w=1.4, h=0.6):
        return self.brick(kind, x, y, w, h, hanging=True)

    def to_json(self):
        m, s, n, d = self.birds
        level = {"type": "Level"}
        for key, value in (("MtnDews", m), ("Sanics", s), ("Nukes", n), ("Doritos", d)):
            if value:
                level[key] = value
        return {"name": str(self.number), "active": False, "components": [level], "children": self.children}


# Designs: (birds, builder), in the order the validator measured them, easiest first within
# each episode: one bird and a wide target at the start, then shelters that take an exact
# shot, then pigs spread over two or three strong shelters, further apart than a blast.
def designs():
    L = []

    def add(birds, build):
        L.append((birds, build))

    # Episode 1 ---------------------------------------------------------------------------
    # 1-5: the plain bird; a pig in the open, then under glass and wood.
    add((2, 0, 0, 0), lambda l: (l.pig(12, 0, 0.45), l.wall(13, 1.2, "stone", 0.6)))
    add((2, 0, 0, 0), lambda l: l.tower(12, 1, ["glass"], top_pig=False))
    add((2, 0, 0, 0), lambda l: (l.brick("glass", 12.4, 0, 0.3, 1.0), l.brick("glass", 13.6, 0, 0.3, 1.0),
                                 l.brick("glass", 13, 1.0, 1.6, 0.2), l.pig(13, 0, 0.35)))
    add((2, 0, 0, 0), lambda l: l.tower(14, 1, ["wood"], top_pig=False))
    add((2, 0, 0, 0), lambda l: l.tower(14, 2, ["glass", "wood"], pigs={1}))
    # 6-10: the speed-up bird reaches further.
    add((1, 2, 0, 0), lambda l: (l.pig(20, 0), l.wall(18.5, 2.1, "wood")))
    add((1, 2, 0, 0), lambda l: l.tower(17, 2, ["wood"]))
    add((1, 2, 0, 0), lambda l: l.bunker(18, "stone"))
    add((1, 2, 0, 0), lambda l: l.tower(18, 2, ["stone", "wood"]))
    add((1, 2, 0, 0), lambda l: l.tower(17, 3, ["wood"], pigs={0, 2}))
    # 11-15: the bomb; strong stone, and pigs further apart than one blast reaches.
    add((1, 0, 2, 0), lambda l: l.tower(19, 3, ["stone"], pigs={0, 2}))
    add((1, 0, 2, 0), lambda l: (l.tower(18, 3, ["stone"], pigs={0, 2}), l.hanging_block(18, 6.2, "stone")))
    add((1, 0, 2, 0), lambda l: (l.wall(15, 2.1, "wood"), l.tower(17, 2, ["stone"])))
    add((1, 0, 2, 0), lambda l: (l.bunker(14, "stone"), l.tower(20, 1, ["stone"])))
    add((1, 0, 2, 0), lambda l: (l.tower(14, 1, ["stone"]), l.tower(20, 2, ["glass"]), l.hanging_block(20, 3.8, "stone")))
    # 16-20: the cluster bird against shelters side by side.
    add((1, 0, 0, 2), lambda l: (l.bunker(14, "wood"), l.tower(20, 1, ["wood"]), l.pig(24, 0)))
    add((1, 0, 0, 2), lambda l: (l.tower(15, 1, ["stone"]), l.tower(20, 2, ["wood"])))
    add((1, 0, 0, 2), lambda l: (l.tower(14, 1, ["wood"]), l.tower(20, 2, ["stone"])))
    add((1, 0, 0, 2), lambda l: (l.tower(15, 2, ["wood"]), l.tower(21, 1, ["stone"])))
    add((1, 0, 0, 2), lambda l: (l.tower(13, 1, ["wood"]), l.tower(18, 1, ["wood"]), l.tower(23, 1, ["wood"])))
    # 21-25: the four together, with tnt and hanging stone; three shelters wide apart.
    add((1, 1, 1, 1), lambda l: (l.tower(13, 1, ["wood"]), l.tower(20, 2, ["stone"])))
    add((1, 1, 1, 1), lambda l: (l.bunker(12, "wood"), l.tower(17, 1, ["stone"]), l.bunker(23, "stone")))
    add((1, 1, 1, 1), lambda l: (l.bunker(13, "stone"), l.tower(19, 2, ["wood", "glass"]), l.pig(24, 0)))
    add((1, 1, 1, 1), lambda l: (l.tower(14, 2, ["stone", "wood"]), l.hanging_block(14, 4.0, "stone"),
                                 l.brick("tnt", 18, 0, 0.8, 0.8), l.bunker(22, "stone")))
    add((1, 1, 1, 1), lambda l: (l.tower(15, 3, ["glass", "wood", "glass"], pigs={0, 2}), l.bunker(22, "stone")))

    # Episode 2 ---------------------------------------------------------------------------
    # 26-33: one well-placed bird can still do it, against taller and stronger shelters.
    add((0, 2, 1, 1), lambda l: (l.tower(18, 4, ["wood", "glass", "wood", "glass"], pigs={0, 2, 3})))
    add((1, 1, 1, 1), lambda l: (l.wall(15.5, 3.5, "stone"), l.bunker(18.5, "stone"), l.tower(22, 3, ["glass", "wood", "stone"])))
    add((1, 1, 1, 1), lambda l: (l.wall(14.5, 2.8, "stone"), l.tower(17.5, 2, ["wood"]), l.brick("tnt", 20, 0, 0.8, 0.8),
                                 l.tower(21.5, 1, ["glass"])))
    add((1, 1, 1, 1), lambda l: (l.tower(16, 2, ["wood"]), l.brick("tnt", 18, 0, 0.8, 0.8), l.tower(20, 2, ["wood"])))
    add((0, 2, 1, 1), lambda l: (l.tower(17, 3, ["stone", "glass", "wood"]), l.brick("tnt", 19.5, 0, 0.8, 0.8),
                                 l.tower(22, 3, ["wood", "stone", "wood"], pigs={0, 2})))
    add((1, 0, 1, 1), lambda l: (l.bunker(15, "stone"), l.tower(18.5, 2, ["wood"])))
    add((1, 1, 1, 1), lambda l: (l.tower(18, 3, ["stone", "wood", "stone"]), l.hanging_block(18, 6.3, "stone")))
    add((1, 1, 1, 1), lambda l: (l.tower(17, 2, ["stone"]), l.brick("tnt", 19.2, 0, 0.8, 0.8), l.tower(21.5, 3, ["wood", "stone", "wood"], pigs={0, 2})))
    # 34-44: two birds at least: a second shelter stands apart, near the slingshot or far off.
    add((1, 1, 0, 2), lambda l: (l.tower(17, 3, ["glass", "wood", "glass"]), l.tower(21, 2, ["glass"])))
    add((1, 1, 1, 1), lambda l: (l.tower(18, 4, ["stone", "wood", "stone", "glass"], pigs={0, 1, 3}), l.hanging_block(22, 4.5, "stone"),
                                 l.pig(22, 0)))
    add((0, 1, 2, 1), lambda l: (l.bunker(16, "stone"), l.bunker(19.5, "stone"), l.pig(22.5, 0)))
    add((1, 1, 0, 1), lambda l: (l.tower(16, 2, ["glass"]), l.pig(19, 0), l.pig(21, 0)))
    add((0, 2, 1, 1), lambda l: (l.wall(15.5, 4.2, "stone"), l.tower(18.5, 4, ["stone", "wood", "glass", "wood"], pigs={0, 2}),
                                 l.brick("tnt", 21, 0, 0.8, 0.8), l.tower(23.5, 3, ["stone", "glass", "stone"], pigs={1}),
                                 l.bunker(11.5, "stone")))
    add((0, 1, 1, 2), lambda l: (l.tower(17, 3, ["wood", "glass", "wood"]), l.tower(21, 3, ["glass", "wood", "glass"], pigs={0, 2}),
                                 l.bunker(11.5, "stone")))
    add((2, 1, 0, 0), lambda l: (l.tower(15, 2, ["wood", "glass"]), l.tower(18, 1, ["stone"])))
    add((1, 1, 1, 0), lambda l: (l.tower(16, 3, ["wood", "stone", "wood"], pigs={0, 2}), l.wall(19, 2.1, "glass"), l.pig(20, 0)))
    add((0, 1, 2, 1), lambda l: (l.bunker(17, "stone"), l.bunker(20.5, "stone"), l.tower(24, 2, ["glass"])))
    add((1, 1, 1, 1), lambda l: (l.wall(15, 3.5, "stone"), l.tower(18.5, 3, ["wood", "glass", "wood"]), l.pig(22, 0),
                                 l.tower(25, 1, ["stone"], top_pig=False)))
    add((1, 1, 1, 1), lambda l: (l.tower(18, 3, ["stone", "wood", "glass"]), l.hanging_block(21.5, 4, "tnt", 0.8, 0.8),
                                 l.tower(21.5, 1, ["wood"], top_pig=False), l.pig(24, 0),
                                 l.bunker(11.5, "stone")))
    # 45-50: three birds, each for its own shelter.
    add((0, 2, 1, 1), lambda l: (l.tower(17, 3, ["wood", "wood", "glass"]), l.tower(20.5, 3, ["stone", "wood", "stone"], pigs={1, 2})))
    add((0, 2, 1, 1), lambda l: (l.tower(18, 4, ["stone", "wood", "stone", "wood"], pigs={0, 2, 3}), l.tower(22.5, 2, ["stone"]),
                                 l.hanging_block(22.5, 5.5, "stone")))
    add((0, 2, 1, 1), lambda l: (l.tower(17, 2, ["stone"]), l.hanging_block(17, 5.2, "stone"), l.tower(21, 1, ["glass"])))
    add((1, 1, 1, 1), lambda l: (l.bunker(13, "stone"), l.bunker(20, "stone")))
    add((0, 1, 2, 1), lambda l: (l.bunker(16.5, "stone"), l.tower(20, 3, ["stone", "glass", "stone"], pigs={0, 2}), l.pig(23, 0),
                                 l.tower(25, 1, ["stone"], top_pig=False)))
    add((1, 1, 1, 1), lambda l: (l.bunker(17, "stone"), l.hanging_block(17, 3.5, "stone", 2.2), l.tower(21, 2, ["stone"], top_pig=False),
                                 l.pig(23.5, 0),
                                 l.tower(25, 1, ["stone"], top_pig=False)))
    return L


STAR_KEYS = ("TwoStarScore", "ThreeStarScore")


def kept_star_scores(path):
    """The star scores the file at `path` has, if any."""
    try:
        with open(path) as f:
            old = json.load(f)
    except (OSError, ValueError):
        return {}
    for c in old.get("components", []):
        if c.get("type") == "Level":
            return {k: c[k] for k in STAR_KEYS if k in c}
    return {}


def write(number, birds, build, out_dir):
    level = Level(number, birds)
    build(level)
    path = os.path.join(out_dir, "%03d.json" % number)
    data = level.to_json()
    data["components"][0].update(kept_star_scores(path))
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "content", "levels")
    os.makedirs(out_dir, exist_ok=True)
    all_designs = designs()
    assert len(all_designs) == 50, len(all_designs)
    for i, (birds, build) in enumerate(all_designs, start=1):
        write(i, birds, build, out_dir)
    print("wrote %d levels to %s" % (len(all_designs), os.path.relpath(out_dir, ROOT)))


if __name__ == "__main__":
    main()
