# SPDX-License-Identifier: MIT
# Shared by the packaging tests (sourced): reading a program's --help and a man page's
# sections, and counting failures.
export LC_ALL=C.UTF-8
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
finish() { [ "$failures" -eq 0 ] || exit 1; }
# One word a line to a sorted line of words, for comparing and messages.
words() { sed '/^$/d' | sort -u | tr '\n' ' ' | sed 's/ $//'; }
# Options named in text: -x or --long-name, at the start or after a space, bracket, bar or comma.
options_in() { grep -oE '(^|[][ ,|])--?[A-Za-z][A-Za-z0-9-]*' | sed -E 's/^[][ ,|]//' | words; }

# The options a --help text lists (CLI11 and Qt alike): an option line starts with white space
# and a dash, and its option column ends at two spaces.
help_options() { sed -nE 's/^ +(-[^ ].*)$/\1/p' | sed -E 's/  .*//' | options_in; }
# The export styles a --help text names, as CLI11 shows them: --style TEXT:{a,b,...}.
help_styles() { grep -E '^ +--style' | grep -oE '\{[^}]*\}' | tr -d '{}' | tr ',' '\n' | words; }
# The input shape keys a --help text names: -f,--from KEY:{a,b,...}.
help_shapes() { grep -E '^ +-f,--from' | grep -oE '\{[^}]*\}' | tr -d '{}' | tr ',' '\n' | words; }

# The roff lines of one section of a man page, from its .SH line to the next.
page_section() { awk -v want="$2" '
  /^\.SH/ { title = $0; sub(/^\.SH +/, "", title); gsub(/"/, "", title); inside = (title == want); next }
  inside { print }' "$1"; }
roff_plain() { sed -E 's/\\-/-/g; s/\\f[BIRP]//g; s/\\f\(..//g; s/^\.[A-Z]+ //; s/"//g'; }
# The tags of a section's .TP items, in plain text, one a line.
page_tags() { page_section "$1" "$2" | awk 'tag { print; tag = 0 } /^\.TP/ { tag = 1 }' | roff_plain; }
