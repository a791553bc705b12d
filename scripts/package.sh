#!/usr/bin/env bash
# Builds the Debian packages from debian/ with dpkg-buildpackage, in a clean copy of the tree
# (the files git knows, edits included; no build folder), into build-package/:
#   scripts/package.sh            wilks-calculator_VERSION_ARCH.deb, wilks-batch_VERSION_ARCH.deb
#                                 and their -dbgsym packages, with a .changes and .buildinfo
#   scripts/package.sh --source   the source package: wilks-calculator_VERSION.dsc and .tar.xz
#   scripts/package.sh --arm64    wilks-batch alone for ARM64, with the cross compiler and the
#                                 build profile pkg.wilks-calculator.nogui (no Qt), in build-package/arm64/
#   scripts/package.sh --binnmu   wilks-batch alone (the same profile) rebuilt as Debian's build
#                                 daemons rebuild a package without a source change: a binNMU
#                                 entry (VERSION+b1) on top of debian/changelog, in build-package/binnmu/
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
  --binnmu) install_missing "${PACKAGE_PACKAGES[@]}"; out="$out/binnmu" ;;
  *) echo "usage: $0 [--source | --arm64 | --binnmu]" >&2; exit 2 ;;
esac

version=$(dpkg-parsechangelog -l "$ROOT/debian/changelog" -S Version)
tree="$out/wilks-calculator-$version"
# Only what this kind of build makes is replaced (the binary packages' folder holds the others).
rm -rf "$tree" "$out"/*.deb "$out"/*.dsc "$out"/*.tar.* "$out"/*.changes "$out"/*.buildinfo "$out"/build.log
mkdir -p "$tree"
# The clean copy: what git tracks and what it would track; a tree without git (an unpacked
# source package) is copied whole, less what debian/source/options keeps out of a source package.
if git -C "$ROOT" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git -C "$ROOT" ls-files -z --cached --others --exclude-standard |
    tar -C "$ROOT" --null --no-recursion --ignore-failed-read -T - -cf - 2>/dev/null | tar -C "$tree" -xf -
else
  mapfile -t ignored < <(sed -n 's/^tar-ignore *= *//p' "$ROOT/debian/source/options")
  tar -C "$ROOT" --exclude=.git "${ignored[@]/#/--exclude=}" -cf - . | tar -C "$tree" -xf -
fi

# The copy's modes are those git records (0644, 0755 for programs, folders 0755), not those of a
# checkout made under another umask: the source package is the same whoever checked it out.
chmod -R u=rwX,go=rX "$tree"

# A binNMU: the entry a build daemon puts on top (sbuild's --make-binNMU). It is dated a
# minute after the entry below it, not by the clock, so that the rebuild is reproducible
# (and not ahead of the clock, or the files' times would not be clamped to it).
if [ "$kind" = --binnmu ]; then
  changelog="$tree/debian/changelog"
  date=$(date -u -R -d "@$(($(dpkg-parsechangelog -l "$changelog" -S Timestamp) + 60))")
  {
    printf '%s (%s+b1) unstable; urgency=low, binary-only=yes\n\n' \
      "$(dpkg-parsechangelog -l "$changelog" -S Source)" "$version"
    printf '  * Binary-only non-maintainer upload for %s; no source changes.\n' "$(dpkg-architecture -qDEB_HOST_ARCH)"
    printf '  * Rebuild.\n\n -- Wilks build daemon <buildd@example.org>  %s\n\n' "$date"
    cat "$changelog"
  } >"$changelog.binnmu"
  mv "$changelog.binnmu" "$changelog"
fi

# Debian's own build: hardening, reproducible paths, SOURCE_DATE_EPOCH from debian/changelog.
cd "$tree"
case $kind in
  binary) dpkg-buildpackage -us -uc -b ;;
  --source) dpkg-buildpackage -us -uc -S -d ;;
  # The arm64 side's build dependencies are not installed (that would need Qt for arm64):
  # -d skips their check; the profile leaves Qt out, and the cross compiler is all it needs.
  # Its test step checks the manual page alone: the build cannot run an ARM64 program.
  --arm64) dpkg-buildpackage -us -uc -B -aarm64 -d -Pcross,pkg.wilks-calculator.nogui ;;
  --binnmu) dpkg-buildpackage -us -uc -B -Ppkg.wilks-calculator.nogui ;;
esac >"$out/build.log" 2>&1 || { tail -40 "$out/build.log" >&2; echo "package: see $out/build.log" >&2; exit 1; }
cd "$out"
rm -rf "$tree"
ls "$out"/*.deb "$out"/*.dsc 2>/dev/null || true
