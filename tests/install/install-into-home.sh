#!/usr/bin/env bash
# Installs the build with --prefix ~/.local into a scratch home, where the content lands in
# the default data folder (~/.local/share/slingshot), and plays it from there: the player's
# data goes beside the content, never into it, and MY LEVELS shows none of the game's levels.
# Usage: install-into-home.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
home="$work/home"
fail() { echo "home install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$home/.local" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install failed"; }
program="$home/.local/bin/slingshot"
content="$home/.local/share/slingshot"
aside="$home/.local/share/slingshot-player"
[ -f "$content/scenes/game.json" ] && [ -f "$content/levels/001.json" ] || fail "the content is not in $content"
touch "$work/installed"
sleep 1  # so that anything written into the content later is newer than the mark

# The player opens MY LEVELS; the layout lists what its map shows.
printf '%s\n' '{"frame":30,"click":"Canvas/StartView/MyLevels"}' >"$work/mine.jsonl"
play() {
  (cd / && env -i HOME="$home" PATH="$PATH" XDG_DATA_DIRS="$work/none" "$program" --headless --frames 60 "$@")
}
play --input "$work/mine.jsonl" --layout "$work/layout.jsonl" >"$work/out" 2>"$work/err" ||
  { cat "$work/err"; fail "the first run failed"; }
grep -q " 0 error lines" "$work/out" || { cat "$work/err"; fail "the first run wrote error lines"; }
grep -q '"path":"Canvas/Map3"' "$work/layout.jsonl" || fail "the MY LEVELS map was not shown"
if grep -qE '"path":"Canvas/Map3/1[0-9]{3}"' "$work/layout.jsonl"; then
  fail "MY LEVELS shows the game's levels: $(grep -oE 'Canvas/Map3/1[0-9]{3}' "$work/layout.jsonl" | head -3 | tr '\n' ' ')"
fi
[ "$(grep -c "\[$content\] holds the game's content .* kept in $aside" "$work/err")" -eq 1 ] ||
  { cat "$work/err"; fail "not one line saying where the player's data goes"; }
[ -f "$aside/settings.db" ] || fail "the progress is not in $aside"

# A second start: the same place, without a word.
play >"$work/out" 2>"$work/err" || { cat "$work/err"; fail "the second run failed"; }
! grep -q "holds the game's content" "$work/err" || { cat "$work/err"; fail "the second run said it again"; }

# Naming the content as the data folder is refused with one line.
status=0
play --data-dir "$content" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] && [ "$(grep -c '\[ERROR\]' "$work/err")" -eq 1 ] && grep -q "\[$content\] holds the game's content" "$work/err" ||
  { cat "$work/err"; fail "--data-dir on the content exited with $status"; }

# Nothing was written among the installed files.
changed=$(find "$content" -newer "$work/installed")
[ -z "$changed" ] || fail "written into the content: $changed"
echo "home install test: content in $content, the player's data in $aside"
