#!/usr/bin/env bash
# Builds the Debian package, with Debian's hardening flags, into build-package/:
#   build-package/wilks-calculator_VERSION_ARCH.deb
# The package's path is printed on the last line.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

install_missing "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
build="$ROOT/build-package"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWILKS_BUILD_TESTS=OFF \
  -DWILKS_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j "$(build_jobs)"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/*.deb
