#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed metadata agrees with the build: the desktop entry, its icon and the metainfo
# carry the app's id, and the newest release in the metainfo and the changelog is the
# project's version (a version raised in CMake alone fails here).
#   desktop_metadata_test.sh DATA_DIR APP_ID VERSION
set -uo pipefail
source "$(dirname "$0")/packaging_support.sh"
data=$1
id=$2
version=$3

desktop=$data/$id.desktop
metainfo=$data/$id.metainfo.xml
for file in "$desktop" "$metainfo" "$data/$id.svg" "$data/changelog"; do
  [ -r "$file" ] || fail "$file is missing"
done
finish

field() { sed -nE "s/^$1=//p" "$desktop"; }
[ "$(field Icon)" = "$id" ] || fail "the desktop entry's Icon is '$(field Icon)', not $id"
[[ "$(field Exec)" == "pellora %F" ]] || fail "the desktop entry's Exec is '$(field Exec)', not 'pellora %F'"

tag() { sed -nE "s|.*<$1>([^<]*)</${1%% *}>.*|\1|p" "$metainfo" | head -n 1; }
[ "$(tag id)" = "$id" ] || fail "the metainfo's id is '$(tag id)', not $id"
[ "$(tag 'launchable type="desktop-id"')" = "$id.desktop" ] ||
  fail "the metainfo launches '$(tag 'launchable type="desktop-id"')', not $id.desktop"

# The MIME type the app takes Firefox's session files as is ours to define: the database
# built from our definition alone knows it by its names and its magic.
share=$(mktemp -d)
trap 'rm -rf "$share"' EXIT
mime=$share/mime
mkdir -p "$mime/packages"
cp "$data/$id.mime.xml" "$mime/packages/$id.xml"
errors=$(XDG_DATA_DIRS=$share XDG_DATA_HOME=$share update-mime-database "$mime" 2>&1) || fail "update-mime-database refuses $id.mime.xml: $errors"
[ -z "$errors" ] || fail "update-mime-database warns about $id.mime.xml: $errors"
for glob in '*.jsonlz4' '*.baklz4' 'upgrade.jsonlz4-*'; do
  grep -qxF "application/x-mozilla-sessionstore:$glob" "$mime/globs" || fail "no glob $glob for Firefox's session files"
done
grep -q "mozLz40" "$mime/magic" || fail "Firefox's session files are not told by their magic"
grep -qF "application/x-mozilla-sessionstore;" "$desktop" || fail "the desktop entry does not open Firefox's session files"

newest_release=$(grep -oE '<release [^>]*version="[^"]*"' "$metainfo" | head -n 1 | sed -E 's/.*version="([^"]*)"/\1/')
[ "$newest_release" = "$version" ] || fail "the metainfo's newest release is '$newest_release', the project's version $version"
newest_entry=$(sed -nE '1s/^pellora \(([^)]*)\).*/\1/p' "$data/changelog")
[ "$newest_entry" = "$version" ] || fail "the changelog's newest entry is '$newest_entry', the project's version $version"

finish
echo "$id: desktop entry, icon and metainfo agree; release $version"
