#!/usr/bin/env bash
# The desktop program (A) side by side with a plain Qt window (B), alternating A B A B:
# start-up to the end of the first paint, peak resident memory, CPU share over 10 s idle
# (empty fields, then a score shown) and the tick's p50/p99.
# Usage: bench/desktop_compare.sh [runs (10)] [build folder (build-bench)]
# Runs on $DISPLAY, or starts its own Xvfb with openbox when there is none.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-10}
build=${2:-$here/build-desktop-bench}
if [ -z "${DISPLAY:-}" ]; then
  exec "$here/scripts/with-xvfb.sh" "$0" "$runs" "$build"
fi
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWILKS_BUILD_GUI=ON -DWILKS_BUILD_BENCH=ON \
  -DWILKS_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target wilks-calculator baseline_window >/dev/null
A="$build/app/wilks-calculator"
B="$build/bench/baseline_window"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tick=$(getconf CLK_TCK)

now() { date +%s%N; }

# start-up in ms: from just before exec to the end of the first paint.
startup() {
  local prog=$1 t0 t1 pid
  : > "$work/err"
  t0=$(now)
  WILKS_FIRST_PAINT_REPORT=1 "$prog" 2> "$work/err" &
  pid=$!
  for _ in $(seq 1000); do grep -q first-paint "$work/err" && break; sleep 0.01; done
  t1=$(awk '/first-paint/ { print $2 }' "$work/err")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo $(( (t1 - t0) / 1000 ))
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# idle run: prints "cpu% peakKB p50us p99us"; with "score" types a lifter in first.
idle() {
  local prog=$1 mode=$2 timer pid wid c0 c1 rss
  WILKS_TICK_STATS=900 /usr/bin/time -f '%M' -o "$work/rss" "$prog" 2> "$work/ticks" &
  timer=$!
  pid=
  for _ in $(seq 100); do
    pid=$(pgrep -P "$timer" | head -1)
    [ -n "$pid" ] && break
    sleep 0.05
  done
  if [ -z "$pid" ]; then
    echo "$prog did not start: $(cat "$work/ticks")" >&2
    echo "- - - -"
    return
  fi
  sleep 1
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "$prog ended early: $(cat "$work/ticks")" >&2
    echo "- - - -"
    return
  fi
  wid=$(xdotool search --pid "$pid" --onlyvisible 2>/dev/null | head -1)
  if [ "$mode" = score ]; then
    xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
    xdotool key Tab; xdotool type 82.5; xdotool key Tab; xdotool type 600
    sleep 0.5
  fi
  c0=$(cpu_ticks "$pid"); sleep 10; c1=$(cpu_ticks "$pid")
  # 900 ticks (9 s or more) have been reported by now.
  kill "$pid" 2>/dev/null || true
  wait "$timer" 2>/dev/null || true
  rss=$(tail -1 "$work/rss")
  awk -v c=$((c1 - c0)) -v t="$tick" -v r="$rss" '/^ticks/ { p50 = $4; p99 = $7 }
    END { printf "%.2f %d %s %s\n", 100 * c / t / 10, r, p50 ? p50 : "-", p99 ? p99 : "-" }' "$work/ticks"
}

for i in $(seq "$runs"); do
  for side in A B; do
    prog=${!side}
    echo "$side startup $(startup "$prog")" >> "$work/results"
    echo "$side empty $(idle "$prog" empty)" >> "$work/results"
    echo "$side score $(idle "$prog" score)" >> "$work/results"
  done
  echo "run $i of $runs done" >&2
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
m() { awk -v s="$1" -v k="$2" -v f="$3" '$1 == s && $2 == k { print $f }' "$work/results" | median; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf (b > 0 ? "%.2f" : "-"), a / b }'; }

printf '%-34s %12s %12s %8s %s\n' "median of $runs runs" "A (program)" "B (baseline)" "A/B" goal
row() { printf '%-34s %12s %12s %8s %s\n' "$1" "$2" "$3" "$(ratio "$2" "$3")" "$4"; }
row "start-up to first paint (ms)" "$(m A startup 3 | awk '{ printf "%.1f", $1 / 1000 }')" \
    "$(m B startup 3 | awk '{ printf "%.1f", $1 / 1000 }')" "<= 1.2"
row "peak resident memory (KB)" "$(m A empty 4)" "$(m B empty 4)" "<= 1.1"
row "CPU over 10 s idle, empty (%)" "$(m A empty 3)" "$(m B empty 3)" "<= 1.2"
row "CPU over 10 s idle, score (%)" "$(m A score 3)" "$(m B score 3)" "<= 1.2"
row "tick p50, score shown (us)" "$(m A score 5)" "$(m B score 5)" ""
row "tick p99, score shown (us)" "$(m A score 6)" "$(m B score 6)" ""
