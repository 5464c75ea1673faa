#!/usr/bin/env bash
# Installs the build into a scratch prefix as the README says (stripped), checks the files a
# desktop reads, plays level 1 of the installed game from / with nothing of the build tree in
# reach, and removes it again with the install manifest.
# Usage: install-and-play.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" --strip >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install failed"; }
program="$prefix/bin/slingshot"
[ -x "$program" ] || fail "no program at $program"
file "$program" | grep -q ", stripped" || fail "--strip left the symbols in: $(file -b "$program")"
! readelf -S -W "$program" | grep -qE " \.comment " || fail "the installed program has a .comment section"
for f in share/slingshot/scenes/game.json share/slingshot/icons/slingshot.png share/applications/slingshot.desktop \
         share/metainfo/org.slingshot.game.metainfo.xml share/man/man6/slingshot.6.gz share/doc/slingshot/copyright; do
  [ -f "$prefix/$f" ] || fail "$f is not installed"
done
for size in 16 22 24 32 48 64 128 256 512; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/slingshot.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "$icon: $(file -b "$icon")"
done
desktop-file-validate "$prefix/share/applications/slingshot.desktop" || fail "the desktop entry does not validate"
appstreamcli validate --pedantic --no-net "$prefix/share/metainfo/org.slingshot.game.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "the AppStream metadata does not validate"; }
# Its content rating is the captions' the program holds: strong swearing is rated intense.
metainfo="$prefix/share/metainfo/org.slingshot.game.metainfo.xml"
if grep -aqE "FUCK|SHIT" "$program"; then
  grep -q '<content_attribute id="language-profanity">intense</content_attribute>' "$metainfo" ||
    fail "the captions swear but the metainfo does not rate language-profanity intense"
fi
# Its screenshots are the project's own, at its address.
homepage="$(sed -n 's|.*<url type="homepage">\(.*\)</url>.*|\1|p' "$metainfo")"
grep -o '<image[^>]*>[^<]*' "$metainfo" | sed 's/.*>//' >"$work/screenshots"
[ -s "$work/screenshots" ] || fail "the metainfo shows no screenshot"
while read -r url; do
  [ "${url#"$homepage"/docs/screens/}" != "$url" ] || fail "screenshot $url is not the project's docs/screens/"
done <"$work/screenshots"

# The manual page shows every option --help lists.
MANWIDTH=200 man -l "$prefix/share/man/man6/slingshot.6.gz" 2>/dev/null | col -b >"$work/man.txt"
"$program" --help | grep -oE '^ +(-[A-Za-z], )?--[a-z-]+' | grep -oE -- '--[a-z-]+' >"$work/options"
[ -s "$work/options" ] || fail "--help lists no options"
while read -r option; do
  grep -qE -- "(^|[ ,])$option( |,|$)" "$work/man.txt" || fail "the manual page does not show $option"
done <"$work/options"
# Its header names the section plainly, centred; what its SEE ALSO names is installed.
zcat "$prefix/share/man/man6/slingshot.6.gz" | grep -qE '^\.TH SLINGSHOT "6" "[A-Za-z]+ [0-9]{4}" "slingshot [0-9.]+" "Games"$' ||
  fail "the manual page's header is $(zcat "$prefix/share/man/man6/slingshot.6.gz" | grep '^\.TH')"
see=$(sed -n '/^SEE ALSO/,$p' "$work/man.txt" | grep -oE 'share/doc/slingshot/[a-z.-]+' | head -1)
[ -n "$see" ] && [ -f "$prefix/$see" ] || fail "the manual page's SEE ALSO names '$see', which is not installed"

# From / with no content in the current folder and no help from the environment, the game
# is found beside the program; a tap brings the first bird up and it is thrown.
printf '%s\n' '{"frame":30,"tap":true}' '{"frame":180,"pull":[-3.4,-1.4]}' '{"frame":190,"release":true}' >"$work/throw.jsonl"
cd /
env -u SLINGSHOT_CONTENT XDG_DATA_DIRS="$work/none" "$program" --headless --level 1 --frames 600 --input "$work/throw.jsonl" \
  --data-dir "$work/data" --trace "$work/trace.jsonl" >"$work/out" 2>"$work/err" || { cat "$work/err"; fail "the installed game failed"; }
grep -q "of $prefix/share/slingshot/scenes/game.json " "$work/out" || { cat "$work/out"; fail "it did not play the installed game"; }
grep -q " 0 error lines" "$work/out" || { cat "$work/err"; fail "the installed game wrote error lines"; }
grep -q '"path":"Canvas/GameView","active":true' "$work/trace.jsonl" || fail "level 1 did not open"
grep -q '"state":"Playing"' "$work/trace.jsonl" || fail "level 1 did not get to play"
grep -q '"clip":"sounds/shot.wav"' "$work/trace.jsonl" || fail "no bird was thrown"

# With its content gone, one error line says where it looked, and the status is 1.
mv "$prefix/share/slingshot" "$work/moved"
status=0
env -u SLINGSHOT_CONTENT XDG_DATA_DIRS="$work/none" "$program" --headless --frames 1 --data-dir "$work/data" \
  >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || fail "without content it exited with $status"
[ "$(grep -c '\[ERROR\]' "$work/err")" -eq 1 ] || { cat "$work/err"; fail "not one error line without content"; }
grep -q "no content folder .* in $prefix/bin/content, .*$prefix/share/slingshot" "$work/err" ||
  { cat "$work/err"; fail "the error does not say where it looked"; }
# A --content that is not a folder is that error, not some other content.
status=0
"$program" --headless --frames 1 --data-dir "$work/data" --content "$work/none" >/dev/null 2>"$work/err" || status=$?
[ "$status" -eq 1 ] && grep -q "\[$work/none\] given with --content is not a folder" "$work/err" ||
  { cat "$work/err"; fail "a --content that is not there exited with $status"; }
# ... and --content or SLINGSHOT_CONTENT bring it back.
"$program" --headless --frames 1 --data-dir "$work/data" --content "$work/moved" >/dev/null 2>"$work/err" ||
  { cat "$work/err"; fail "--content DIR was not used"; }
SLINGSHOT_CONTENT="$work/moved" "$program" --headless --frames 1 --data-dir "$work/data" >/dev/null 2>"$work/err" ||
  { cat "$work/err"; fail "SLINGSHOT_CONTENT was not used"; }

# The manifest lists what was installed (without DESTDIR), so that the README's command
# removes all of it, leaving only folders.
# unlisted ROOT PREFIX: what the last install put in ROOT but did not list.
unlisted() {
  (cd "$1" && find . ! -type d | sed "s|^\.|$2|" | sort) >"$work/installed"
  sort "$build/install_manifest.txt" | comm -23 "$work/installed" - | head -5
}
mv "$work/moved" "$prefix/share/slingshot"
left="$(unlisted "$prefix" "$prefix")"
[ -z "$left" ] || fail "installed but not in install_manifest.txt: $left"
xargs -d '\n' rm -f <"$build/install_manifest.txt"
left="$(find "$prefix" ! -type d)"
[ -z "$left" ] || fail "left after removing what install_manifest.txt lists: $left"
# Staged under /usr as a packager does, where the font becomes a link to the system's.
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >"$work/install.log" || { cat "$work/install.log"; fail "the staged install failed"; }
left="$(unlisted "$work/stage" "")"
[ -z "$left" ] || fail "staged under /usr but not in install_manifest.txt: $left"
echo "install test: installed, validated, played from / and removed again in $prefix"
