#!/usr/bin/env bash
# Makes the Debian package, checks it with lintian (no error, no warning), installs it with
# apt-get, plays level 1 from / and removes it again, leaving the machine as it was. Needs
# root; skips (77) without it, or when the machine has a slingshot package or files of its
# own in the way.
# Usage: debian-package.sh BUILD_DIR VERSION
set -euo pipefail
build="$1"
version="$2"
skip() { echo "package test: skipped: $*"; exit 77; }
fail() { echo "package test: $*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "needs root to install a package"
for tool in cpack dpkg dpkg-shlibdeps apt-get flock; do command -v "$tool" >/dev/null || skip "no $tool"; done
# One package test on the machine at a time: several build trees may run their suites at once.
exec 9>/var/lock/slingshot-package-test.lock
flock -w 600 9 || fail "another package test holds the lock"
# Marks a package this test installed, so that one left behind by a run that was killed
# (a time-out) is purged by the next run instead of being taken for the machine's own.
marker=/var/lib/slingshot-package-test.installed
if dpkg-query -W -f='${Status}' slingshot 2>/dev/null | grep -q "install ok installed"; then
  [ -e "$marker" ] || skip "a slingshot package is installed already"
  apt-get purge -y -o DPkg::Lock::Timeout=300 slingshot >/dev/null 2>&1 || fail "cannot purge the package an earlier run left"
fi
rm -f "$marker"
for path in /usr/games/slingshot /usr/share/slingshot /usr/share/applications/slingshot.desktop; do
  [ ! -e "$path" ] || skip "$path exists already"
done

work="$(mktemp -d)"
installed=0
cleanup() {
  if [ "$installed" -eq 1 ]; then
    apt-get purge -y -o DPkg::Lock::Timeout=300 slingshot >"$work/purge.log" 2>&1 || dpkg --purge slingshot || true
  fi
  dpkg-query -W -f='${Status}' slingshot 2>/dev/null | grep -q "install ok installed" || rm -f "$marker"
  rm -rf "$work"
}
trap cleanup EXIT

(cd "$build" && cpack --config CPackConfig.cmake -B "$work/pkg") >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }
deb="$work/pkg/slingshot_${version}_amd64.deb"
[ -f "$deb" ] || { ls "$work/pkg"; fail "no $deb"; }
dpkg-deb -f "$deb" Depends | grep -q "libsdl2-2.0-0" || fail "the dependencies were not found from the libraries: $(dpkg-deb -f "$deb" Depends)"
if command -v lintian >/dev/null; then
  # Root is how CI runs; lintian's word on it is no finding about the package.
  lintian "$deb" 2>&1 | grep -v "running with root privileges" >"$work/lintian.log" || true
  if grep -qE '^(E|W):' "$work/lintian.log"; then cat "$work/lintian.log"; fail "lintian found errors or warnings"; fi
fi

installed=1
touch "$marker"
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=300 "$deb" \
  >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "apt-get install failed"; }
[ -x /usr/games/slingshot ] || fail "no /usr/games/slingshot"
printf '%s\n' '{"frame":30,"tap":true}' '{"frame":180,"pull":[-3.4,-1.4]}' '{"frame":190,"release":true}' >"$work/throw.jsonl"
(cd / && env -u SLINGSHOT_CONTENT /usr/games/slingshot --headless --level 1 --frames 600 --data-dir "$work/data" \
  --input "$work/throw.jsonl" --trace "$work/trace.jsonl" --screenshot "$work/last.png") >"$work/out" 2>"$work/err" ||
  { cat "$work/err"; fail "the packaged game failed"; }
# The screenshot draws the texts: the font the package links to is there.
[ -s "$work/last.png" ] || fail "no screenshot"
grep -q '"clip":"sounds/shot.wav"' "$work/trace.jsonl" || fail "no bird was thrown in level 1"
grep -q " 0 error lines" "$work/out" || { cat "$work/err"; fail "the packaged game wrote error lines"; }
grep -q "of /usr/share/slingshot/scenes/game.json " "$work/out" || fail "it did not play the packaged game: $(cat "$work/out")"

apt-get purge -y -o DPkg::Lock::Timeout=300 slingshot >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; fail "apt-get purge failed"; }
installed=0
for path in /usr/games/slingshot /usr/share/slingshot /usr/share/applications/slingshot.desktop /usr/share/doc/slingshot; do
  [ ! -e "$path" ] || fail "$path is left after removing the package"
done
echo "package test: $(basename "$deb") installed, played level 1 from / and was removed"
