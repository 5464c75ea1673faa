#!/usr/bin/env python3
"""Writes the tables of docs/levels.md from the level files (content/levels), the tuning
(tools/scenegen/tuning.json) and the validator's measures (tools/scenegen/measured.json,
written by measure.py):

    python3 tools/scenegen/levels_doc.py [--out FILE]

Each table sits in the page between a line `<!-- levels_doc: NAME -->` and the line
`<!-- levels_doc: end -->`; everything else on the page is left as it is. With --out the page
goes to FILE instead (the test levels_doc.DocAsCommitted compares it with the committed page).
"""
import argparse
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
DOC = os.path.join(ROOT, "docs", "levels.md")
LEVELS = os.path.join(ROOT, "content", "levels")
sys.path.insert(0, HERE)
import trend  # noqa: E402

EPISODE_LEVELS = 25
BIRD_KEYS = ("MtnDews", "Sanics", "Nukes", "Doritos")  # plain, speed-up, bomb, cluster


def load():
    with open(os.path.join(HERE, "measured.json")) as f:
        whole = json.load(f)
    # The first seed of the people's plays (the validator's own, 7001, unless it was given).
    measured = {l["level"]: dict(l, playerSeeds=whole.get("playerSeeds", 7001)) for l in whole["levels"]}
    with open(os.path.join(HERE, "tuning.json")) as f:
        order = json.load(f)["order"]
    files = {}
    for n in sorted(measured):
        with open(os.path.join(LEVELS, "%03d.json" % n)) as f:
            files[n] = json.load(f)
    return measured, order, files


def pct(x):
    return "%.1f%%" % (100 * x)


def table(header, align, rows):
    out = ["| " + " | ".join(header) + " |", "| " + " | ".join(align) + " |"]
    out += ["| " + " | ".join(str(c) for c in r) + " |" for r in rows]
    return out


def correlations(figure):
    """{episode: rank correlation of the figure with the level number}, three levels at least."""
    out = {}
    for e in range(1, max(figure) // EPISODE_LEVELS + 2):
        ns = [n for n in range((e - 1) * EPISODE_LEVELS + 1, e * EPISODE_LEVELS + 1) if n in figure]
        if len(ns) >= 3:
            out[e] = trend.spearman(ns, [figure[n] for n in ns])
    return out


def tries_of(sessions):
    """The tries a player needs, as the validator counts them, from sessions' tries (those of a
    session never won negative)."""
    return (sum(abs(t) for t in sessions) + 1.0) / (sum(1 for t in sessions if t > 0) + 1.0)


def halves_agree(played):
    """{episode: (rank correlation of the tries of the odd and of the even sessions across the
    levels, the whole sample's reliability by Spearman-Brown)}: how far the tries are a
    measure of the level rather than of which people played it. None without sessions."""
    if not all(len(m.get("sessionTries", [])) >= 2 for m in played.values()):
        return None
    out = {}
    for e in range(1, max(played) // EPISODE_LEVELS + 2):
        ns = [n for n in range((e - 1) * EPISODE_LEVELS + 1, e * EPISODE_LEVELS + 1) if n in played]
        if len(ns) < 3:
            continue
        r = trend.spearman([tries_of(played[n]["sessionTries"][0::2]) for n in ns],
                           [tries_of(played[n]["sessionTries"][1::2]) for n in ns])
        out[e] = (r, 2 * r / (1 + r) if r > -1 else r)
    return out


def easier_than_five_before(figure):
    return [n for n in sorted(figure) if n - 5 >= 1 and (n - 6) // EPISODE_LEVELS == (n - 1) // EPISODE_LEVELS
            and n - 5 in figure and figure[n] < figure[n - 5]]


def search_table(measured, order, files):
    rows = []
    for n, m in sorted(measured.items()):
        level = files[n]["components"][0]
        kids = files[n]["children"]
        pieces = sum(1 for c in kids if c.get("tag") in ("Brick", "Pig"))
        pigs = sum(1 for c in kids if c.get("tag") == "Pig")
        birds = "/".join(str(level.get(k, 0)) for k in BIRD_KEYS)
        rows.append([n, order[n - 1] if n <= len(order) else "-", pieces, pigs, birds,
                     m["needed"] if m["won"] else "-", pct(m["firstWins"]), pct(m["lastWins"]),
                     "%.2f" % m["difficulty"], level.get("TwoStarScore", "-"), level.get("ThreeStarScore", "-"),
                     "won" if m["won"] else "NOT WON"])
    lines = table(["level", "design", "pieces", "pigs", "birds (plain/speed-up/bomb/cluster)", "needed", "first wins",
                   "last wins", "difficulty", "2 stars", "3 stars", "result"],
                  ["---:"] * 4 + ["---"] + ["---:"] * 6 + ["---"], rows)
    won = sum(1 for m in measured.values() if m["won"])
    rho = correlations({n: m["difficulty"] for n, m in measured.items()})
    lines += ["", "%s. Rank correlation of the search's difficulty with level number: %s." % (
        "Every level won" if won == len(measured) else "%d of %d levels won" % (won, len(measured)),
        ", ".join("%.3f in episode %d" % (r, e) for e, r in sorted(rho.items())))]
    return lines


def stars_table(measured, files):
    rows, passing = [], 0
    for n, m in sorted(measured.items()):
        level = files[n]["components"][0]
        two, three = level.get("TwoStarScore", 0), level.get("ThreeStarScore", 0)
        wins = [tuple(w) for w in m.get("playWins", [])] + [tuple(w) for w in m["searchWins"]]
        # The commonest bird count (the fewer birds among equals), which the stars are set in.
        sizes = {}
        for _, b in wins:
            sizes[b] = sizes.get(b, 0) + 1
        group = min(sizes, key=lambda b: (-sizes[b], b)) if sizes else 0
        counted = [s for s, b in wins if b == group]
        counts = [sum(1 for s in counted if s < two), sum(1 for s in counted if two <= s < three),
                  sum(1 for s in counted if s >= three)]
        passing += m["starCheck"] == "1-3 in the commonest bird count"
        rows.append([n, len(m.get("playWins", [])), len(m["searchWins"]), two, three,
                     "%.1f%%" % (100.0 * (three / two - 1)) if two else "-", group or "-", len(counted)] + counts +
                    [m["starCheck"]])
    lines = table(["level", "people's wins", "search's wins", "2 stars", "3 stars", "apart", "commonest bird count",
                   "its wins", "at 1 star", "at 2", "at 3", "check"], ["---:"] * 11 + ["---"], rows)
    lines += ["", "%d of %d levels have their stars 10%% apart, each count of stars earned by wins that threw the "
                  "commonest number of birds." % (passing, len(measured))]
    return lines


def players_table(measured):
    played = {n: m for n, m in measured.items() if "players" in m}
    if not played:
        return ["No level was played by people in the last measure."]
    tries = {n: m["tries"] for n, m in played.items()}
    easier = set(easier_than_five_before(tries))
    rows = [[n, m["players"], m["playersWon"], "%.2f" % m["tries"], len(m["playWins"]), m["randomFirstThrows"],
             pct(m["randomFirstWins"] / m["randomFirstThrows"]) if m["randomFirstThrows"] else "-",
             pct(m["randomFirstCleared"]), "EASIER" if n in easier else "ok"] for n, m in sorted(played.items())]
    lines = table(["level", "people", "won", "tries", "winning tries", "random first throws", "won by them",
                   "pigs they killed", "than five before"], ["---:"] * 8 + ["---"], rows)
    rho_tries = correlations(tries)
    rho_first = correlations({n: -m["randomFirstCleared"] for n, m in played.items()})
    seeds = min(m["playerSeeds"] for m in played.values())
    lines += ["", "The people played on seeds %d and on, their random first throws on seeds %d and on. Rank "
                  "correlation with level number of the tries a player needs: %s; of the pigs a random first "
                  "throw leaves: %s. Levels easier (fewer tries) than the one five before them: %s." % (
                      seeds, seeds + 2000,
                      ", ".join("%.3f in episode %d" % (r, e) for e, r in sorted(rho_tries.items())),
                      ", ".join("%.3f in episode %d" % (r, e) for e, r in sorted(rho_first.items())),
                      ", ".join(str(n) for n in sorted(easier)) if easier else "none")]
    halves = halves_agree(played)
    if halves:
        lines += ["", "The measure's own noise: the tries of the odd-numbered people and of the even-numbered ones "
                      "rank the levels alike to %s; so the whole sample's tries would rank them again, on other "
                      "people, to a reliability of about %s (Spearman-Brown), which bounds any correlation of them." % (
                          ", ".join("%.3f in episode %d" % (r, e) for e, (r, _) in sorted(halves.items())),
                          ", ".join("%.3f in episode %d" % (b, e) for e, (_, b) in sorted(halves.items())))]
    return lines


def page(text):
    measured, order, files = load()
    tables = {"search": search_table(measured, order, files), "stars": stars_table(measured, files),
              "players": players_table(measured)}

    def fill(match):
        name = match.group(1)
        if name not in tables:
            sys.exit("levels_doc: no table named %r" % name)
        return "<!-- levels_doc: %s -->\n%s\n<!-- levels_doc: end -->" % (name, "\n".join(tables[name]))

    return re.sub(r"<!-- levels_doc: (\w+) -->\n.*?<!-- levels_doc: end -->", fill, text, flags=re.S)


def write(out, source=DOC):
    with open(source) as f:
        text = page(f.read())
    with open(out, "w") as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=DOC)
    write(ap.parse_args().out)


if __name__ == "__main__":
    main()
