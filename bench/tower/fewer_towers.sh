#!/bin/sh
# Writes the tower-collapse scene with the first N towers of tower_collapse_400.txt to stdout:
# the floor and the right wall end 39 m past the last tower, as in the 40- and 400-tower
# files (N=40 gives tower_collapse_40.txt, less its comment line).
#   bench/tower/fewer_towers.sh 100 > bench/tower/tower_collapse_100.txt
set -eu
n=$1
here=$(dirname "$0")
echo "# tower_collapse layout=wall: $n towers x 10 storeys x 3 boxes, $((2 * n)) targets, 1 projectile"
awk -v N="$n" 'BEGIN { r = 6 * N + 39 }
  /^#/ { next }
  /^world/ || /^projectile/ { print; next }
  /^ground/ {
    if (!floor) { printf "ground %.4f -0.5 %.4f 0.5 0.6\n", (r - 40) / 2, (r + 40) / 2; floor = 1 }
    else if ($2 < 0) print
    else printf "ground %.4f 10 0.5 10 0.6\n", r + 0.5
    next
  }
  { if ($2 < 6 * N + 3) print }' "$here/tower_collapse_400.txt"
