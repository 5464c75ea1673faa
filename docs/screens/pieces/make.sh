#!/bin/sh
# The pieces beside the box bricks, in play: a level of them written by the level generator,
# opened headless and pictured once it has settled. Run from the repository root after a
# build (BUILD, build/ci by default).
set -e
BUILD=${BUILD:-build/ci}
python3 tools/scenegen/levels.py --showcase docs/screens/pieces/showcase.json
DATA=$(mktemp -d)
"$BUILD/app/slingshot" --headless --data-dir "$DATA" --level-file docs/screens/pieces/showcase.json \
  --frames "${FRAMES:-240}" --screenshot docs/screens/pieces.png
rm -rf "$DATA"
