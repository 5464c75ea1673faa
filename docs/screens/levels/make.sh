#!/bin/sh
# Re-makes docs/level-contact-sheet.png: every level of the game scene as a player first sees
# its structure (the bird brought up, the view panned to the level's far side), all 50 on one
# sheet. Run from the project folder after building build/shots (slingshot and levelsheet).
set -e
B=${SLINGSHOT:-build/shots/app/slingshot}
L=${LEVELSHEET:-build/shots/tools/artgen/levelsheet}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A tap brings the bird up; a one-finger drag to the left then pans the view as far right as
# the level's bounds let it.
cat > "$work/pan.jsonl" <<'SCRIPT'
{"frame": 30, "tap": true}
{"frame": 60, "tap": true}
{"frame": 240, "touches": [{"id": 0, "phase": "began", "x": 1200, "y": 400}]}
{"frame": 241, "touches": [{"id": 0, "phase": "moved", "x": 60, "y": 400, "dx": -1140, "dy": 0}]}
{"frame": 242, "touches": [{"id": 0, "phase": "ended", "x": 60, "y": 400}]}
SCRIPT
n=1
while [ $n -le 50 ]; do
  name=$(printf 'level-%03d' $n)
  data="$work/data-$n"
  "$B" --headless --scene content/scenes/game.json --data-dir "$data" --level $n --frames 250 \
    --input "$work/pan.jsonl" --screenshot "$work/$name.png" >/dev/null
  n=$((n + 1))
done
"$L" docs/level-contact-sheet.png "$work"/level-*.png
