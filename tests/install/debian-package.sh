#!/usr/bin/env bash
# Makes the Debian packages twice and checks that both runs give the same bytes; checks them
# with lintian (no error, no warning, no hardening tag) and hardening-check, reads their
# copyright file strictly, checks the split between the program and its data, installs them
# with apt-get over the first release's single package, afresh and over themselves, plays
# level 1 from / and removes them again, leaving the machine as it was.
# Needs root; skips (77) without it, or when the machine has a slingshot package or files of
# its own in the way.
# Usage: debian-package.sh BUILD_DIR VERSION
set -euo pipefail
build="$1"
version="$2"
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(cd "$here/../.." && pwd)"
skip() { echo "package test: skipped: $*"; exit 77; }
fail() { echo "package test: $*" >&2; exit 1; }
packages=(slingshot slingshot-data slingshot-dbg)

[ "$(id -u)" -eq 0 ] || skip "needs root to install a package"
for tool in cpack dpkg dpkg-deb dpkg-shlibdeps apt-get flock readelf hardening-check lintian; do
  command -v "$tool" >/dev/null || skip "no $tool (scripts/setup installs it)"
done
/usr/bin/python3 -c "import debian" 2>/dev/null || skip "no python3-debian (scripts/setup installs it)"
# One package test on the machine at a time: several build trees may run their suites at once.
exec 9>/var/lock/slingshot-package-test.lock
flock -w 600 9 || fail "another package test holds the lock"
# Marks packages this test installed, so that those left behind by a run that was killed
# (a time-out) are purged by the next run instead of being taken for the machine's own.
marker=/var/lib/slingshot-package-test.installed
is_installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
for p in "${packages[@]}"; do
  if is_installed "$p"; then
    [ -e "$marker" ] || skip "a $p package is installed already"
    apt-get purge -y -o DPkg::Lock::Timeout=300 "${packages[@]}" >/dev/null 2>&1 || fail "cannot purge the packages an earlier run left"
  fi
done
rm -f "$marker"
for path in /usr/games/slingshot /usr/share/slingshot /usr/share/applications/slingshot.desktop; do
  [ ! -e "$path" ] || skip "$path exists already"
done

work="$(mktemp -d)"
installed=0
cleanup() {
  if [ "$installed" -eq 1 ]; then
    apt-get purge -y -o DPkg::Lock::Timeout=300 "${packages[@]}" >"$work/purge.log" 2>&1 || dpkg --purge "${packages[@]}" || true
  fi
  local p
  for p in "${packages[@]}"; do is_installed "$p" && return; done
  rm -f "$marker"
  rm -rf "$work"
}
trap cleanup EXIT

# The test makes the packages as a packager would, naming itself (Debian's tools take the
# name from DEBFULLNAME and DEBEMAIL); at the project's own address, and never shipped.
homepage="$(sed -n 's|^SLINGSHOT_HOMEPAGE:STRING=||p' "$build/CMakeCache.txt")"
host="${homepage#*://}"
export DEBFULLNAME="slingshot package test" DEBEMAIL="package-test@${host%%/*}"
# The README's command, then once more with the release's time given as Debian's tools give
# it: the same installed build, so the second run costs an install into cpack's staging
# folder and the compression, not a build.
epoch="$(grep -o "SOURCE_DATE_EPOCH} [0-9]*" "$build/dist/CPackOptions.cmake" | grep -o "[0-9]*$")"
[ -n "$epoch" ] || fail "no release time in $build/dist/CPackOptions.cmake"
(cd "$build" && env -u SOURCE_DATE_EPOCH cpack --config CPackConfig.cmake -B "$work/pkg") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
(cd "$build" && SOURCE_DATE_EPOCH="$epoch" cpack --config CPackConfig.cmake -B "$work/again") >"$work/cpack-again.log" 2>&1 ||
  { cat "$work/cpack-again.log"; fail "the second cpack failed"; }
deb="$work/pkg/slingshot_${version}_amd64.deb"
data="$work/pkg/slingshot-data_${version}_all.deb"
dbg="$work/pkg/slingshot-dbg_${version}_amd64.deb"
for f in "$deb" "$data" "$dbg"; do
  [ -f "$f" ] || { ls "$work/pkg"; fail "no $(basename "$f")"; }
  cmp -s "$f" "$work/again/$(basename "$f")" || fail "two runs of cpack made different bytes of $(basename "$f")"
done
# Every file has the release's time, not the time of the run or of the build.
for f in "$deb" "$data" "$dbg"; do
  dpkg-deb --fsys-tarfile "$f" | tar -t -v --full-time -f - | awk '{print $4, $5}' | sort -u >"$work/times"
  [ "$(cat "$work/times")" = "$(date -u -d "@$epoch" '+%F %T')" ] || fail "$(basename "$f") has files of other times: $(head -3 "$work/times")"
done

for f in "$deb" "$data" "$dbg"; do
  [ "$(dpkg-deb -f "$f" Maintainer)" = "$DEBFULLNAME <$DEBEMAIL>" ] || fail "$(basename "$f") is not made by the packager: $(dpkg-deb -f "$f" Maintainer)"
  dpkg-deb -c "$f" | awk '{print $6}' >"$f.files"
done

# The program in one package, its content in the other, which is the same on every machine.
[ "$(dpkg-deb -f "$data" Architecture)" = all ] || fail "slingshot-data is for $(dpkg-deb -f "$data" Architecture), not all"
dpkg-deb -f "$deb" Depends | grep -q "slingshot-data (= $version)" || fail "slingshot does not depend on its data: $(dpkg-deb -f "$deb" Depends)"
dpkg-deb -f "$deb" Depends | grep -q "libsdl2-2.0-0" || fail "the dependencies were not found from the libraries: $(dpkg-deb -f "$deb" Depends)"
! grep -q "^./usr/share/slingshot/." "$deb.files" || fail "the content is in the program's package"
grep -q "^./usr/share/slingshot/scenes/game.json$" "$data.files" || fail "no scenes in slingshot-data"
mkdir "$work/game" "$work/content"
dpkg-deb -x "$deb" "$work/game"
dpkg-deb -x "$data" "$work/content"
elf="$(find "$work/content" -type f -exec file {} + | grep ": *ELF" || true)"
[ -z "$elf" ] || fail "slingshot-data holds programs: $elf"

# The program: hardened, stripped, without the compiler's .comment, its symbols in -dbg
# under its build id.
program="$work/game/usr/games/slingshot"
# Debian 12's own C start files (Scrt1.o, crti.o) carry no mark of control-flow protection,
# so no program linked there has it, whatever it is compiled with.
hardening-check --nocfprotection "$program" >"$work/hardening.log" 2>&1 || { cat "$work/hardening.log"; fail "hardening-check failed"; }
file "$program" | grep -q ", stripped" || fail "the packaged program is not stripped: $(file -b "$program")"
! readelf -S -W "$program" | grep -qE " \.comment " || fail "the packaged program has a .comment section"
build_id="$(readelf -n "$program" | sed -n 's/.*Build ID: //p')"
grep -q "^./usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug$" "$dbg.files" ||
  fail "no debug symbols for build id $build_id in $(basename "$dbg"): $(cat "$dbg.files")"

# Both packages carry one copyright file, in Debian's format, about the paths they hold;
# every library the program loads is named in THIRD-PARTY.md.
cmp -s "$work/game/usr/share/doc/slingshot/copyright" "$work/content/usr/share/doc/slingshot-data/copyright" ||
  fail "the two packages' copyright files differ"
/usr/bin/python3 "$here/check_copyright.py" "$work/game/usr/share/doc/slingshot/copyright" "$deb.files" "$data.files" "$dbg.files" ||
  fail "the copyright file does not hold"
for library in $(readelf -d "$program" | sed -n 's/.*Shared library: \[\(.*\)\.so.*/\1/p'); do
  grep -q "\`$library\`" "$source_dir/THIRD-PARTY.md" || fail "THIRD-PARTY.md does not name $library, which the program loads"
done

# Root is how CI runs; lintian's word on it is no finding about the package.
lintian -I --pedantic "$deb" "$data" "$dbg" 2>&1 | grep -v "running with root privileges" >"$work/lintian.log" || true
if grep -qE '^(E|W):' "$work/lintian.log"; then cat "$work/lintian.log"; fail "lintian found errors or warnings"; fi
if grep -q 'hardening' "$work/lintian.log"; then cat "$work/lintian.log"; fail "lintian found the program not hardened"; fi

# The first release shipped one package, the program and its content together: the same
# files as these two make, built here from them. The split packages install over it.
first="$work/first"
dpkg-deb -R "$deb" "$first"
dpkg-deb -x "$data" "$first"
rm -r "$first/usr/share/doc/slingshot-data"
sed -i "s/^Depends: slingshot-data (= $version), /Depends: fonts-dejavu-core, /" "$first/DEBIAN/control"
(cd "$first" && find usr -type f -exec md5sum {} + >DEBIAN/md5sums)
dpkg-deb -b "$first" "$work/first.deb" >/dev/null

apt_install() {
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=300 "$@" \
    >>"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "apt-get install $* failed"; }
}
installed=1
touch "$marker"
apt_install "$work/first.deb"
apt_install "$deb" "$data" "$dbg"
[ "$(dpkg-query -S /usr/share/slingshot/scenes/game.json)" = "slingshot-data: /usr/share/slingshot/scenes/game.json" ] ||
  fail "the content did not pass to slingshot-data: $(dpkg-query -S /usr/share/slingshot/scenes/game.json)"
# Installed afresh and then once more over itself.
apt-get purge -y -o DPkg::Lock::Timeout=300 "${packages[@]}" >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; fail "apt-get purge failed"; }
apt_install "$deb" "$data" "$dbg"
apt_install --reinstall "$deb" "$data" "$dbg"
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

apt-get purge -y -o DPkg::Lock::Timeout=300 "${packages[@]}" >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; fail "apt-get purge failed"; }
installed=0
for path in /usr/games/slingshot /usr/share/slingshot /usr/share/applications/slingshot.desktop /usr/share/doc/slingshot \
            /usr/share/doc/slingshot-data /usr/share/doc/slingshot-dbg /usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug \
            /usr/share/icons/hicolor/48x48/apps/slingshot.png; do
  [ ! -e "$path" ] || fail "$path is left after removing the packages"
done
echo "package test: $(basename "$deb"), $(basename "$data") and $(basename "$dbg") made twice alike, checked, installed over the first release's package, afresh and again, played level 1 from / and removed"
