#!/bin/sh
# Re-makes every picture in this folder; run from the project folder after building build/shots.
set -e
B=${SLINGSHOT:-build/shots/app/slingshot}
S=docs/screens/game
shot() { # shot NAME FRAMES [--level N] [--input SCRIPT]; $MINE: level files for the data folder's levels/
  name=$1; frames=$2; shift 2
  data=$(mktemp -d)
  if [ -n "$MINE" ]; then mkdir -p "$data/levels"; cp $MINE "$data/levels/"; fi
  "$B" --headless --scene content/scenes/game.json --data-dir "$data" --frames "$frames" "$@" --screenshot "$S/$name.png" >/dev/null
  rm -rf "$data"
}
shot map-episode1      60 --input $S/scripts/map1.jsonl
shot map-episode2      60 --input $S/scripts/map2.jsonl
shot episode1-play    268 --level 1  --input $S/scripts/level1-win.jsonl
shot win             1000 --level 1  --input $S/scripts/level1-win.jsonl
shot lose            1420 --level 1  --input $S/scripts/level1-lose.jsonl
shot speedup          205 --level 6  --input $S/scripts/level6-speedup.jsonl
shot bomb-blast       460 --level 17 --input $S/scripts/level17-bomb.jsonl
shot explosion        444 --level 17 --input $S/scripts/level17-bomb.jsonl
shot effect           380 --level 1  --input $S/scripts/level1-win.jsonl
shot caption          418 --level 17 --input $S/scripts/level17-bomb.jsonl
shot cluster-split    234 --level 16 --input $S/scripts/level16-cluster.jsonl
shot episode2-play    260 --level 26 --input $S/scripts/level26-play.jsonl
shot start              5
shot my-levels-empty   60 --input $S/scripts/my-levels.jsonl
MINE="$S/levels/tower.json $S/levels/bunker.json" shot my-levels 60 --input $S/scripts/my-levels.jsonl
MINE="$S/levels/tower.json $S/levels/bunker.json" shot my-level-play 300 --input $S/scripts/my-level-play.jsonl
shot pause             60 --level 1  --input $S/scripts/pause.jsonl
shot advert          1600 --level 1  --input $S/scripts/level1-lose.jsonl
shot aim-preview      204 --level 1  --input $S/scripts/level1-aim.jsonl
