#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test:
#   1. the whole tree (numbers, batch scorer, windows on the offscreen platform);
#   2. the whole tree again on the portable engine (WILKS_ENGINE=portable), windows included;
#   3. the numeric tests again under AddressSanitizer and UndefinedBehaviorSanitizer;
#   4. the fuzz target, briefly (WILKS_FUZZ_SECONDS, default 30);
#   5. the window tests once more on a real X server (Xvfb with a window manager), and the
#      ones about places and the window manager at 120 dpi on an 800x600 screen;
#   6. a 30-second drive of the program as a busy user, checking that memory stays put
#      (WILKS_LONG_RUN_SECONDS; tests/ui/long_run.sh runs it for 10 minutes by default).
#   7. the Debian packages (both programs, the source package, wilks-batch for ARM64 and as a
#      binNMU), built by scripts/package.sh and checked as a user and a maintainer meet them.
#   8. the numeric tests and the batch scorer built for Windows x64 and ARM64 Linux and run
#      under wine and qemu-aarch64 (tests/cross/run.sh).
#   9. the web page: its core in WebAssembly under Node against the batch scorer, and the
#      page itself in headless Chromium, and its table and calculator in Chromium and Firefox
#      ESR (screenshots in build-web/screenshots).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

install_missing "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
ensure_russian_locale
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d /tmp/wilks-runtime-XXXXXX)}
chmod 700 "$XDG_RUNTIME_DIR"

step() { printf '\n== %s\n' "$*"; }

step "Build and test: the whole tree"
cmake -S "$ROOT" -B "$ROOT/build-test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$ROOT/build-test" -j "$(build_jobs)"
ctest --test-dir "$ROOT/build-test" -j "$(build_jobs)" --output-on-failure

step "Build and test: the whole tree on the portable engine"
cmake -S "$ROOT" -B "$ROOT/build-portable" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWILKS_ENGINE=portable >/dev/null
cmake --build "$ROOT/build-portable" -j "$(build_jobs)"
ctest --test-dir "$ROOT/build-portable" -j "$(build_jobs)" --output-on-failure

step "Numbers under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$ROOT" -B "$ROOT/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWILKS_SANITIZE=ON \
  -DWILKS_BUILD_GUI=OFF -DWILKS_BUILD_BENCH=OFF >/dev/null
cmake --build "$ROOT/build-asan" -j "$(build_jobs)"
ctest --test-dir "$ROOT/build-asan" -j "$(build_jobs)" --output-on-failure

step "Fuzzing the reader and the recalculation for ${WILKS_FUZZ_SECONDS:-30} s"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$ROOT/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DWILKS_FUZZ=ON -DWILKS_BUILD_GUI=OFF -DWILKS_BUILD_BENCH=OFF \
  -DWILKS_FUZZ_SECONDS="${WILKS_FUZZ_SECONDS:-30}" >/dev/null
cmake --build "$ROOT/build-fuzz" -j "$(build_jobs)"
ctest --test-dir "$ROOT/build-fuzz" --output-on-failure

if [ -d "$ROOT/build-test/tests/ui" ]; then
  step "Window tests on a real X server"
  "$ROOT/scripts/with-xvfb.sh" ctest --test-dir "$ROOT/build-test" -L ui --output-on-failure

  step "Window places at 120 dpi on an 800x600 screen"
  WILKS_DPI=120 WILKS_SCREEN=800x600 "$ROOT/scripts/with-xvfb.sh" \
    ctest --test-dir "$ROOT/build-test" -L ui -R 'Place|WindowManager' --output-on-failure

  step "A ${WILKS_LONG_RUN_SECONDS:-30}-second drive of the program"
  "$ROOT/scripts/with-xvfb.sh" "$ROOT/tests/ui/long_run.sh" "$ROOT/build-test/app/wilks-calculator" \
    "${WILKS_LONG_RUN_SECONDS:-30}"
fi

if [ -d "$ROOT/build-test/tests/ui" ]; then
  step "The Debian packages: lintian, the validators, the programs from the unpacked packages, wilks-batch for ARM64 and as a binNMU"
  install_missing "${PACKAGE_CHECK_PACKAGES[@]}"
  # The release's version and date as a rebuild's changelog entry changes the version.
  cmake -P "$ROOT/tests/packaging/changelog_versions.cmake" >/dev/null
  # Built under umask 077: the packages' modes are their own, whatever the builder's umask.
  (umask 077 && "$ROOT/scripts/package.sh")
  "$ROOT/scripts/package.sh" --source
  # Cross-built with its test step (which checks the page alone: the program cannot run here).
  "$ROOT/scripts/package.sh" --arm64
  # The binNMU, with /tmp read-only where a private mount is allowed (as root): the build and
  # its checks put their temporary files where TMPDIR says.
  tmp="$ROOT/build-package/tmp"
  rm -rf "$tmp" && mkdir -p "$tmp"
  if unshare --mount true 2>/dev/null; then
    TMPDIR=$tmp unshare --mount sh -c 'mount -t tmpfs -o ro tmpfs /tmp && exec "$0" --binnmu' "$ROOT/scripts/package.sh"
  else
    echo "(not root: the binNMU is built with /tmp writable)"
    TMPDIR=$tmp "$ROOT/scripts/package.sh" --binnmu
  fi
  rm -rf "$tmp"
  "$ROOT/scripts/with-xvfb.sh" "$ROOT/tests/packaging/check_package.sh" "$ROOT/build-package"
fi

step "Other machines: Windows x64 under wine, ARM64 Linux under qemu-aarch64"
WILKS_NATIVE_BUILD="$ROOT/build-test" "$ROOT/tests/cross/run.sh"

step "The web page: its core under Node, the page in headless Chromium and Firefox ESR"
install_missing "${WEB_PACKAGES[@]}"
ensure_npm
WILKS_WEB_TESTS=ON "$ROOT/scripts/web.sh" "$ROOT/build-test"
ctest --test-dir "$ROOT/build-web" --output-on-failure
(cd "$ROOT/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
# The oracle's inputs as batch lines: the engines' batch test leaves them in build-test.
corpus="$ROOT/build-test/tests/calc/engines_agree"
if ! ls "$corpus"/corpus-*.txt >/dev/null 2>&1; then
  mkdir -p "$corpus"
  WILKS_ORACLE_CORPUS="$corpus" "$ROOT/build-test/tests/calc/calc_oracle_test" >/dev/null
fi
node "$ROOT/tests/web/core_test.mjs" "$ROOT/build-web/web/site/wilks-core.js" "$ROOT/build-test/tools/wilks-batch" \
  "$corpus"
node "$ROOT/tests/web/page_test.mjs" "$ROOT/build-web/web/site" "$ROOT/build-web/screenshots"
node "$ROOT/tests/web/table_test.mjs" "$ROOT/build-web/web/site" "$ROOT/build-test/tools/wilks-batch" \
  "$ROOT/build-web/screenshots"
node "$ROOT/tests/web/calculator_test.mjs" "$ROOT/build-web/web/site" "$ROOT/build-test/tools/wilks-batch" \
  "$ROOT/build-web/screenshots"
node "$ROOT/tests/web/places_test.mjs" "$ROOT/build-web/web/site" "$ROOT/build-test/tools/wilks-batch" \
  "$ROOT/build-web/screenshots"
