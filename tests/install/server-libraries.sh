#!/usr/bin/env bash
# Every shared library slingshot-server loads (readelf's NEEDED) is named in THIRD-PARTY.md,
# as the package test checks for the game: a new backend of the server brings its row there.
# Usage: server-libraries.sh SERVER SOURCE_DIR
set -euo pipefail
server="$1"
source_dir="$2"
fail() { echo "server-libraries: $*" >&2; exit 1; }
libraries="$(readelf -d "$server" | sed -n 's/.*Shared library: \[\(.*\)\.so.*/\1/p')"
[ -n "$libraries" ] || fail "readelf found no library that $server loads"
for library in $libraries; do
  grep -q "\`$library\`" "$source_dir/THIRD-PARTY.md" || fail "THIRD-PARTY.md does not name $library, which $server loads"
done
echo "server-libraries: $(echo $libraries | wc -w) libraries, each named"
