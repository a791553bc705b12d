#!/usr/bin/env bash
# A huge paste into the total as a user makes it, on Xvfb with openbox: how long until keys
# are answered, the CPU used while the focus rests in that field, and resident memory before,
# at its peak and after the field is cleared. Cases: ten million digits (refused: longer
# than a field takes), and a text near the longest a field takes (20,000 characters).
# Usage: bench/paste_response.sh [build folder (build-desktop-bench)]
# Goals: keys answered within 100 ms, idle CPU under 2 %, memory back within 50 MB.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-desktop-bench}
if [ -z "${DISPLAY:-}" ]; then
  exec "$here/scripts/with-xvfb.sh" "$0" "$build"
fi
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
if [ ! -x "$build/app/wilks-calculator" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWILKS_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" --target wilks-calculator >/dev/null
fi
source "$here/bench/main_window.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now_ms() { date +%s%3N; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_mb() { awk -v k="$2" '$1 == k":" {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }

# Types a digit at the end of the focused field, copies the field and waits until the
# clipboard ends with that digit: the time from key to answer (the start of xdotool and
# xclip included; the short case shows what they cost).
key_answer_ms() { # digit
  local start end
  start=$(now_ms)
  xdotool key End "$1" ctrl+a ctrl+c
  for _ in $(seq 500); do
    [[ "$(timeout 2 xclip -o -selection clipboard 2>/dev/null | tail -c 1)" == "$1" ]] && break
    sleep 0.01
  done
  end=$(now_ms)
  echo $((end - start))
}

measure() { # text-file label
  local file=$1 label=$2 pid wid t0 t1 c0 c1 worst=0 ms
  "$build/app/wilks-calculator" 2>/dev/null &
  pid=$!
  wid=$(fill_main_window "$pid")
  sleep 0.5
  local before; before=$(rss_mb "$pid" VmRSS)
  xclip -selection clipboard < "$file"
  t0=$(now_ms)
  xdotool mousemove --window "$wid" 165 50 click 1 key ctrl+a ctrl+v
  ms=$(key_answer_ms 9)
  t1=$(now_ms)
  for digit in 2 3 4 5 6; do
    ms=$(key_answer_ms "$digit")
    if [ "$ms" -gt "$worst" ]; then worst=$ms; fi
  done
  local after; after=$(rss_mb "$pid" VmRSS)
  # Idle with the focus in the field: the cursor blinks, the ticks run.
  sleep 1
  c0=$(cpu_ticks "$pid"); sleep 10; c1=$(cpu_ticks "$pid")
  local cpu; cpu=$(awk -v d=$((c1 - c0)) -v hz="$(getconf CLK_TCK)" 'BEGIN {printf "%.1f", 100 * d / hz / 10}')
  xdotool key ctrl+a BackSpace
  sleep 2
  printf '%-44s absorbed+answered %5d ms, then keys <= %4d ms; idle CPU %5s %%; RSS %s MB before, %s after paste, %s peak, %s after clearing\n' \
    "$label" $((t1 - t0)) "$worst" "$cpu" "$before" "$after" "$(rss_mb "$pid" VmHWM)" "$(rss_mb "$pid" VmRSS)"
  kill "$pid"; wait "$pid" 2>/dev/null || true
}

head -c 10000000 /dev/zero | tr '\0' '7' > "$work/ten-million"
{ head -c 19987 /dev/zero | tr '\0' '0'; printf 700; } > "$work/longest"
head -c 3 /dev/zero | tr '\0' '7' > "$work/short"
measure "$work/short" "total: 777 (for comparison)"
measure "$work/ten-million" "total: ten million digits (refused)"
measure "$work/longest" "total: 19,990 characters (taken)"
