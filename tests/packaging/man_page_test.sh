#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A man page against its program: the options listed under OPTIONS must be exactly those that
# `PROGRAM --help` lists, so that neither can change without the other. Also: every option in
# the SYNOPSIS is listed, each export style that --help names is described, the sections a
# man page needs are there, the source holds no control byte but tab and line feed (a roff
# escape such as \f mistyped can leave one, which man shows as nothing), and the page renders
# without a warning.
#   man_page_test.sh PAGE PROGRAM
set -uo pipefail
source "$(dirname "$0")/packaging_support.sh"
page=$1
program=$2

help=$("$program" --help 2>/dev/null) || fail "$program --help failed"
help_opts=$(help_options <<<"$help")
page_opts=$(page_tags "$page" OPTIONS | options_in)
[ -n "$help_opts" ] || fail "no options found in the --help of $program"
missing=$(comm -23 <(tr ' ' '\n' <<<"$help_opts") <(tr ' ' '\n' <<<"$page_opts") | words)
extra=$(comm -13 <(tr ' ' '\n' <<<"$help_opts") <(tr ' ' '\n' <<<"$page_opts") | words)
[ -z "$missing" ] || fail "options in --help but not under OPTIONS of $page: $missing"
[ -z "$extra" ] || fail "options under OPTIONS of $page but not in --help: $extra"

synopsis_opts=$(page_section "$page" SYNOPSIS | roff_plain | options_in)
unlisted=$(comm -23 <(tr ' ' '\n' <<<"$synopsis_opts") <(tr ' ' '\n' <<<"$page_opts") | words)
[ -z "$unlisted" ] || fail "options in the SYNOPSIS of $page but not under OPTIONS: $unlisted"

# Only programs with export styles show them in --help.
help_style_names=$(help_styles <<<"$help")
if [ -n "$help_style_names" ]; then
  page_styles=$(page_tags "$page" "EXPORT STYLES" | words)
  undescribed=$(comm -23 <(tr ' ' '\n' <<<"$help_style_names") <(tr ' ' '\n' <<<"$page_styles") | words)
  [ -z "$undescribed" ] || fail "styles in --help but not under EXPORT STYLES of $page: $undescribed"
fi

for s in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES "SEE ALSO"; do
  grep -qE "^\.SH \"?$s\"?\$" "$page" || fail "$page has no $s section"
done

stray=$(LC_ALL=C grep -naP '[\x00-\x08\x0B-\x1F\x7F]' "$page" | cut -d: -f1 | tr '\n' ' ')
[ -z "$stray" ] || fail "$page holds control bytes on lines: $stray"

warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man reports on $page: $warnings"

finish
echo "${page##*/}: options $page_opts, as $program --help lists them"
