#!/usr/bin/env bash
# Builds the Debian packages from debian/ with dpkg-buildpackage, in a clean copy of the tree
# (the files git knows, edits included; no build folder), into build-package/:
#   scripts/package.sh            wilks-calculator_VERSION_ARCH.deb, wilks-batch_VERSION_ARCH.deb
#                                 and their -dbgsym packages, with a .changes and .buildinfo
#   scripts/package.sh --source   the source package: wilks-calculator_VERSION.dsc and .tar.xz
#   scripts/package.sh --arm64    wilks-batch alone for ARM64, with the cross compiler and the
#                                 build profile pkg.wilks-calculator.nogui (no Qt), in build-package/arm64/
# It installs what building needs (scripts/lib.sh), not the checkers: tests/packaging/ does.
# The packages' paths are printed at the end.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

kind=${1:-binary}
out="$ROOT/build-package"
case $kind in
  binary) install_missing "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" ;;
  --source) install_missing "${PACKAGE_PACKAGES[@]}"; out="$out/source" ;;
  --arm64) install_missing "${PACKAGE_PACKAGES[@]}" "${ARM64_PACKAGE_PACKAGES[@]}"; out="$out/arm64" ;;
  *) echo "usage: $0 [--source | --arm64]" >&2; exit 2 ;;
esac

version=$(dpkg-parsechangelog -l "$ROOT/debian/changelog" -S Version)
tree="$out/wilks-calculator-$version"
# Only what this kind of build makes is replaced (the binary packages' folder holds the others).
rm -rf "$tree" "$out"/*.deb "$out"/*.dsc "$out"/*.tar.* "$out"/*.changes "$out"/*.buildinfo "$out"/build.log
mkdir -p "$tree"
# The clean copy: what git tracks and what it would track; a tree without git (an unpacked
# source package) is copied whole, less any build folder.
if git -C "$ROOT" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$ROOT" ls-files -z --cached --others --exclude-standard |
    tar -C "$ROOT" --null --no-recursion --ignore-failed-read -T - -cf - 2>/dev/null | tar -C "$tree" -xf -
else
  tar -C "$ROOT" --exclude='./build*' --exclude=./.git --exclude='./obj-*' -cf - . | tar -C "$tree" -xf -
fi

# Debian's own build: hardening, reproducible paths, SOURCE_DATE_EPOCH from debian/changelog.
cd "$tree"
case $kind in
  binary) dpkg-buildpackage -us -uc -b ;;
  --source) dpkg-buildpackage -us -uc -S -d ;;
  # The arm64 side's build dependencies are not installed (that would need Qt for arm64):
  # -d skips their check; the profile leaves Qt out, and the cross compiler is all it needs.
  --arm64) DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" \
    dpkg-buildpackage -us -uc -B -aarm64 -d -Ppkg.wilks-calculator.nogui ;;
esac >"$out/build.log" 2>&1 || { tail -40 "$out/build.log" >&2; echo "package: see $out/build.log" >&2; exit 1; }
cd "$out"
rm -rf "$tree"
ls "$out"/*.deb "$out"/*.dsc 2>/dev/null || true
