#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes recovery-live.jsonlz4: a recovery file that Firefox itself wrote, holding tab groups
# and all that Firefox keeps of what was closed. Not run by the tests, which read the file it made.
#
#   tests/data/firefox/make-recovery-live.sh [firefox-esr]
#
# A fresh headless Firefox profile restores groups-session.json (three windows with named,
# coloured and collapsed groups, a pinned tab, a closed tab, a closed group, a closed window
# and a saved group, hand-made); then live-groups.js does through Marionette what a user
# would: makes a group, closes tabs, closes a group, saves and closes a group, and closes a
# window holding a group; Firefox then writes its recovery file, kept here. Firefox runs in
# a network namespace of its own with loopback alone (bench/firefox_restore.py), its prefs
# (tests/support/firefox-offline-prefs.js) point every proxy at a closed loopback port, and
# every address is on a closed port of 127.0.0.1.
#
# Made with Mozilla Firefox 153.9.0esr (Debian's firefox-esr) on x86_64.
set -eu

firefox=${1:-/usr/bin/firefox-esr}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/../../../bench/firefox_restore.py" --root "$work/run" --session "$here/groups-session.json" \
    --script "$here/live-groups.js" --firefox "$firefox" --timeout 300 \
    --pref browser.sessionstore.interval=1000
cp "$work/run/recovery.jsonlz4" "$here/recovery-live.jsonlz4"
