#!/usr/bin/env bash
# The package's control data in step with the program and the build:
# - wilks-batch's description lists the formulas --help lists (its lines "   NAME   what",
#   shown verbatim), no more and no fewer, and names each mode that begins a usage line of
#   --help (--table);
# - no line of a description is longer than the 80 characters lintian allows;
# - Build-Depends asks for the CMake and the Qt the build asks for (cmake_minimum_required,
#   find_package(Qt6 VERSION)), so that an older release fails at dependency resolution.
# Usage: check_control.sh CONTROL WILKS-BATCH [EMULATOR ARGUMENTS...]
#   (CONTROL: debian/control; the program's command is everything after it)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/help_lists.sh"
tree=$(cd "$here/../.." && pwd)
control=$1
shift
fail() { echo "control check: $*" >&2; exit 1; }

help=$("$@" --help) || fail "'$* --help' failed"

# One field of one paragraph ("Package: NAME", or "Source: ..." for the first), continuation
# lines included.
field() {
  awk -v package="$1" -v want="$2" '
    /^$/ { paragraph++; here = 0; next }
    /^(Package|Source):/ { name = $2; here = (package == name || (package == "" && paragraph == 0)) }
    here && /^[^ ]/ { on = (index($0, want ":") == 1) }
    here && on' "$control"
}

description=$(field wilks-batch Description)
[ -n "$description" ] || fail "$control has no description of wilks-batch"
formulas_help=$(help_formulas "$help" | sort)
formulas_description=$(awk '/^   [^ ]/ { print $1 }' <<<"$description" | sort)
[ -n "$formulas_help" ] || fail "wilks-batch --help lists no formulas (no \"Formulas\" section)"
if [ "$formulas_help" != "$formulas_description" ]; then
  fail "wilks-batch's description lists other formulas than --help (< --help, > the description):
$(diff <(echo "$formulas_help") <(echo "$formulas_description") | grep '^[<>]')"
fi
for mode in $(help_modes "$help"); do
  grep -qe "$mode\b" <<<"$description" || fail "wilks-batch's description does not name the mode $mode"
done

# Lintian refuses a description line over 80 characters (the synopsis counted without its
# "Description: ").
long=$(awk '/^Description: / { if (length($0) - 13 > 80) print NR ": " $0; next }
            /^ / && length($0) > 80 { print NR ": " $0 }' "$control")
[ -z "$long" ] || fail "$control has description lines longer than 80 characters:
$long"

# Build-Depends against what the build requires.
build_depends=$(field "" Build-Depends | tr '\n' ' ')
requires() { # package, version: Build-Depends has "package (>= version)"
  grep -qE "(^|[ :,])$1 \(>= $2\)" <<<"$build_depends" ||
    fail "Build-Depends does not ask for $1 (>= $2), which the build needs: $build_depends"
}
cmake=$(sed -n 's/^cmake_minimum_required(VERSION \([0-9.]*\)).*/\1/p' "$tree/CMakeLists.txt")
qt=$(sed -n 's/.*find_package(Qt6 \([0-9.]*\) .*/\1/p' "$tree/CMakeLists.txt")
[ -n "$cmake" ] && [ -n "$qt" ] || fail "no CMake or Qt version found in $tree/CMakeLists.txt"
requires cmake "$cmake"
requires qt6-base-dev "$qt"

echo "control check: wilks-batch's description names its $(wc -l <<<"$formulas_help") formulas and" \
  "its modes; Build-Depends asks for CMake $cmake and Qt $qt"
