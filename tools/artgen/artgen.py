#!/usr/bin/env python3
"""Draws the game's placeholder art and sounds in code and writes them under content/.

Every picture is a handful of shapes with soft edges; every sound is a few oscillators
and a noise burst. Nothing is loaded from anywhere, and the same run writes the same
bytes, so the files can be regenerated and diffed:

    tools/artgen/artgen.py [CONTENT_DIR]
"""
import math
import os
import random
import struct
import sys
import wave
import zlib


# ---------------------------------------------------------------------------------------
# Pictures

class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def blend(self, x, y, rgb, a):
        if a <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        p = self.px[y * self.w + x]
        out_a = a + p[3] * (1 - a)
        for i in range(3):
            p[i] = (rgb[i] * a + p[i] * p[3] * (1 - a)) / out_a if out_a > 0 else 0
        p[3] = out_a

    def shape(self, dist, rgb, alpha=1.0, box=None):
        """Fills where the signed distance (in pixels) is negative, with a one-pixel soft edge."""
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        for y in range(max(0, int(y0)), min(self.h, int(y1) + 1)):
            for x in range(max(0, int(x0)), min(self.w, int(x1) + 1)):
                d = dist(x + 0.5, y + 0.5)
                cover = min(1.0, max(0.0, 0.5 - d))
                if cover > 0:
                    self.blend(x, y, rgb(x, y) if callable(rgb) else rgb, cover * alpha)

    def circle(self, cx, cy, r, rgb, alpha=1.0):
        self.shape(lambda x, y: math.hypot(x - cx, y - cy) - r, rgb, alpha, (cx - r - 2, cy - r - 2, cx + r + 2, cy + r + 2))

    def ellipse(self, cx, cy, rx, ry, rgb, alpha=1.0):
        def d(x, y):
            k = math.hypot((x - cx) / rx, (y - cy) / ry)
            return (k - 1) * min(rx, ry)
        self.shape(d, rgb, alpha, (cx - rx - 2, cy - ry - 2, cx + rx + 2, cy + ry + 2))

    def rect(self, x0, y0, x1, y1, rgb, alpha=1.0, radius=0.0):
        cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius
        def d(x, y):
            qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
            return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius
        self.shape(d, rgb, alpha, (x0 - 2, y0 - 2, x1 + 2, y1 + 2))

    def polygon(self, pts, rgb, alpha=1.0):
        def d(x, y):
            inside, best = False, 1e9
            n = len(pts)
            for i in range(n):
                (ax, ay), (bx, by) = pts[i], pts[(i + 1) % n]
                if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                    inside = not inside
                vx, vy, wx, wy = bx - ax, by - ay, x - ax, y - ay
                t = max(0, min(1, (wx * vx + wy * vy) / (vx * vx + vy * vy or 1)))
                best = min(best, math.hypot(wx - vx * t, wy - vy * t))
            return -best if inside else best
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        self.shape(d, rgb, alpha, (min(xs) - 2, min(ys) - 2, max(xs) + 2, max(ys) + 2))

    def line(self, ax, ay, bx, by, width, rgb, alpha=1.0):
        def d(x, y):
            vx, vy, wx, wy = bx - ax, by - ay, x - ax, y - ay
            t = max(0, min(1, (wx * vx + wy * vy) / (vx * vx + vy * vy or 1)))
            return math.hypot(wx - vx * t, wy - vy * t) - width / 2
        self.shape(d, rgb, alpha, (min(ax, bx) - width, min(ay, by) - width, max(ax, bx) + width, max(ay, by) + width))

    def png(self, path):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                raw += bytes(int(max(0, min(1, v)) * 255 + 0.5) for v in (r, g, b, a))
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        data += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def rgb(hexcode):
    return tuple(int(hexcode[i:i + 2], 16) / 255 for i in (1, 3, 5))


def shade(c, k):
    return tuple(max(0, min(1, v * k)) for v in c)


def eyes(c, cx, cy, spread, r, look=(2, 0), angry=True):
    for side in (-1, 1):
        ex = cx + side * spread
        c.circle(ex, cy, r, (1, 1, 1))
        c.circle(ex + look[0], cy + look[1], r * 0.45, (0.05, 0.05, 0.05))
        if angry:
            c.line(ex - r * 1.1, cy - r * 1.5 - side * r * 0.5, ex + r * 1.1, cy - r * 1.5 + side * r * 0.5,
                   r * 0.55, (0.1, 0.05, 0.05))


def bird(path, body, belly, beak=(1, 0.75, 0.1), crest=None, triangle=False, stripes=None):
    c = Canvas(128, 128)
    if triangle:
        pts = [(64, 8), (122, 118), (6, 118)]
        c.polygon(pts, shade(body, 0.7))
        c.polygon([(64, 16), (114, 112), (14, 112)], body)
        for k in range(14):
            rnd = random.Random(k)
            c.circle(30 + rnd.random() * 68, 60 + rnd.random() * 48, 3, shade(body, 0.75))
    else:
        c.circle(64, 66, 56, shade(body, 0.7))
        c.circle(64, 64, 52, body)
        c.ellipse(64, 92, 30, 18, belly)
    if crest:
        for i, dx in enumerate((-14, 0, 14)):
            c.polygon([(58 + dx, 20), (70 + dx, 18), (64 + dx * 1.6, -2 + i * 4)], crest)
    if stripes:
        for y in (40, 56):
            c.rect(20, y, 108, y + 6, stripes, 0.9)
    eyes(c, 64, 58 if not triangle else 74, 16, 11)
    c.polygon([(60, 74 if not triangle else 88), (94, 82 if not triangle else 96), (60, 90 if not triangle else 104)], beak)
    c.png(path)


def pig(path, damaged=False):
    c = Canvas(128, 128)
    green, dark = rgb("#7ac943"), rgb("#4c8a22")
    c.circle(64, 66, 58, dark)
    c.circle(64, 64, 54, green)
    c.circle(30, 18, 12, dark)
    c.circle(98, 18, 12, dark)
    c.ellipse(64, 74, 22, 16, rgb("#9fe06a"))
    c.circle(56, 74, 5, dark)
    c.circle(72, 74, 5, dark)
    eyes(c, 64, 46, 24, 10, look=(-2, 1), angry=False)
    if damaged:
        c.circle(36, 92, 12, rgb("#5a9a30"))
        for (ax, ay, bx, by) in ((80, 20, 92, 44), (92, 44, 84, 58), (20, 60, 34, 70), (34, 70, 30, 84)):
            c.line(ax, ay, bx, by, 3, (0.15, 0.25, 0.1))
        c.rect(46, 38, 66, 44, (0.1, 0.1, 0.1))  # a black eye
    c.png(path)


def wood(path, w, h, cracked=False, crate=False):
    c = Canvas(w, h)
    base, dark = rgb("#c8873e"), rgb("#8a5522")
    c.rect(0, 0, w, h, dark, radius=4)
    c.rect(4, 4, w - 4, h - 4, base, radius=3)
    rnd = random.Random(w * 7 + h)
    for i in range(6):
        y = rnd.uniform(10, h - 10)
        c.line(8, y, w - 8, y + rnd.uniform(-3, 3), 2, shade(base, 0.8))
    if crate:
        c.rect(4, 4, w - 4, h - 4, rgb("#d64a2a"), 0.85, radius=3)
        c.line(10, 10, w - 10, h - 10, 10, dark)
        c.line(w - 10, 10, 10, h - 10, 10, dark)
        c.circle(w / 2, h / 2, w * 0.18, (1, 0.85, 0.2))
    if cracked:
        pts = [(w * 0.2, 0), (w * 0.45, h * 0.3), (w * 0.3, h * 0.55), (w * 0.6, h * 0.8), (w * 0.5, h)]
        for a, b in zip(pts, pts[1:]):
            c.line(a[0], a[1], b[0], b[1], 4, (0.2, 0.1, 0.05))
    c.png(path)


def slingshot(path):
    c = Canvas(96, 256)
    brown, dark = rgb("#7a4a1e"), rgb("#4e2d10")
    for col, wdt in ((dark, 22), (brown, 16)):
        c.line(48, 250, 48, 120, wdt, col)
        c.line(48, 124, 16, 20, wdt, col)
        c.line(48, 124, 80, 20, wdt, col)
    c.rect(36, 150, 60, 166, rgb("#3a2410"), radius=3)
    c.png(path)


def ground(path):
    c = Canvas(512, 256)
    c.rect(0, 0, 512, 256, lambda x, y: shade(rgb("#8a5a2b"), 1 - y / 600))
    c.rect(0, 0, 512, 16, rgb("#5cb83a"))
    for x in range(0, 512, 12):
        c.polygon([(x, 16), (x + 6, 4 + (x * 7) % 8), (x + 12, 16)], rgb("#4ea030"))
    rnd = random.Random(3)
    for _ in range(90):
        c.circle(rnd.uniform(0, 512), rnd.uniform(24, 250), rnd.uniform(2, 5), rgb("#6e4520"))
    c.png(path)


def background(path):
    w, h = 1024, 256
    c = Canvas(w, h)
    top, bottom = rgb("#6fb6f0"), rgb("#d8f0ff")
    c.rect(0, 0, w, h, lambda x, y: tuple(top[i] + (bottom[i] - top[i]) * y / h for i in range(3)))
    for (cx, cy, r) in ((120, 60, 26), (150, 54, 32), (185, 62, 24), (620, 40, 22), (650, 34, 30), (684, 42, 20)):
        c.circle(cx, cy, r, (1, 1, 1), 0.9)
    far, near = rgb("#9ccf8a"), rgb("#6fb35a")
    c.shape(lambda x, y: (h - 70 - 40 * math.sin(x / 90.0) - 20 * math.sin(x / 37.0)) - y, far)
    c.shape(lambda x, y: (h - 30 - 26 * math.sin(x / 60.0 + 1) - 10 * math.sin(x / 23.0)) - y, near)
    c.png(path)


def hitmark(path):
    c = Canvas(96, 96)
    for (ax, ay, bx, by) in ((12, 12, 38, 38), (84, 12, 58, 38), (12, 84, 38, 58), (84, 84, 58, 58)):
        c.line(ax, ay, bx, by, 10, (0.2, 0.2, 0.2))
        c.line(ax, ay, bx, by, 6, (1, 1, 1))
    c.png(path)


def smoke(path):
    c = Canvas(128, 128)
    for (cx, cy, r, a) in ((64, 70, 40, 0.8), (40, 60, 26, 0.7), (88, 58, 28, 0.7), (62, 40, 26, 0.7)):
        c.circle(cx, cy, r, (0.85, 0.85, 0.85), a)
    c.png(path)


def burst(path, inner, outer, rays=12, size=192):
    c = Canvas(size, size)
    m = size / 2
    pts = []
    for i in range(rays * 2):
        r = m * (0.95 if i % 2 == 0 else 0.55)
        a = math.pi * i / rays
        pts.append((m + r * math.cos(a), m + r * math.sin(a)))
    c.polygon(pts, outer)
    c.circle(m, m, m * 0.45, inner)
    c.png(path)


def shades(path):
    """A full-screen effect: pixel sunglasses coming down."""
    c = Canvas(320, 120)
    px = 10
    rows = ["XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX",
            "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX",
            "...XXXXXXXXXX....XXXXXXXXXX.....",
            "...XXWWXXXXXX....XXWWXXXXXX.....",
            "...XWWXXXXXXX....XWWXXXXXXX.....",
            "....XXXXXXXX......XXXXXXXX......",
            ".....XXXXXX........XXXXXX.......",
            "................................"]
    for j, row in enumerate(rows):
        for i, ch in enumerate(row):
            if ch != ".":
                c.rect(i * px, 20 + j * px, (i + 1) * px, 20 + (j + 1) * px, (1, 1, 1) if ch == "W" else (0.02, 0.02, 0.02))
    c.png(path)


def button(path):
    c = Canvas(128, 64)
    c.rect(0, 2, 128, 64, (0, 0, 0), 0.35, radius=16)
    c.rect(0, 0, 128, 60, (1, 1, 1), radius=16)
    c.rect(6, 30, 122, 56, (0.85, 0.85, 0.85), radius=12)
    c.png(path)


# ---------------------------------------------------------------------------------------
# Sounds: 22050 Hz mono 16-bit

RATE = 22050


def write_wav(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32000)) for s in samples))


def tone(freq, seconds, shape="sine", volume=0.5, attack=0.005, release=0.05, slide=0.0):
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = freq + slide * t
        phase += f / RATE
        x = phase % 1.0
        v = {"sine": math.sin(2 * math.pi * x), "square": 1.0 if x < 0.5 else -1.0,
             "saw": 2 * x - 1, "tri": 4 * abs(x - 0.5) - 1}[shape]
        env = min(1.0, t / attack if attack > 0 else 1.0, (seconds - t) / release if release > 0 else 1.0)
        out.append(v * volume * max(0.0, env))
    return out


def noise(seconds, volume, seed, low=0.2):
    rnd, last, out = random.Random(seed), 0.0, []
    n = int(seconds * RATE)
    for i in range(n):
        last = last + low * (rnd.uniform(-1, 1) - last)
        out.append(last * volume * (1 - i / n))
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def song(notes, beat, shape, seed):
    """Notes in semitones from A3 (None rests), a bass an octave down, a hat on each beat."""
    out = []
    for k, note in enumerate(notes):
        lead = tone(220 * 2 ** (note / 12), beat, shape, 0.22, release=beat * 0.5) if note is not None else [0.0] * int(beat * RATE)
        bass_note = notes[k - k % 4] if notes[k - k % 4] is not None else 0
        bass = tone(110 * 2 ** (bass_note / 12), beat, "tri", 0.25, release=beat * 0.3)
        hat = noise(0.04, 0.15, seed + k, low=0.9)
        out += mix(lead, bass, hat)
    return out


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    s = lambda name: os.path.join(root, "sprites", name)
    a = lambda name: os.path.join(root, "sounds", name)
    m = lambda name: os.path.join(root, "music", name)
    bird(s("bird-mtndew.png"), rgb("#3fbf3f"), rgb("#c8f0a0"))
    bird(s("bird-sanic.png"), rgb("#2f6fe0"), rgb("#f0d8a8"), crest=rgb("#2456b0"))
    bird(s("bird-nuke.png"), rgb("#303030"), rgb("#f0d020"), stripes=rgb("#f0d020"))
    bird(s("bird-doritos.png"), rgb("#f08a1c"), rgb("#f0b060"), triangle=True)
    bird(s("bird-cluster.png"), rgb("#e05a2a"), rgb("#f0c090"))
    pig(s("pig.png"))
    pig(s("pig-damaged.png"), damaged=True)
    wood(s("brick.png"), 64, 128)
    wood(s("brick-cracked.png"), 64, 128, cracked=True)
    wood(s("plank.png"), 256, 32)
    wood(s("plank-cracked.png"), 256, 32, cracked=True)
    wood(s("crate.png"), 128, 128, crate=True)
    wood(s("crate-cracked.png"), 128, 128, crate=True, cracked=True)
    slingshot(s("slingshot.png"))
    ground(s("ground.png"))
    background(s("background.png"))
    hitmark(s("hitmark.png"))
    smoke(s("smoke.png"))
    burst(s("explosion.png"), rgb("#fff080"), rgb("#f06020"))
    burst(s("fx-wow.png"), rgb("#ff40c0"), rgb("#ffe040"), rays=16, size=256)
    shades(s("fx-shades.png"))
    button(s("button.png"))

    # Names and lengths as the test scene gives them.
    write_wav(a("hitmarker.wav"), mix(tone(1800, 0.06, "square", 0.35, release=0.04), noise(0.2, 0.4, 1, low=0.8)))
    write_wav(a("shot.wav"), mix(noise(0.4, 0.6, 2, low=0.08), tone(300, 0.4, "sine", 0.2, slide=900)))
    write_wav(a("hit_1.wav"), mix(tone(466, 0.3, "saw", 0.25, release=0.1), tone(587, 0.3, "saw", 0.2, release=0.1),
                                   tone(698, 0.3, "saw", 0.2, release=0.1)))
    write_wav(a("hit_2.wav"), tone(880, 0.3, "square", 0.3, release=0.1, slide=-900))
    write_wav(a("explosion.wav"), noise(0.9, 0.9, 4, low=0.05))
    tune = lambda notes, shape, seed: song(notes * 4, 12.0 / (len(notes) * 4), shape, seed)  # 12 s each
    write_wav(m("map.wav"), tune([0, 4, 7, 12, 7, 4, 0, None, 5, 9, 12, 17, 12, 9, 5, None], "tri", 10))
    write_wav(m("ep1_a.wav"), tune([0, 3, 7, 10, 12, 10, 7, 3, -2, 2, 5, 9, 10, 9, 5, 2], "square", 20))
    write_wav(m("ep1_b.wav"), tune([7, 7, 10, 12, 7, 7, 5, 3, 0, 0, 3, 5, 7, 5, 3, 2], "saw", 30))

if __name__ == "__main__":
    main()
