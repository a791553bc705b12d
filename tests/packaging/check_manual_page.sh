#!/usr/bin/env bash
# A program and its manual page in step: the page renders without a warning from groff;
# --help and --version answer on standard output with status 0 and nothing on standard
# error; the options --help lists are those of the page's OPTIONS section and no others; the
# formulas it lists, those of the page's FORMULAS section; the exit statuses --help names
# are those of its EXIT STATUS section; --version gives the version in the page's title line.
# Usage: check_manual_page.sh PAGE[.gz] [PROGRAM [EMULATOR ARGUMENTS...]]
#   (the program's command is everything after PAGE, so it may run under an emulator;
#   without one, only the page is checked: a cross build cannot run the program it made)
set -euo pipefail
source "$(dirname "$0")/help_lists.sh"
page=$1
shift
name=$(basename "${page%.gz}" .1)
fail() { echo "manual page check ($name): $*" >&2; exit 1; }

roff=$(if [[ $page == *.gz ]]; then zcat "$page"; else cat "$page"; fi)
work=$(mktemp -d -t wilks-manual-XXXXXX)
trap 'rm -rf "$work"' EXIT

# The page alone: every groff warning on (-ww), UTF-8 read as man reads it (-k).
groff -k -t -man -Tutf8 -ww -z <<<"$roff" 2>"$work/groff" || fail "groff failed: $(head -3 "$work/groff")"
[ ! -s "$work/groff" ] || fail "groff warns: $(head -5 "$work/groff")"
title_version=$(grep -m1 '^\.TH ' <<<"$roff" | awk -F'"' '{ print $4 }')
[[ $title_version == "$name "[0-9]* ]] || fail "the title line names no version: '$title_version'"
if [ $# -eq 0 ]; then
  echo "manual page check ($name): the page renders without a warning (the program was not run)"
  exit 0
fi
# One section of the page, its requests included.
section() { awk -v want="$1" '/^\.SH/ { gsub(/"/, ""); on = ($0 == ".SH " want); next } on' <<<"$roff"; }
# The tags of a section's .TP paragraphs (the line after each .TP, and each .TQ below it), font
# escapes removed.
tags() { section "$1" | awk 'tag { print; tag = 0 } /^\.T[PQ]/ { tag = 1 }' | sed 's/^\.[A-Z]* *//; s/\\f[BIRP]//g; s/\\-/-/g'; }

answer() { # option: its text on standard output, checked
  local out err status=0
  out=$("$@" 2>"$work/err") || status=$?
  [ "$status" -eq 0 ] || fail "'$*' ended with status $status"
  [ ! -s "$work/err" ] || fail "'$*' wrote on standard error: $(head -3 "$work/err")"
  [ -n "$out" ] || fail "'$*' wrote nothing"
  printf '%s\n' "$out"
}
help=$(answer "$@" --help)
version=$(answer "$@" --version)
grep -q "^Usage: $name " <<<"$help" || fail "--help does not begin with 'Usage: $name'"

# Options: "  --name ..." or "  --name, -n ..." lines of --help; the .TP tags of OPTIONS.
options_help=$(grep -oE '^  -[-A-Za-z0-9]+(, -[-A-Za-z0-9]+)*' <<<"$help" | tr -d ' ' | tr ',' '\n' | sort -u)
options_page=$(tags OPTIONS | grep -oE '(^|[ ,"])-{1,2}[A-Za-z][-A-Za-z0-9]*' | grep -oE -- '-.*' | sort -u)
[ -n "$options_help" ] || fail "--help lists no options"
if [ "$options_help" != "$options_page" ]; then
  fail "the options differ (< --help, > the manual page's OPTIONS):
$(diff <(echo "$options_help") <(echo "$options_page") | grep '^[<>]')"
fi

# Formulas: the entries of --help's "Formulas" section; the .TP tags of FORMULAS.
formulas_help=$(help_formulas "$help" | sort)
formulas_page=$(tags FORMULAS | sed 's/[ ,].*//' | sort)
if [ "$formulas_help" != "$formulas_page" ]; then
  fail "the formulas differ (< --help, > the manual page's FORMULAS):
$(diff <(echo "$formulas_help") <(echo "$formulas_page") | grep '^[<>]')"
fi

# Exit statuses: "N when" and "N for" after "Exit status:" in --help; the .TP tags of EXIT STATUS.
statuses_help=$(sed -n '/^Exit status:/,$p' <<<"$help" | tr '\n' ' ' | grep -oE '(^|[ ;:])[0-9]+ (when|for) ' |
  grep -oE '[0-9]+' | sort -u)
statuses_page=$(tags "EXIT STATUS" | grep -oE '^[0-9]+$' | sort -u)
[ -n "$statuses_help" ] || fail "--help names no exit status"
[ "$statuses_help" = "$statuses_page" ] ||
  fail "the exit statuses differ: --help $(echo $statuses_help), the manual page $(echo $statuses_page)"

# The version: "NAME X.Y.Z", as in the page's title line (.TH NAME 1 DATE "NAME X.Y.Z" ...).
[ "$version" = "$title_version" ] || fail "--version says '$version', the manual page '$title_version'"
echo "manual page check ($name): $(wc -l <<<"$options_help") options," \
  "${formulas_help:+$(wc -l <<<"$formulas_help") formulas, }exit statuses $(echo $statuses_help)," \
  "version ${version##* } agree"
