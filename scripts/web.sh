#!/usr/bin/env bash
# Builds the web page into build-web/web/site/: open index.html there from disk, or serve the
# folder with any static server. The About picture and the app's icons are drawn by the desktop
# build's code (in the tree named by the first argument, build/ by default), the core compiled
# by emscripten.
# WILKS_WEB_TESTS=ON also builds the core's tables as a WebAssembly test (ctest in build-web).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

host=${1:-$ROOT/build}
install_missing "${BUILD_PACKAGES[@]}" "${WEB_PACKAGES[@]}"

if [ ! -f "$host/CMakeCache.txt" ]; then
  cmake -S "$ROOT" -B "$host" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWILKS_BUILD_TESTS=OFF \
    -DWILKS_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$host" -j "$(build_jobs)" --target render_icon
mkdir -p "$ROOT/build-web"
"$host/ui/render_icon" --picture 230 "$ROOT/build-web/lifter.png"
mkdir -p "$ROOT/build-web/icons"
for size in 192 512; do
  "$host/ui/render_icon" "$size" "$ROOT/build-web/icons/icon-$size.png"
done

# Debian's emscripten needs Debian's node modules (acorn) on Node's path.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S "$ROOT" -B "$ROOT/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DWILKS_PICTURE="$ROOT/build-web/lifter.png" -DWILKS_APP_ICONS="$ROOT/build-web/icons" -DWILKS_BUILD_TESTS="${WILKS_WEB_TESTS:-OFF}" >/dev/null
cmake --build "$ROOT/build-web" -j "$(build_jobs)"
echo "The page: file://$ROOT/build-web/web/site/index.html"
