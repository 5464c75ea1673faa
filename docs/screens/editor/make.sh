#!/bin/sh
# Re-makes the level editor's pictures; run from the project folder after building
# (SLINGSHOT names the program; build/release by default).
set -e
B=${SLINGSHOT:-build/release/app/slingshot}
S=docs/screens/editor
shot() { # shot NAME FRAMES [options]
  name=$1; frames=$2; shift 2
  data=$(mktemp -d)
  "$B" --headless --scene content/scenes/game.json --data-dir "$data" --frames "$frames" "$@" --screenshot "$S/$name.png" >/dev/null
  rm -rf "$data"
}
shot start 5
# A small level being built: a stone block turned on a wooden frame, a glass post on its way in.
shot editor 69 --input $S/scripts/build.jsonl
# A proof under way, and the same level's proof ended: won, its figures, the star. The last
# run waits for the proof (seconds), then quits.
shot proving 400 --input $S/scripts/proving.jsonl
shot proved 200000 --input $S/scripts/prove.jsonl
# Level 12 of the game opened as a new level of the player's.
shot level12 5 --edit 12
