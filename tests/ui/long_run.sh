#!/usr/bin/env bash
# Drives the calculator like a busy user for a while on the current X display (typing,
# switching sex, opening and closing both secondary windows, an overflow box now and
# then) and compares its resident memory after the first round with the end.
# Usage: long_run.sh PROGRAM SECONDS   (fails when memory grew by more than 1 MB)
set -euo pipefail
program=$1
seconds=${2:-600}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"

"$program" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  wid=$(xdotool search --pid "$pid" --onlyvisible --name "Самый точный" 2>/dev/null | head -1 || true)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "long run: the main window did not appear" >&2; exit 1; }

rss() { awk '/^VmRSS/ { print $2 }' "/proc/$pid/status"; }
focus_main() { xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true; }
# Positions in the main window at 96 dpi (the designed ones x 4/5, under a menu bar).
click_field() { xdotool mousemove --window "$wid" "$1" 50 click 1; }
set_field() { click_field "$1"; xdotool key ctrl+a; xdotool type --delay 5 "$2"; }

round() {
  local i=$1
  focus_main
  set_field 100 "$((60 + i % 90)).5"
  set_field 165 "$((300 + i * 7 % 600))"
  # Sex: ЖЕН, then МУЖ again, through the drop-down's type-ahead.
  click_field 30; xdotool key Escape
  xdotool key Cyrillic_zhe; sleep 0.6; xdotool key Cyrillic_em
  # Precision: open, type, confirm.
  xdotool mousemove --window "$wid" 90 8 click 1; sleep 0.2
  xdotool mousemove --window "$wid" 100 30 click 1; sleep 0.3
  xdotool key ctrl+a; xdotool type "$((i % 11))"; xdotool key Tab Return; sleep 0.2
  # About: open and close.
  focus_main
  xdotool mousemove --window "$wid" 170 8 click 1; sleep 0.3
  xdotool key Return; sleep 0.2
  # Now and then an overflow, and its box closed with Enter.
  if [ $((i % 5)) -eq 0 ]; then
    focus_main
    set_field 165 "3E4929"; sleep 0.3
    xdotool key Return; sleep 0.2
    focus_main
    set_field 165 "600"
  fi
}

round 0
sleep 1
start=$(rss)
end_time=$(( $(date +%s) + seconds ))
rounds=1
while [ "$(date +%s)" -lt "$end_time" ]; do
  round "$rounds"
  rounds=$((rounds + 1))
  kill -0 "$pid" 2>/dev/null || { echo "long run: the program ended after $rounds rounds" >&2; exit 1; }
done
sleep 1
end=$(rss)
echo "long run: $rounds rounds in $seconds s, resident memory $start KB after the first round, $end KB at the end ($((end - start)) KB)"
[ $((end - start)) -le 1024 ] || { echo "long run: memory grew by more than 1 MB" >&2; exit 1; }
