#!/usr/bin/env bash
# The desktop program on ARM64 Linux, with Debian's arm64 Qt, run under qemu-aarch64.
#
# Debian's arm64 Qt cannot be installed beside the amd64 one here (multiarch): every library
# both need (zlib1g, libglib2.0-0, libsystemd0, ...) must then be the same version in both
# architectures, and apt would replace 82 installed amd64 packages to get there. So this
# script installs nothing: with apt's own client, but a private state folder that knows only
# arm64, it downloads qt6-base-dev:arm64 and what it depends on, and unpacks the packages
# into a folder (build-cross/arm64-sysroot, kept between runs). The tree is then built for
# ARM64 against that folder, the window tests run on Qt's offscreen platform, and the program
# is started on a virtual X server, given a lifter and photographed
# (build-cross/arm64-desktop.png).
#
# Usage: tests/cross/arm64-desktop.sh        (downloads about 70 MB the first time)
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib.sh"

BUILD="$ROOT/build-cross"
SYSROOT="$BUILD/arm64-sysroot"
APT_STATE="$BUILD/arm64-apt"
step() { printf '\n== %s\n' "$*"; }

# Left out: Qt's build tools for arm64 (moc and the rest run on this machine, from the amd64
# Qt that QT_HOST_PATH names), and what is large and needed neither to build nor to run on
# the offscreen and X11 platforms: the mesa drivers with LLVM (Qt is told to use no GL),
# perl and python.
skip='^(qt6-base-dev-tools|qmake6-bin|libllvm[0-9]+|libgl1-mesa-dri|libz3-4|perl|perl-base|perl-modules-.*|libperl.*|python3.*|libpython3.*)$'

make_sysroot() {
  [ -f "$SYSROOT/.complete" ] && return 0
  step "arm64 packages into $SYSROOT"
  mkdir -p "$APT_STATE/lists/partial" "$APT_STATE/cache/archives/partial" "$APT_STATE/debs"
  touch "$APT_STATE/status"
  local apt=(apt-get -q -o Dir::State="$APT_STATE" -o Dir::State::Lists="$APT_STATE/lists"
    -o Dir::State::status="$APT_STATE/status" -o Dir::Cache="$APT_STATE/cache"
    -o APT::Architecture=arm64 -o APT::Architectures=arm64 -o APT::Sandbox::User=root)
  "${apt[@]}" update >/dev/null
  local packages
  packages=$("${apt[@]}" -s install --no-install-recommends qt6-base-dev libgl-dev libxcb1-dev |
    awk '/^Inst /{print $2}' | grep -Ev "$skip")
  rm -f "$APT_STATE/debs"/*.deb
  # shellcheck disable=SC2086 # one word a package
  (cd "$APT_STATE/debs" && "${apt[@]}" download $packages >/dev/null)
  rm -rf "$SYSROOT"
  mkdir -p "$SYSROOT"
  for deb in "$APT_STATE/debs"/*.deb; do
    dpkg-deb -x "$deb" "$SYSROOT"
  done
  touch "$SYSROOT/.complete"
}

install_missing "${BUILD_PACKAGES[@]}" g++-aarch64-linux-gnu qemu-user xvfb xauth openbox x11-utils xdotool \
  imagemagick
make_sysroot

step "ARM64 build of the whole tree, desktop program included"
export PKG_CONFIG_LIBDIR="$SYSROOT/usr/lib/aarch64-linux-gnu/pkgconfig:$SYSROOT/usr/share/pkgconfig"
export PKG_CONFIG_SYSROOT_DIR="$SYSROOT"
cmake -S "$ROOT" -B "$BUILD/arm64-desktop" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$ROOT/tests/cross/aarch64-linux-gnu.cmake" -DWILKS_ARM64_SYSROOT="$SYSROOT" \
  -DWILKS_GTEST_SOURCE=/usr/src/googletest -DWILKS_BUILD_ORACLE=OFF -DWILKS_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD/arm64-desktop" -j "$(build_jobs)"

# Qt looks for its plugins under /usr/lib/aarch64-linux-gnu/qt6, which qemu's -L does not
# cover for directory listings: name the folder.
export QT_PLUGIN_PATH="$SYSROOT/usr/lib/aarch64-linux-gnu/qt6/plugins" QT_XCB_GL_INTEGRATION=none
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/wilks-runtime-XXXXXX)}
chmod 700 "$XDG_RUNTIME_DIR"
run=(qemu-aarch64 -L "$SYSROOT")

step "ARM64: window tests on the offscreen platform"
failed=0
for test in ui_test start_failure_test; do
  echo "-- $test"
  QT_QPA_PLATFORM=offscreen "${run[@]}" "$BUILD/arm64-desktop/tests/ui/$test" --gtest_brief=1 || failed=1
done

step "ARM64: the program on a virtual X server, a lifter typed in"
# From the sex box: the body weight, then the total; the score is 401.9439.
shot="$BUILD/arm64-desktop.png"
"$ROOT/scripts/with-xvfb.sh" bash -c '
  shot=$1
  shift
  "$@" &
  program=$!
  sleep 8
  xdotool key Tab type --delay 100 82.5
  xdotool key Tab type --delay 100 600
  sleep 3
  import -window root "$shot"
  kill $program' _ "$shot" "${run[@]}" "$BUILD/arm64-desktop/app/wilks-calculator"
echo "screenshot: $shot"
[ "$failed" -eq 0 ]
