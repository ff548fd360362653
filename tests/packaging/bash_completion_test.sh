#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bash completion of pellora-convert, run with bash-completion's own helpers: what it
# offers for a table of command lines, and that its options are those of --help, its style
# names those of the man page (and so at least those that --help names), and its input
# shape keys those of --help.
#   bash_completion_test.sh COMPLETION PROGRAM MAN_PAGE
set -uo pipefail
source "$(dirname "$0")/packaging_support.sh"
completion=$1
program=$2
page=$3

helpers=/usr/share/bash-completion/bash_completion
[ -r "$helpers" ] || { echo "FAIL: $helpers is missing (package bash-completion)" >&2; exit 1; }
# shellcheck source=/dev/null
source "$helpers"
# shellcheck source=/dev/null
source "$completion"
complete -p pellora-convert 2>/dev/null | grep -q -- '-F _pellora_convert' ||
  fail "the completion is not registered for pellora-convert"

# What completing the last of the given words offers, as a sorted line. A "=" word is how
# bash splits --style=j.
offers() {
  local line="" previous="" word
  for word in "$@"; do
    if [ "$word" = "=" ] || [ "$previous" = "=" ]; then line+=$word; else line+="${line:+ }$word"; fi
    previous=$word
  done
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _pellora_convert pellora-convert "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | words
}
expect() {
  local want=$1 got
  shift
  got=$(offers "$@")
  [ "$got" = "$want" ] || fail "completing '$*' offers '$got', expected '$want'"
}

help=$("$program" --help 2>/dev/null) || fail "$program --help failed"
help_opts=$(help_options <<<"$help")
help_style_names=$(help_styles <<<"$help")
help_shape_keys=$(help_shapes <<<"$help")
[ -n "$help_shape_keys" ] || fail "no input shape keys found in the --help of $program"
page_styles=$(page_tags "$page" "EXPORT STYLES" | words)
[ -n "$help_style_names" ] || fail "no style names found in the --help of $program"
[ -n "$page_styles" ] || fail "no style names found under EXPORT STYLES in $page"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/pellora-completion.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/sub"
touch "$scratch/a.json" "$scratch/b.txt" "$scratch/Extension.plist"
cd "$scratch" || exit 1

# Every option that --help lists, and only those.
expect "$help_opts" pellora-convert -
expect "--strict --style" pellora-convert --st
# Style names after --style, also in the --style=NAME form: the man page's list.
expect "$page_styles" pellora-convert --style ""
expect "$page_styles" pellora-convert a.json --style ""
expect "json" pellora-convert --style j
expect "json" pellora-convert --style = j
# ... which holds every style that --help names.
offered=$(offers pellora-convert --style "")
for style in $help_style_names; do
  [[ " $offered " == *" $style "* ]] || fail "style $style of --help is not offered"
done
# Input shape keys after --from or -f: those of --help.
expect "$help_shape_keys" pellora-convert --from ""
expect "$help_shape_keys" pellora-convert a.json -f ""
expect "firefox firefox-json" pellora-convert --from = fi
# Files everywhere else: input files, and the output after -o or --output.
expect "Extension.plist a.json b.txt sub" pellora-convert ""
expect "a.json" pellora-convert --strict a
expect "Extension.plist a.json b.txt sub" pellora-convert -o ""
expect "b.txt" pellora-convert --style text --output b
# Nothing after an option that ends the command line.
expect "" pellora-convert --version ""

finish
echo "completion offers options $help_opts; styles $page_styles; shapes $help_shape_keys"
