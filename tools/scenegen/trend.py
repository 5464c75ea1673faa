#!/usr/bin/env python3
"""Reads the table of `slingshot --validate-levels` and prints, for each episode, the rank
correlation (Spearman's, ties ranked by their mean) of the difficulty figure with the level
number: near 1 when difficulty rises through the episode, near 0 when it does not.

    build/rel/app/slingshot --validate-levels --jobs 12 | python3 tools/scenegen/trend.py
"""
import sys

EPISODE_LEVELS = 25


def ranks(values):
    order = sorted(range(len(values)), key=lambda i: values[i])
    out = [0.0] * len(values)
    i = 0
    while i < len(order):
        j = i
        while j + 1 < len(order) and values[order[j + 1]] == values[order[i]]:
            j += 1
        for k in range(i, j + 1):
            out[order[k]] = (i + j) / 2 + 1
        i = j + 1
    return out


def spearman(xs, ys):
    rx, ry = ranks(xs), ranks(ys)
    mx, my = sum(rx) / len(rx), sum(ry) / len(ry)
    num = sum((a - mx) * (b - my) for a, b in zip(rx, ry))
    den = (sum((a - mx) ** 2 for a in rx) * sum((b - my) ** 2 for b in ry)) ** 0.5
    return num / den if den else 0.0


def main():
    difficulty = {}
    for line in sys.stdin:
        words = line.split()
        # A level's row: level, birds, needed, first wins, last wins, difficulty, result
        # ("won" or "NOT WON", whose figure is one more than the birds given).
        if words[:2] and all(w.isdigit() for w in words[:2]) and (len(words) == 7 or words[6:] == ["NOT", "WON"]):
            difficulty[int(words[0])] = float(words[5])
    if not difficulty:
        sys.exit("trend: no table rows on standard input")
    for episode in range(1, max(difficulty) // EPISODE_LEVELS + 2):
        first = (episode - 1) * EPISODE_LEVELS + 1
        levels = [n for n in range(first, first + EPISODE_LEVELS) if n in difficulty]
        if len(levels) < 3:
            continue
        print("episode %d: rank correlation of difficulty with level %.3f over %d levels" %
              (episode, spearman(levels, [difficulty[n] for n in levels]), len(levels)))


if __name__ == "__main__":
    main()
