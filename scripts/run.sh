#!/usr/bin/env bash
# Installs what is missing, builds the calculator and starts it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

install_missing "${BUILD_PACKAGES[@]}"
cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWILKS_BUILD_TESTS=OFF \
  -DWILKS_BUILD_BENCH=OFF >/dev/null
cmake --build "$ROOT/build" -j "$(build_jobs)"

program="$ROOT/build/app/wilks-calculator"
if [ -x "$program" ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display to show the window on. Run this from a desktop session, or start a" >&2
    echo "virtual one:  xvfb-run -a $program" >&2
    exit 1
  fi
  exec "$program"
fi

# Until the desktop program is built: the batch scorer on a short example.
printf '0\t82.5\t600\n1\t60\t400\n0\t100\t3E4929\n' | "$ROOT/build/tools/wilks-batch"
