#!/bin/sh
# Re-makes the pictures of score, stars and the maps' progress; run from the project folder
# after building (SLINGSHOT names the program; build/release by default).
set -e
B=${SLINGSHOT:-build/release/app/slingshot}
S=docs/screens/progress
# shot NAME FRAMES DATA [options]: one headless run from a data folder, its last frame kept.
shot() {
  name=$1; frames=$2; data=$3; shift 3
  "$B" --headless --scene content/scenes/game.json --data-dir "$data" --frames "$frames" "$@" --screenshot "$S/$name.png" >/dev/null
}

# A player who won levels 1 to 7 with 3, 2, 1, 3, 2, 2 and 1 stars: 8 is open, 9 on locked.
data=$(mktemp -d)
python3 - "$data/settings.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)")
for level, stars in enumerate([3, 2, 1, 3, 2, 2, 1], start=1):
    db.execute("INSERT OR REPLACE INTO settings VALUES (?, ?)", ("Level.%03d.StarsCount" % level, stars))
db.commit()
PY
shot map-stars 60 "$data" --input docs/screens/game/scripts/map1.jsonl
rm -rf "$data"

# Level 1 won with the second bird after a short first throw: no bonus, two stars by its
# thresholds of now (7000 and 15000; look at the picture again after the stars are re-tuned);
# taken after the advert has closed.
data=$(mktemp -d)
shot win-two-stars 1700 "$data" --level 1 --input $S/scripts/two-stars.jsonl
rm -rf "$data"

# Level 4: the wooden frame comes down on its pig, and their points rise over where they were.
data=$(mktemp -d)
shot score-over-brick 268 "$data" --level 4 --input $S/scripts/flat-win.jsonl
rm -rf "$data"
