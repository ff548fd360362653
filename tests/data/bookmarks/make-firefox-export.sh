#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes firefox-esr-export.html: a bookmark file that Firefox itself wrote. Not run by the
# tests, which read the file it made.
#
#   tests/data/bookmarks/make-firefox-export.sh build/pellora-convert [firefox-esr]
#
# pellora-convert exports three sessions (one with an empty window, one without a name) in
# the bookmarks style; a folder of bookmarklets, a place: query and a nested folder is added
# beside our top folder. A fresh headless Firefox profile imports that file at start-up
# (browser.places.importBookmarksHTML) and writes its bookmarks back out to it when it quits
# (browser.bookmarks.autoExportHTML); the file it was fed is kept as firefox-input.html.
# Firefox runs in a network namespace of its own with no network at all (unshare -n), and
# its prefs (tests/support/firefox-offline-prefs.js) point every proxy at a closed loopback
# port and turn off everything that would call out.
#
# Made with Mozilla Firefox 153.9.0esr (Debian's firefox-esr) on x86_64.
set -eu

convert=${1:?usage: make-firefox-export.sh PELLORA-CONVERT [FIREFOX]}
firefox=${2:-/usr/bin/firefox-esr}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/sessions.json" <<'JSON'
[{"name":"Reading & <research>","windows":"[{\"title\":\"Papers \\\"2024\\\"\",\"tabs\":[{\"title\":\"arXiv & friends\",\"url\":\"https://arxiv.org/list/cs.PL/recent?skip=0&show=25\"},{\"title\":\"\",\"url\":\"https://example.org/no-title\"},{\"title\":\"  spaced  \",\"url\":\"https://example.org/caf%C3%A9\"}]},{\"title\":\"empty\",\"tabs\":[]}]"},
 {"name":"","windows":"[{\"title\":\"\",\"tabs\":[{\"title\":\"Caf\u00e9 \u6771\u4eac\",\"url\":\"https://example.com/\u6771\u4eac\"}]}]"},
 {"name":"Shopping","windows":"[{\"title\":\"Cart\",\"tabs\":[{\"title\":\"One\",\"url\":\"https://shop.example/1\"},{\"title\":\"Two\",\"url\":\"https://shop.example/2\"}]}]"}]
JSON
"$convert" --style bookmarks "$work/sessions.json" -o "$work/export.html"

# Beside our top folder: bookmarklets, a query and a nested folder.
extra='    <DT><H3>Tools</H3>
    <DL><p>
        <DT><A HREF="javascript:alert(document.title)">Show title</A>
        <DT><A HREF="https://tools.example/a">Tool A</A>
        <HR>
        <DT><H3>Nested</H3>
        <DL><p>
            <DT><A HREF="https://nested.example/">Nested link</A>
            <DT><A HREF="javascript:void(0)">Noop</A>
            <DT><A HREF="place:sort=8&amp;maxResults=10">Recent</A>
        </DL><p>
    </DL><p>'
profile="$work/profile"
mkdir -p "$profile"
awk -v extra="$extra" 'NR > 1 && /^<\/DL><p>$/ { print extra } { print }' "$work/export.html" > "$profile/bookmarks.html"
cp "$profile/bookmarks.html" "$here/firefox-input.html"

cat > "$profile/user.js" <<JS
user_pref("browser.places.importBookmarksHTML", true);
user_pref("browser.bookmarks.file", "$profile/bookmarks.html");
user_pref("browser.bookmarks.autoExportHTML", true);
user_pref("browser.bookmarks.restore_default_bookmarks", false);
user_pref("browser.startup.page", 0);
JS
cat "$here/../../support/firefox-offline-prefs.js" >> "$profile/user.js"

# A local page, shot and quit: Firefox shuts down in order and writes its bookmarks out.
echo '<!DOCTYPE html><title>local</title>' > "$work/page.html"
HOME="$work" MOZ_CRASHREPORTER_DISABLE=1 unshare -n \
    "$firefox" --headless --no-remote --profile "$profile" \
    --screenshot "$work/shot.png" "file://$work/page.html" > "$work/firefox.log" 2>&1 || true

if ! grep -q 'Nested link' "$profile/bookmarks.html" || cmp -s "$profile/bookmarks.html" "$here/firefox-input.html"; then
    echo "Firefox did not write its bookmarks back out; its log:" >&2
    cat "$work/firefox.log" >&2
    exit 1
fi
cp "$profile/bookmarks.html" "$here/firefox-esr-export.html"
echo "wrote $here/firefox-esr-export.html"
