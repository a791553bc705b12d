#!/usr/bin/env bash
# Runs a command on a private Xvfb display with openbox as window manager, at 96 DPI
# unless WILKS_DPI says otherwise, on a 1600x1200 screen unless WILKS_SCREEN does.
set -euo pipefail
dpi=${WILKS_DPI:-96}
for n in $(seq 90 140); do
  [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
done
Xvfb "$display" -screen 0 "${WILKS_SCREEN:-1600x1200}x24" -dpi "$dpi" -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $wm $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  xdpyinfo -display "$display" >/dev/null 2>&1 && break
  sleep 0.1
done
export DISPLAY=$display QT_QPA_PLATFORM=xcb
echo "Xft.dpi: $dpi" | xrdb -merge 2>/dev/null || true
openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5
"$@"
