#!/usr/bin/env python3
"""Writes the level files content/levels/001.json ... 050.json from the designs below.

A design is a list of structures (huts, towers, buildings of several bays, pyramids,
bunkers, bridges, forts on hills, platforms over pits) built from bricks (wood, stone,
glass, tnt) and pigs, with the level's bird mix. Levels 1 to 5 teach one idea each; from
there each episode grows to structures of 60 to 150 pieces. Within each episode the levels
stand in the order of the difficulty the validator measures (docs/levels.md).

Every level prints its layout signature: the structures it is made of with their sizes and
places. No two levels may share one; the generator refuses to write them if they do.

It also writes the level editor's palette, content/editor/palette.json: each piece the
editor offers is made by the same brick, pig and ground code as the levels' pieces, so a
piece placed in the editor is exactly one the generator would have placed.

Run from the repository root:  python3 tools/scenegen/levels.py [FOLDER]
(or --showcase FILE: a level of the newer pieces and joints, for docs/screens/pieces)
(FOLDER, content/levels by default, lets a copy of the content be tried out first; the
palette goes to FOLDER/../editor/palette.json.)
"""
import hashlib
import math
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from designs import designs  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

# Health, damaged threshold and mass per square metre of each material. A contact costs 7.5
# health per m/s of the other body, so a bird at 12 m/s deals 90.
MATERIALS = {
    "wood": (60, 30, 2.2),
    "stone": (170, 85, 6.5),
    "glass": (25, 12, 1.3),
    "tnt": (40, 39, 1.6),
}
PIG_HEALTH = (26, 13)
# Pigs by size: radius, health, damaged threshold, mass and the points for destroying one
# (0: the score keeper's for every pig). The medium pig is the one the levels have always had;
# the boss ends an episode, larger and tougher than any pig before it, in a picture of its own.
PIG_SIZES = {
    "small": (0.26, 16, 8, 0.5, 3000),
    "medium": (0.35, 26, 13, 0.8, 0),
    "large": (0.5, 48, 24, 1.4, 8000),
    "boss": (0.7, 140, 70, 2.6, 25000),
}
# The boss's picture has its body 0.8 of the width of the plain pig's (the crown is above it).
BOSS_SHOWN = 3.2
# Bricks of other shapes, as outlines in the box they fill (the sprites fill the same box).
FORMS = ("triangle", "wedge", "round")
POST = (0.3, 1.4)
BEAM_H = 0.3
# A sliver between pieces side by side, so that none starts inside another.
GAP = 0.01
# How far apart the physics keeps boxes that rest on each other, so that a stack is built
# with it and nothing is pushed or dropped when the level opens. The 2D world's boxes have
# no rounded skin (Box2D 3.1), so they rest touching; Box2D 2.4's kept 0.015 m.
SKIN = 0.0


class Level:
    def __init__(self, number, birds, order=None):
        self.number = number
        self.birds = birds  # (MtnDews, Sanics, Nukes, Doritos)
        self.order = order  # the birds in throw order, or None: the game shuffles them
        self.children = []
        self.counts = {}
        self.parts = []  # the layout signature's structures

    def _name(self, base):
        self.counts[base] = self.counts.get(base, 0) + 1
        return "%s%d" % (base, self.counts[base])

    def mark(self, text):
        self.parts.append(text)

    def pieces(self):
        return sum(1 for c in self.children if c.get("tag") in ("Brick", "Pig"))

    def pigs(self):
        return sum(1 for c in self.children if c.get("tag") == "Pig")

    def extent(self):
        return max(c["position"][0] for c in self.children)

    # Pieces ---------------------------------------------------------------------------
    def brick(self, kind, x, y, w, h, hanging=False, form=None, rotation=0):
        """A brick of `kind` whose bottom centre is (x, y), unturned; returns its top. A `form`
        from FORMS fills the w x h box as a triangle, a wedge or (w across) a round piece;
        `rotation` turns it, in degrees, about its centre."""
        health, change, density = MATERIALS[kind]
        picture = "brick_%s_%s" % (kind, form) if form else "brick_%s" % kind
        h_comp = {"type": "Health", "StartHealth": health, "ChangeHealth": change,
                  "DamagedSprite": {"File": "sprites/%s_damaged.png" % picture, "Size": [w, h]}}
        if kind == "tnt":
            h_comp["Explode"] = True
            h_comp["ExplosionDelay"] = 0.5
        if hanging:
            h_comp["Gravity"] = False
        # Heavier with size, within bounds that keep stacks steady in the solver.
        area = {None: w * h, "triangle": w * h / 2, "wedge": w * h / 2, "round": math.pi * w * w / 4}[form]
        mass = round(density * min(max(area, 0.15), 1.2), 3)
        hw, hh = w / 2, h / 2
        collider = {
            None: {"type": "BoxCollider2D", "Size": [w, h]},
            "triangle": {"type": "PolygonCollider2D", "Points": [[-hw, -hh], [hw, -hh], [0, hh]]},
            "wedge": {"type": "PolygonCollider2D", "Points": [[-hw, -hh], [hw, -hh], [-hw, hh]]},
            "round": {"type": "CircleCollider2D", "Radius": hw},
        }[form]
        collider["Friction"] = 0.7
        child = {"name": self._name(kind.capitalize()), "tag": "Brick", "position": [round(x, 3), round(y + h / 2, 3)]}
        if rotation:
            child["rotation"] = rotation
        child["components"] = [
            {"type": "SpriteRenderer", "Sprite": {"File": "sprites/%s.png" % picture, "Size": [w, h]}},
            {"type": "Rigidbody2D", "Mass": mass, "AngularDrag": 1},
            collider,
            h_comp]
        self.children.append(child)
        return y + h + SKIN

    def pig(self, x, y, r=0.35, hanging=False):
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
                {"type": "Rigidbody2D", "Mass": 0.8, "AngularDrag": 10},
                {"type": "CircleCollider2D", "Radius": r, "Friction": 0.8},
                h_comp]})

    def sized_pig(self, x, y, size, hanging=False):
        """A pig of a size from PIG_SIZES resting on height y."""
        r, health, change, mass, points = PIG_SIZES[size]
        picture = "pig_boss" if size == "boss" else "pig"
        shown = round((BOSS_SHOWN if size == "boss" else 2.5) * r, 3)
        h_comp = {"type": "Health", "StartHealth": health, "ChangeHealth": change,
                  "DamagedSprite": {"File": "sprites/%s_damaged.png" % picture, "Size": [shown, shown]}}
        if points:
            h_comp["Points"] = points
        if hanging:
            h_comp["Gravity"] = False
        self.children.append({
            "name": self._name("Boss" if size == "boss" else "Pig"), "tag": "Pig", "position": [round(x, 3), round(y + r, 3)],
            "components": [
                {"type": "SpriteRenderer", "Sprite": {"File": "sprites/%s.png" % picture, "Size": [shown, shown]}},
                {"type": "Rigidbody2D", "Mass": mass, "AngularDrag": 10},
                {"type": "CircleCollider2D", "Radius": r, "Friction": 0.8},
                h_comp]})

    # Joints ---------------------------------------------------------------------------
    def _piece(self, name):
        for c in self.children:
            if c["name"] == name:
                return c
        raise KeyError("levels: no piece %s to tie" % name)

    def rope(self, name, to=None, point=None, anchor=(0, 0), length=None, connected=(0, 0)):
        """Hangs the piece `name` on a rope from the centre of the piece `to`, or from the world
        at `point`: as long as the two are apart, unless `length` is given. The rope is drawn;
        it breaks when `to` is destroyed, and what it held falls."""
        joint = {"type": "DistanceJoint2D"}
        if to:
            joint["ConnectedBody"] = "../" + to
        if anchor != (0, 0):
            joint["Anchor"] = list(anchor)
        if not to:
            joint["ConnectedAnchor"] = [round(point[0], 3), round(point[1], 3)]
        elif connected != (0, 0):
            joint["ConnectedAnchor"] = [round(connected[0], 3), round(connected[1], 3)]
        if length is not None:
            joint["AutoLength"] = False
            joint["Length"] = length
        joint["Rope"] = True
        self._piece(name)["components"] += [joint, {"type": "JointLine"}]

    def hinge(self, name, to=None, anchor=(0, 0), limits=None, motor=None):
        """Pins the piece `name` at `anchor` (in its own space) to the piece `to`, or to the
        world where the anchor is; `limits` (lower, upper) in degrees from the placed angle,
        `motor` (degrees per second, newton metres)."""
        joint = {"type": "HingeJoint2D"}
        if to:
            joint["ConnectedBody"] = "../" + to
        if anchor != (0, 0):
            joint["Anchor"] = [round(anchor[0], 3), round(anchor[1], 3)]
        if limits:
            joint.update({"UseLimits": True, "LowerAngle": limits[0], "UpperAngle": limits[1]})
        if motor:
            joint.update({"UseMotor": True, "MotorSpeed": motor[0], "MaxMotorTorque": motor[1]})
        self._piece(name)["components"].append(joint)

    def _last(self):
        return self.children[-1]["name"]

    def hung_stone(self, x, y, length, kind="stone", size=0.8, hook=None):
        """A block hanging on a rope `length` long, its top at height y: from the world above
        it, or from the piece `hook`. Returns the block's name."""
        self.mark("hung(%s,%.1f)@%.1f,%.1f" % (kind[0], length, x, y))
        self.brick(kind, x, y - size, size, size)
        name = self._last()
        self.rope(name, to=hook, point=None if hook else (x, y + length), anchor=(0, size / 2))
        return name

    def hinged_bridge(self, x, y, span, planks, kind="wood", pigs=1, stiff=None, floating=False):
        """A bridge of `planks` planks pinned end to end across `span`, its ends pinned to the
        world at height y, pigs on it; it swings down when a plank breaks."""
        self.mark("hbridge(%s,%.1f,%d)@%.1f,%.1f" % (kind[0], span, planks, x, y))
        w = span / planks
        names = []
        for i in range(planks):
            self.brick(kind, x - span / 2 + (i + 0.5) * w, y - BEAM_H / 2, w - GAP, BEAM_H, hanging=floating)
            names.append(self._last())
        # `stiff` (degrees) holds the planks in line with each other, so that the bridge does not
        # sag under its pigs; its ends still turn on their pins, and it swings when a plank goes.
        for i, name in enumerate(names):
            limits = (-stiff, stiff) if stiff is not None and i else None
            self.hinge(name, to=names[i - 1] if i else None, anchor=(-w / 2, 0), limits=limits)
        self.hinge(names[-1], anchor=(w / 2, 0))
        for i in range(pigs):
            self.pig(x - span / 2 + (i + 1) * span / (pigs + 1), y + BEAM_H / 2)
        return y + BEAM_H / 2

    def ground(self, x, y, w, h):
        """Terrain: a block of ground that does not move, its bottom centre at (x, y)."""
        self.children.append({
            "name": self._name("Terrain"), "position": [round(x, 3), round(y + h / 2, 3)],
            "components": [
                {"type": "SpriteRenderer", "Sprite": {"File": "sprites/ground.png", "Size": [w, h]}, "Tiled": True,
                 "SortingOrder": 3},
                {"type": "BoxCollider2D", "Size": [w, h], "Friction": 0.8}]})
        return y + h + SKIN

    # Structures -----------------------------------------------------------------------
    def frame(self, x, y, kind, width=1.6, pig=True, roof=None, post_h=POST[1]):
        """Two posts and a beam on top, a pig between them; returns the top height."""
        self.brick(kind, x - width / 2 + POST[0] / 2, y, POST[0], post_h)
        self.brick(kind, x + width / 2 - POST[0] / 2, y, POST[0], post_h)
        if pig:
            self.pig(x, y, 0.35)
        return self.brick(roof or kind, x, y + post_h + SKIN, width + 0.2, BEAM_H)

    def tower(self, x, floors, kinds, width=1.6, pigs=None, top_pig=True, y=0.0):
        self.mark("tower(%d,%s,%.1f)@%.1f,%.1f" % (floors, "".join(k[0] for k in kinds), width, x, y))
        for i in range(floors):
            kind = kinds[i % len(kinds)]
            y = self.frame(x, y, kind, width, pigs is None or i in pigs)
        if top_pig:
            self.pig(x, y, 0.35)
        return y

    def building(self, x, floors, bays, kinds, bay=1.5, pigs="all", y=0.0, roof=None):
        """Floors of `bays` bays side by side: posts on every bay's edge, one beam a bay, a
        pig in the bays `pigs` chooses."""
        self.mark("building(%dx%d,%s)@%.1f,%.1f" % (floors, bays, "".join(k[0] for k in kinds), x, y))
        width = bays * bay
        left = x - width / 2
        for f in range(floors):
            kind = kinds[f % len(kinds)]
            for i in range(bays + 1):
                px = left + i * bay
                self.brick(kind, px, y, POST[0], POST[1])
            for i in range(bays):
                cx = left + (i + 0.5) * bay
                if pigs == "all" or (pigs == "top" and f == floors - 1) or (pigs == "bottom" and f == 0) or \
                        (isinstance(pigs, set) and (f, i) in pigs):
                    self.pig(cx, y, 0.35)
            # Inner beams meet over a post's middle; the outer ones cover their post whole.
            for i in range(bays):
                a = left + i * bay + (GAP / 2 if i else -POST[0] / 2)
                b = left + (i + 1) * bay - (GAP / 2 if i < bays - 1 else -POST[0] / 2)
                self.brick(kind, (a + b) / 2, y + POST[1] + SKIN, b - a, BEAM_H)
            y += POST[1] + BEAM_H + 2 * SKIN
        if roof in ("triangle", "gable", "barrel"):
            return self.roof(x, y, kinds[(floors - 1) % len(kinds)], width + POST[0], roof)
        if roof:
            self.pyramid_roof(x, y, width, roof)
        return y

    def pyramid_roof(self, x, y, width, kind, step=0.5):
        """Layers of planks, each narrower than the one below."""
        w = width - step
        while w > 0.6:
            y = self.brick(kind, x, y, w, 0.25)
            w -= 2 * step
        return y

    def pyramid(self, x, rows, kind, block=0.8, y=0.0, hollow=False):
        """Rows of square blocks, one fewer each row, a pig on top and, when `hollow`, pigs in
        gaps left in the bottom row."""
        self.mark("pyramid(%d,%s,%s)@%.1f,%.1f" % (rows, kind[0], "h" if hollow else "s", x, y))
        for r in range(rows):
            n = rows - r
            left = x - (n - 1) * (block + GAP) / 2
            for i in range(n):
                bx = left + i * (block + GAP)
                if hollow and r == 0 and i % 2 == 1 and 0 < i < n - 1:
                    self.pig(bx, y, 0.35)
                    continue
                self.brick(kind, bx, y, block, block)
            y += block + SKIN
        self.pig(x, y, 0.35)
        return y

    def wall(self, x, height, kind, w=0.5, y=0.0, block=0.7):
        self.mark("wall(%.1f,%s)@%.1f,%.1f" % (height, kind[0], x, y))
        top = y + height
        while y < top - 1e-6:
            y = self.brick(kind, x, y, w, block)
        return y

    def bunker(self, x, kind, width=2.4, y=0.0, pigs=1, lid=None):
        """Pigs under a heavy lid between two walls."""
        self.mark("bunker(%s,%.1f,%d)@%.1f,%.1f" % (kind[0], width, pigs, x, y))
        self.brick(kind, x - width / 2 + 0.25, y, 0.5, 1.0)
        self.brick(kind, x + width / 2 - 0.25, y, 0.5, 1.0)
        inner = width - 1.0
        for i in range(pigs):
            self.pig(x - inner / 2 + (i + 0.5) * inner / pigs, y, 0.35)
        return self.brick(lid or kind, x, y + 1.0 + SKIN, width + 0.2, 0.4)

    def bridge(self, x, span, height, kind, deck="wood", pigs=2, y=0.0):
        """Two pillars of blocks and a deck of planks across them, pigs on the deck."""
        self.mark("bridge(%.1f,%.1f,%s%s)@%.1f,%.1f" % (span, height, kind[0], deck[0], x, y))
        for side in (-1, 1):
            px = x + side * span / 2
            top = y
            while top < y + height - 1e-6:
                top = self.brick(kind, px, top, 0.8, 0.7)
        # The pillars' blocks stand SKIN apart.
        blocks = int(round(height / 0.7))
        top = y + blocks * (0.7 + SKIN)
        top = self.brick(deck, x, top, span + 0.8, 0.3)
        for i in range(pigs):
            self.pig(x - span / 2 + (i + 1) * span / (pigs + 1), top, 0.35)
        return top

    def hill(self, x, width, height, steps=1):
        """A hill of ground in `steps` terraces; returns the height of its top."""
        self.mark("hill(%.1f,%.1f,%d)@%.1f" % (width, height, steps, x))
        h = height / steps
        y = 0.0
        for s in range(steps):
            w = width - s * (width / (steps + 1))
            y = self.ground(x, y, w, h)
        return y

    def platform(self, x, y, width, thick=0.5):
        """A ledge of ground in the air on a pillar of ground."""
        self.mark("platform(%.1f,%.1f)@%.1f" % (width, y, x))
        self.ground(x, 0, 0.8, y - thick)
        return self.ground(x, y - thick, width, thick)

    def pit(self, x, width, depth):
        """Two plateaus of ground with a pit between them; returns the plateaus' height."""
        self.mark("pit(%.1f,%.1f)@%.1f" % (width, depth, x))
        self.ground(x - width / 2 - 2.5, 0, 5, depth)
        self.ground(x + width / 2 + 2.5, 0, 5, depth)
        return depth

    def tnt(self, x, y=0.0, size=0.8):
        """A crate of tnt. It goes off at the lightest knock, so where the physics keeps a skin
        between boxes it starts pressed into that skin rather than drop onto it."""
        self.mark("tnt@%.1f,%.1f" % (x, y))
        return self.brick("tnt", x, max(0.0, y - SKIN), size, size)

    def hanging(self, x, y, kind="stone", w=1.4, h=0.6):
        self.mark("hanging(%s)@%.1f,%.1f" % (kind[0], x, y))
        return self.brick(kind, x, y, w, h, hanging=True)

    # Pieces of other shapes, terrain that shapes the shot, joints ------------------------
    def piece(self, size, x, y, hanging=False):
        """A pig of `size` (small, medium, large, boss) resting on height y."""
        if size == "medium":
            self.pig(x, y, 0.35, hanging=hanging)
        else:
            self.sized_pig(x, y, size, hanging=hanging)

    def roof(self, x, y, kind, width, shape):
        """A roof over a beam `width` wide whose top is y: a triangle, two wedges back to back
        (a gable) or a barrel between two wedges; returns its top."""
        if shape == "triangle":
            return self.brick(kind, x, y, width, min(0.9, width / 2), form="triangle")
        half = min(0.8, width / 2 - GAP)
        # A square wedge turned a quarter has its right angle bottom right: the mirror image.
        # Back to back they make a gable; facing apart, a V that cradles a barrel.
        outer = shape == "barrel"
        self.brick(kind, x - half / 2 - GAP / 2, y, half, half, form="wedge", rotation=0 if outer else 90)
        self.brick(kind, x + half / 2 + GAP / 2, y, half, half, form="wedge", rotation=90 if outer else 0)
        if outer:
            # A circle in a right-angled V rests with its centre r * sqrt(2) above the V's foot.
            r = 0.3
            return self.brick(kind, x, y + r * math.sqrt(2) - r + GAP, 2 * r, 2 * r, form="round")
        return y + half

    def hut(self, x, y, kind, width=1.6, post_h=1.4, roof="triangle", pig="medium", roof_kind=None):
        """Two posts, a beam and a roof of `roof` (triangle, gable, barrel or None), a pig of
        size `pig` (or None) between the posts; returns its top."""
        self.mark("hut(%s,%.1f,%.1f,%s,%s)@%.1f,%.1f" % (kind[0], width, post_h, roof, pig, x, y))
        self.brick(kind, x - width / 2 + POST[0] / 2, y, POST[0], post_h)
        self.brick(kind, x + width / 2 - POST[0] / 2, y, POST[0], post_h)
        if pig:
            self.piece(pig, x, y)
        top = self.brick(kind, x, y + post_h, width + 0.2, BEAM_H)
        return self.roof(x, top, roof_kind or kind, width + 0.2, roof) if roof else top

    def keep(self, x, y, floors, kinds, width=2.0, pigs=("medium",), roof="triangle", post_h=1.4):
        """A tower of huts, one a floor, each of the next material and with the next pig
        size ("" for none) of `pigs`, under a roof."""
        self.mark("keep(%d,%s,%.1f,%s,%s)@%.1f,%.1f" % (floors, "".join(k[0] for k in kinds), width,
                                                       "".join(p[:1] or "-" for p in pigs), roof, x, y))
        for f in range(floors):
            kind = kinds[f % len(kinds)]
            pig = pigs[f % len(pigs)] or None
            self.brick(kind, x - width / 2 + POST[0] / 2, y, POST[0], post_h)
            self.brick(kind, x + width / 2 - POST[0] / 2, y, POST[0], post_h)
            if pig:
                self.piece(pig, x, y)
            y = self.brick(kind, x, y + post_h, width + 0.2, BEAM_H)
        return self.roof(x, y, kinds[(floors - 1) % len(kinds)], width + 0.2, roof) if roof else y

    def blocks(self, x, y, cols, rows, kind, block=0.7, pigs=(), shape=None):
        """A wall of square blocks `cols` wide and `rows` high; the cells (col, row) of `pigs`
        hold a small pig instead of a block, and their column stays open above it (nothing
        could rest there); `shape` crowns each full column with a triangle or a wedge.
        Returns the top."""
        self.mark("blocks(%dx%d,%s,%.1f,%d,%s)@%.1f,%.1f" % (cols, rows, kind[0], block, len(pigs), shape, x, y))
        left = x - (cols - 1) * (block + GAP) / 2
        open_from = {c: min([r for (pc, r) in pigs if pc == c] + [rows]) for c in range(cols)}
        for r in range(rows):
            for c in range(cols):
                bx = left + c * (block + GAP)
                if r == open_from[c]:
                    self.sized_pig(bx, y + r * block, "small")
                elif r < open_from[c]:
                    self.brick(kind, bx, y + r * block, block, block)
        top = y + rows * block
        if shape:
            for c in range(cols):
                if open_from[c] == rows:
                    self.brick(kind, left + c * (block + GAP), top, block, block, form=shape)
            top += block
        return top

    def barrels(self, x, y, rows, kind="wood", size=0.7, stop="stone"):
        """A pile of round pieces, `rows` in the bottom row and one fewer in each above, between
        two blocks that keep the bottom row from rolling; returns the top."""
        self.mark("barrels(%d,%s,%s)@%.1f,%.1f" % (rows, kind[0], stop[0], x, y))
        left = x - (rows - 1) * (size + GAP) / 2
        self.brick(stop, left - size / 2 - GAP - 0.2, y, 0.4, size * 0.6)
        self.brick(stop, left + (rows - 1) * (size + GAP) + size / 2 + GAP + 0.2, y, 0.4, size * 0.6)
        top = y
        for r in range(rows):
            n = rows - r
            # Each row sits in the hollows of the one below: its centres a row height higher.
            row_y = y + r * (size + GAP) * math.sqrt(3) / 2
            for i in range(n):
                self.brick(kind, left + (r / 2 + i) * (size + GAP), row_y, size, size, form="round")
            top = row_y + size
        return top

    def shed(self, x, y, kind, width, low, high, pig="medium", roof_kind=None):
        """Two posts, the far one taller, and a plank laid across them at the angle they make: a
        lean-to, its plank resting on both posts' near corners. Returns the far post's top."""
        self.mark("shed(%s,%.1f,%.1f,%.1f,%s)@%.1f,%.1f" % (kind[0], width, low, high, pig, x, y))
        x1, x2 = x - width / 2 + POST[0] / 2, x + width / 2 - POST[0] / 2
        self.brick(kind, x1, y, POST[0], low)
        self.brick(kind, x2, y, POST[0], high)
        if pig:
            self.piece(pig, x, y)
        # The plank's underside runs through both posts' top left corners.
        ax, ay = x1 - POST[0] / 2, y + low
        bx, by = x2 - POST[0] / 2, y + high
        angle = math.atan2(by - ay, bx - ax)
        length = math.hypot(bx - ax, by - ay) + 0.6
        nx, ny = -math.sin(angle), math.cos(angle)
        cx, cy = (ax + bx) / 2 + nx * BEAM_H / 2 + 0.15 * math.cos(angle), (ay + by) / 2 + ny * BEAM_H / 2 + 0.15 * math.sin(angle)
        self.brick(roof_kind or kind, cx, cy - BEAM_H / 2, length, BEAM_H, rotation=round(math.degrees(angle), 2))
        return y + high

    def boulder(self, x, y, size=0.9, kind="stone"):
        """A round piece resting on height y: a boulder, a barrel or a ball."""
        self.mark("boulder(%s,%.1f)@%.1f,%.1f" % (kind[0], size, x, y))
        return self.brick(kind, x, y, size, size, form="round")

    def truss(self, x, y, kind, span, pig="small", crown=False):
        """A trestle: a beam on two short legs, a pig under it and, when `crown`, a triangle on
        the beam; returns the beam's top."""
        self.mark("truss(%s,%.1f,%s,%s)@%.1f,%.1f" % (kind[0], span, pig, crown, x, y))
        self.brick(kind, x - span / 2 + 0.15, y, POST[0], 0.8)
        self.brick(kind, x + span / 2 - 0.15, y, POST[0], 0.8)
        if pig:
            self.piece(pig, x, y)
        top = self.brick(kind, x, y + 0.8, span, BEAM_H)
        if crown:
            self.brick(kind, x, top, 0.6, 0.5, form="triangle")
        return top

    def cliff(self, x, width, height, y=0.0):
        """A block of ground; returns its top."""
        self.mark("cliff(%.1f,%.1f)@%.1f,%.1f" % (width, height, x, y))
        return self.ground(x, y, width, height)

    def slope(self, x0, x1, y0, y1, thick=1.0):
        """Ground whose top runs straight from (x0, y0) to (x1, y1): a ramp a low throw skids up
        or a bank that throws it back. Its lower end is sunk into what it starts from."""
        self.mark("slope(%.1f,%.1f,%.1f,%.1f)" % (x0, x1, y0, y1))
        angle = math.atan2(y1 - y0, x1 - x0)
        length = math.hypot(x1 - x0, y1 - y0) + 0.4
        nx, ny = -math.sin(angle), math.cos(angle)
        cx, cy = (x0 + x1) / 2 - nx * thick / 2, (y0 + y1) / 2 - ny * thick / 2
        self.children.append({
            "name": self._name("Terrain"), "position": [round(cx, 3), round(cy, 3)], "rotation": round(math.degrees(angle), 2),
            "components": [
                {"type": "SpriteRenderer", "Sprite": {"File": "sprites/ground.png", "Size": [round(length, 3), thick]},
                 "Tiled": True, "SortingOrder": 3},
                {"type": "BoxCollider2D", "Size": [round(length, 3), thick], "Friction": 0.8}]})

    def overhang(self, x, y, length, thick=0.6):
        """A ledge of ground sticking out `length` towards the slingshot from a cliff whose
        front is at x and top at y: what shelters under it a lob cannot reach."""
        self.mark("overhang(%.1f)@%.1f,%.1f" % (length, x, y))
        return self.ground(x - length / 2, y - thick, length, thick)

    def gantry(self, x, y, kind, span, stones, length=1.2, stone="stone", pigs=("medium",)):
        """A beam on two tall posts with `stones` blocks hung from it on ropes over pigs: the
        beam breaks, or a bird cuts a rope's hold, and the stones fall. Returns the beam's top."""
        self.mark("gantry(%s,%.1f,%d,%.1f,%s)@%.1f,%.1f" % (kind[0], span, stones, length, stone[0], x, y))
        post_h = length + 2.4
        self.brick(kind, x - span / 2 + 0.2, y, 0.4, post_h)
        self.brick(kind, x + span / 2 - 0.2, y, 0.4, post_h)
        top = self.brick(kind, x, y + post_h, span + 0.4, 0.4)
        beam = self._last()
        for i in range(stones):
            sx = x - span / 2 + (i + 1) * span / (stones + 1)
            self.piece(pigs[i % len(pigs)], sx, y)
            self.brick(stone, sx, y + post_h - length - 0.7, 0.7, 0.7)
            self.rope(self._last(), to=beam, anchor=(0, 0.35), connected=(sx - x, -0.2))
        return top

    def swing_bridge(self, x, y, span, planks, kind="wood", pigs=("medium",)):
        """A bridge of planks pinned end to end between two cliffs' edges at height y, pigs of
        the sizes `pigs` on it."""
        # Each pin held in line still gives a little under load, and the give adds up along the
        # bridge: three planks at most keep pigs on a span of 7 m still.
        self.hinged_bridge(x, y, span, min(planks, 3), kind, pigs=0, stiff=0)
        top = y + BEAM_H / 2
        for i, size in enumerate(pigs):
            px = x - span / 2 + (i + 1) * span / (len(pigs) + 1)
            self.piece(size, px, top)
            # A chock either side: even held in line the planks give a little, and a pig rolls.
            r = PIG_SIZES[size][0]
            for side in (-1, 1):
                self.brick("wood", px + side * (r + 0.13), top, 0.24, 0.24, form="triangle")
        return top

    def signature(self):
        return " ".join(self.parts)

    def digest(self):
        """A short hash of where every piece stands and what it is."""
        text = json.dumps([(c.get("name"), c["position"]) for c in self.children])
        return hashlib.sha1(text.encode()).hexdigest()[:10]

    def to_json(self):
        m, s, n, d = self.birds
        level = {"type": "Level"}
        if self.order:
            level["Birds"] = list(self.order)
        else:
            for key, value in (("MtnDews", m), ("Sanics", s), ("Nukes", n), ("Doritos", d)):
                if value:
                    level[key] = value
        return {"name": str(self.number), "active": False, "components": [level], "children": self.children}


# What the validator's tuning chose (tools/scenegen/tune.py writes it): the design that
# stands in each level's place, and birds added to designs it could not win with their own.
TUNING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tuning.json")
EPISODE_LEVELS = 25


def load_tuning(path=TUNING):
    if not os.path.exists(path):
        return {"order": list(range(1, 51)), "extra": {}}
    with open(path) as f:
        t = json.load(f)
    order = t.get("order", list(range(1, 51)))
    assert sorted(order) == list(range(1, 51)), "tuning: the order must name each of the 50 designs once"
    # Designs stay in their own episode: the first 25 make episode 1.
    for slot, design in enumerate(order):
        assert (slot < EPISODE_LEVELS) == (design <= EPISODE_LEVELS), "tuning: design %d left its episode" % design
    return {"order": order, "extra": {int(k): v for k, v in t.get("extra", {}).items()}}


BIRD_KINDS = ("MtnDew", "Sanic", "Nuke", "Doritos")


def build(number, birds, builder, extra=(0, 0, 0, 0)):
    """The level of a design. `birds` are counts by kind, or kinds in throw order, after
    which the birds of `extra` (counts) come, plain ones first."""
    if isinstance(birds, list):
        order = birds + [k for k, n in zip(BIRD_KINDS, extra) for _ in range(n)]
        level = Level(number, tuple(order.count(k) for k in BIRD_KINDS), order)
    else:
        level = Level(number, tuple(a + b for a, b in zip(birds, extra)))
    builder(level)
    return level


def build_all(tuning):
    all_designs = designs()
    assert len(all_designs) == 50, len(all_designs)
    levels = []
    for slot, design in enumerate(tuning["order"], start=1):
        birds, builder = all_designs[design - 1]
        level = build(slot, birds, builder, tuning["extra"].get(design, (0, 0, 0, 0)))
        level.design = design
        levels.append(level)
    return levels


# The editor's palette: (id, label, short, maker). Sizes are those the designs above use most.
# The short name goes under the piece's 46-unit button, so it is a word or two of at most
# seven narrow letters (BIG PIG fills it); the picture already shows the material.
def palette_designs():
    P = []
    for kind in ("wood", "stone", "glass"):
        name = kind.upper()
        P += [
            ("%s-post" % kind, "%s POST" % name, "POST", lambda l, k=kind: l.brick(k, 0, 0, POST[0], POST[1])),
            ("%s-beam" % kind, "%s BEAM" % name, "BEAM", lambda l, k=kind: l.brick(k, 0, 0, 1.6, BEAM_H)),
            ("%s-long-beam" % kind, "%s LONG BEAM" % name, "LONG", lambda l, k=kind: l.brick(k, 0, 0, 3.2, BEAM_H)),
            ("%s-block" % kind, "%s BLOCK" % name, "BLOCK", lambda l, k=kind: l.brick(k, 0, 0, 0.8, 0.8)),
            ("%s-wall-block" % kind, "%s WALL BLOCK" % name, "WALL", lambda l, k=kind: l.brick(k, 0, 0, 0.5, 0.7)),
            ("%s-square" % kind, "%s SQUARE" % name, "CUBE", lambda l, k=kind: l.brick(k, 0, 0, 0.7, 0.7)),
            ("%s-triangle" % kind, "%s TRIANGLE" % name, "TRI",
             lambda l, k=kind: l.brick(k, 0, 0, 1.0, 0.8, form="triangle")),
            ("%s-wedge" % kind, "%s WEDGE" % name, "WEDGE", lambda l, k=kind: l.brick(k, 0, 0, 0.8, 0.8, form="wedge")),
            ("%s-round" % kind, "%s %s" % (name, {"wood": "BARREL", "stone": "BOULDER", "glass": "BALL"}[kind]),
             {"wood": "CASK", "stone": "ROCK", "glass": "BALL"}[kind],
             lambda l, k=kind: l.brick(k, 0, 0, 0.8, 0.8, form="round")),
        ]
    P += [
        ("tnt", "TNT", "TNT", lambda l: l.brick("tnt", 0, 0, 0.8, 0.8)),
        ("wood-chock", "WOOD CHOCK", "STOP", lambda l: l.brick("wood", 0, 0, 0.24, 0.24, form="triangle")),
        ("pig", "PIG", "PIG", lambda l: l.pig(0, 0, 0.35)),
        ("pig-big", "BIG PIG", "BIG PIG", lambda l: l.pig(0, 0, 0.45)),
        ("pig-small", "SMALL PIG", "SMALL", lambda l: l.sized_pig(0, 0, "small")),
        ("pig-large", "LARGE PIG", "LARGE", lambda l: l.sized_pig(0, 0, "large")),
        ("pig-boss", "BOSS PIG", "BOSS", lambda l: l.sized_pig(0, 0, "boss")),
        ("hanging-stone", "HANGING STONE", "HANG", lambda l: l.brick("stone", 0, 0, 1.4, 0.6, hanging=True)),
        ("hanging-stone-wide", "WIDE HANGING STONE", "WIDE", lambda l: l.brick("stone", 0, 0, 2.0, 0.6, hanging=True)),
        ("ground-2x1", "GROUND 2x1", "2x1", lambda l: l.ground(0, 0, 2, 1)),
        ("ground-4x1", "GROUND 4x1", "4x1", lambda l: l.ground(0, 0, 4, 1)),
        ("ground-2x2", "GROUND 2x2", "2x2", lambda l: l.ground(0, 0, 2, 2)),
    ]
    return P


def palette():
    """The palette file's content: per piece what the editor shows and the level object it
    writes (its name without the number, its tag and components)."""
    pieces = []
    for pid, label, short, make in palette_designs():
        scratch = Level(0, (0, 0, 0, 0))
        make(scratch)
        (child,) = scratch.children
        comps = {c["type"]: c for c in child["components"]}
        points = None
        if "CircleCollider2D" in comps:
            shape, size = "circle", [2 * comps["CircleCollider2D"]["Radius"]] * 2
        elif "PolygonCollider2D" in comps:
            points = comps["PolygonCollider2D"]["Points"]
            shape = "polygon"
            size = [max(p[0] for p in points) - min(p[0] for p in points), max(p[1] for p in points) - min(p[1] for p in points)]
        else:
            shape, size = "box", comps["BoxCollider2D"]["Size"]
        health = comps.get("Health", {})
        obj = {"name": child["name"].rstrip("0123456789")}
        if "tag" in child:
            obj["tag"] = child["tag"]
        obj["components"] = child["components"]
        piece = {"id": pid, "label": label, "short": short, "tag": child.get("tag", ""),
                 "sprite": comps["SpriteRenderer"]["Sprite"]["File"], "shape": shape, "size": size}
        if points:
            piece["points"] = points
        piece.update({"static": "Rigidbody2D" not in comps, "hanging": health.get("Gravity", True) is False,
                      "object": obj})
        pieces.append(piece)
    return {"comment": "The level editor's pieces. Written by tools/scenegen/levels.py from the code that "
                       "makes the levels' pieces; do not edit by hand.", "pieces": pieces}


def write_palette(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(palette(), f, indent=1)
        f.write("\n")


def showcase():
    """A level of the pieces that are no box: shaped bricks, a plank at an angle, pigs of each
    size and the boss, a hinged bridge and stones on ropes (docs/screens/pieces/make.sh)."""
    l = Level(1001, (1, 1, 0, 0))
    l.hinged_bridge(13.0, 2.6, 3.6, 4, "wood", pigs=0)
    l.sized_pig(12.2, 2.75, "small")
    l.sized_pig(13.8, 2.75, "medium")
    # A stone on a rope from the sky over the large pig, a glass block on one from a beam.
    l.sized_pig(16.4, 0, "large")
    l.hung_stone(16.4, 4.4, 1.2)
    top = l.frame(19.6, 0, "wood", width=2.2, pig=False, post_h=3.0)
    beam = l._last()
    l.hung_stone(19.6, top - BEAM_H - 0.3, 0.6, kind="glass", size=0.6, hook=beam)
    # Shaped bricks: a triangle on a block between two wedges, a barrel, a boulder, a ball.
    l.brick("stone", 22.7, 0, 0.8, 0.8)
    l.brick("wood", 22.7, 0.8, 1.0, 0.8, form="triangle")
    l.brick("stone", 21.8, 0, 0.8, 0.8, form="wedge", rotation=-90)
    l.brick("glass", 23.6, 0, 0.8, 0.8, form="wedge")
    l.brick("wood", 24.8, 0, 0.8, 0.8, form="round")
    l.brick("stone", 25.8, 0, 0.8, 0.8, form="round")
    l.brick("glass", 26.7, 0, 0.7, 0.7, form="round")
    # A plank leaning at 60 degrees against the boss's tower.
    l.brick("wood", 27.7, 0.6, 1.6, 0.3, rotation=60)
    l.tower(29.8, 1, ["stone"], width=2.2, top_pig=False, pigs=set())
    l.sized_pig(29.8, 1.73, "boss")
    return l


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--showcase":
        write_level(showcase(), sys.argv[2])
        return
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "content", "levels")
    os.makedirs(out_dir, exist_ok=True)
    write_palette(os.path.join(out_dir, "..", "editor", "palette.json"))
    levels = build_all(load_tuning())
    seen = {}
    for l in levels:
        sig = l.signature()
        if sig in seen:
            sys.exit("levels: %d and %d have the same layout: %s" % (seen[sig], l.number, sig))
        seen[sig] = l.number
    print("%5s %6s %6s %4s %-9s %6s %-10s  %s" % ("level", "design", "pieces", "pigs", "birds", "right", "digest",
                                                  "layout signature"))
    for l in levels:
        print("%5d %6d %6d %4d %-9s %6.1f %-10s  %s" % (l.number, l.design, l.pieces(), l.pigs(),
                                                      "/".join(str(b) for b in l.birds), l.extent(), l.digest(),
                                                      l.signature()))
        write_level(l, os.path.join(out_dir, "%03d.json" % l.number))
    print("wrote %d levels to %s" % (len(levels), os.path.relpath(out_dir, ROOT)))


# The star scores that `slingshot --write-thresholds` put into a level file.
STAR_KEYS = ("TwoStarScore", "ThreeStarScore")


def write_level(level, path):
    """Writes the level's file, keeping the star scores of the file it replaces when that
    file holds the same level (the same birds and pieces): they were measured on it."""
    data = level.to_json()
    try:
        with open(path) as f:
            old = json.load(f)
        old_level, new_level = old["components"][0], data["components"][0]
        same_birds = {k: v for k, v in old_level.items() if k not in STAR_KEYS} == new_level
        if same_birds and old.get("children") == data["children"]:
            for k in STAR_KEYS:
                if k in old_level:
                    new_level[k] = old_level[k]
    except (OSError, ValueError, KeyError, IndexError):
        pass  # no file before, or not one of ours: nothing to keep
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
