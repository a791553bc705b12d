#!/usr/bin/env bash
# The tick's cost with the longest text a field takes (20,000 characters): p50/p99 of
# Timer1Timer over 300 ticks after pasting, for digits, zeros then 700 and a non-number, in
# the total and body-weight fields.
# Usage: bench/huge_input.sh [build folder (build-desktop-bench)]   Goal: p99 below 5 ms.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-desktop-bench}
if [ -z "${DISPLAY:-}" ]; then
  exec "$here/scripts/with-xvfb.sh" "$0" "$build"
fi
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWILKS_BUILD_GUI=ON -DWILKS_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target wilks-calculator >/dev/null
source "$here/bench/main_window.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 300 ticks from the start; the paste (through the X clipboard) lands within a few seconds,
# and the ticks go on after it: most of them carry the long text.
measure() { # field-x text-file label
  local x=$1 file=$2 label=$3 pid wid=
  WILKS_TICK_STATS=300 "$build/app/wilks-calculator" 2> "$work/ticks" &
  pid=$!
  wid=$(fill_main_window "$pid")
  xclip -selection clipboard < "$file"
  xdotool mousemove --window "$wid" "$x" 50 click 1 key ctrl+a ctrl+v
  sleep 12
  printf '%-40s %s\n' "$label" "$(grep ticks "$work/ticks" || echo 'no report')"
  kill "$pid"; wait "$pid" 2>/dev/null || true
}

head -c 20000 /dev/zero | tr '\0' '7' > "$work/digits"
{ head -c 19997 /dev/zero | tr '\0' '0'; printf 700; } > "$work/zeros700"
{ head -c 19999 /dev/zero | tr '\0' '7'; printf x; } > "$work/text"
measure 165 "$work/digits" "total: 20,000 digits"
measure 165 "$work/zeros700" "total: 19,997 zeros, then 700"
measure 165 "$work/text" "total: 20,000 characters, no number"
measure 100 "$work/digits" "body weight: 20,000 digits"
