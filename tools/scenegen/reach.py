#!/usr/bin/env python3
"""How far a full pull throws, against each level's far side, and how much pointer travel
the range of throws takes:

    python3 tools/scenegen/reach.py [LEVEL ...]      (default: 1 12 25 50)

It reads the slingshot and the camera from content/scenes/game.json and each level's pieces
from content/levels/NNN.json, and follows the game's own flight (gravity 9.81, no drag) of a
bird pulled MaxPull from the middle of the bands at the angle that throws furthest. A level
is reached when that flight is still above its last piece's top when it gets to its x.
"""
import json
import math
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
G = 9.81
THROW_PULL = 1.0  # the slingshot throws only beyond this pull
SCREEN_H = 720


def find(objs, name):
    for o in objs:
        if o.get("name") == name:
            return o
    return None


def component(o, kind):
    return next(c for c in o["components"] if c["type"] == kind)


def slingshot():
    scene = json.load(open(os.path.join(ROOT, "content", "scenes", "game.json")))
    s = find(scene["objects"], "Slingshot")
    sl = component(s, "SlingShot")
    left = find(s["children"], "LeftOrigin")["position"]
    right = find(s["children"], "RightOrigin")["position"]
    middle = ((left[0] + right[0]) / 2, (left[1] + right[1]) / 2)
    camera = component(find(scene["objects"], "Main Camera"), "Camera")["OrthographicSize"]
    return middle, sl["MaxPull"], sl["ThrowSpeed"], camera


def height_at(x, middle, pull, speed_factor, degrees):
    """The flight's height when it gets to x (None if it lands first)."""
    a = math.radians(degrees)
    x0, y0 = middle[0] - pull * math.cos(a), middle[1] - pull * math.sin(a)
    v = speed_factor * pull * pull
    vx, vy = v * math.cos(a), v * math.sin(a)
    t = (x - x0) / vx
    y = y0 + vy * t - 0.5 * G * t * t
    # Landed on the ground (y = 0) before x?
    land = (vy + math.sqrt(vy * vy + 2 * G * y0)) / G
    return y if t <= land else None


def far_side(number):
    level = json.load(open(os.path.join(ROOT, "content", "levels", "%03d.json" % number)))
    best = None
    for c in level["children"]:
        if c.get("tag") not in ("Brick", "Pig"):
            continue
        x, y = c["position"]
        size = None
        for comp in c["components"]:
            if comp["type"] == "BoxCollider2D":
                size = comp["Size"]
            elif comp["type"] == "CircleCollider2D":
                size = [2 * comp["Radius"]] * 2
            elif comp["type"] == "PolygonCollider2D":
                xs, ys = [p[0] for p in comp["Points"]], [p[1] for p in comp["Points"]]
                size = [max(xs) - min(xs), max(ys) - min(ys)]
        right, top = x + size[0] / 2, y + size[1] / 2
        if best is None or right > best[0]:
            best = (right, top)
    # The highest top among the pieces within a metre of the far side.
    tops = [c["position"][1] for c in level["children"] if c.get("tag") in ("Brick", "Pig") and c["position"][0] > best[0] - 1]
    return best[0], max(tops + [best[1]])


def main():
    numbers = [int(a) for a in sys.argv[1:]] or [1, 12, 25, 50]
    middle, pull, factor, size = slingshot()
    px_per_m = SCREEN_H / (2 * size)
    print("pointer travel of the range of throws at 1280x720: %.0f px (pull %.2f to %.2f m at %.0f px/m)" %
          ((pull - THROW_PULL) * px_per_m, THROW_PULL, pull, px_per_m))
    print("fastest throw %.1f m/s, weakest %.1f m/s" % (factor * pull * pull, factor * THROW_PULL ** 2))
    print("| level | far side x | top there | full pull: height over the far side (best angle) | reached |")
    print("| ---: | ---: | ---: | ---: | --- |")
    for n in numbers:
        x, top = far_side(n)
        heights = [(height_at(x, middle, pull, factor, d), d) for d in range(0, 80)]
        heights = [(h, d) for h, d in heights if h is not None]
        h, d = max(heights) if heights else (None, 0)
        print("| %d | %.1f m | %.1f m | %s | %s |" % (n, x, top, "%.1f m at %d degrees" % (h, d) if h is not None else "lands short",
                                                      "yes" if h is not None and h > top else "NO"))


if __name__ == "__main__":
    main()
