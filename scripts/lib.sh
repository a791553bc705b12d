# Shared by run.sh and test.sh: install what is missing from Debian's packages.
# As root apt-get runs directly, otherwise through sudo; without either it prints the
# exact command and stops.

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Packages for building the calculator and the batch scorer.
# qt6-translations-l10n: Qt's own texts (context menus) in Russian.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libxcb1-dev libgl-dev fonts-dejavu-core
                qt6-translations-l10n)
# Packages the tests add: GoogleTest, MPFR (the oracle), Google Benchmark, clang with
# libFuzzer, a virtual X server with a window manager, the driving tools, locales, and what
# the benchmark scripts use (time, procps), and the cross compilers with their emulators
# (Windows x64 under wine, ARM64 Linux under qemu-aarch64); groff for the manual pages' check.
TEST_PACKAGES=(libgtest-dev libmpfr-dev libbenchmark-dev clang libclang-rt-14-dev xvfb xauth openbox
               xdotool xclip x11-utils x11-xserver-utils imagemagick locales time procps
               g++-mingw-w64-x86-64 wine64 g++-aarch64-linux-gnu qemu-user groff-base)
# Packages for building the Debian packages (debian/: dpkg-buildpackage, debhelper, and the
# build dependencies of debian/control beyond BUILD_PACKAGES); the ARM64 package of the batch
# scorer adds the cross compiler.
PACKAGE_PACKAGES=(build-essential dpkg-dev debhelper pkgconf groff-base)
ARM64_PACKAGE_PACKAGES=(g++-aarch64-linux-gnu)
# Packages for checking the packages as a user and a maintainer meet them: lintian, the
# AppStream and desktop-entry validators, file, man, ImageMagick for the icons' corners, and
# qemu-aarch64 for the ARM64 scorer.
PACKAGE_CHECK_PACKAGES=(lintian appstream desktop-file-utils file man-db imagemagick qemu-user)

# Packages the web page adds: emscripten for the core in WebAssembly, Node for running it
# and driving the browsers, Chromium and Firefox ESR for the page tests, poppler's pdftotext
# for reading back the protocol the page prints.
WEB_PACKAGES=(emscripten nodejs chromium firefox-esr poppler-utils)

# npm comes with some builds of nodejs and as a package of its own with Debian's: install
# the package only when the command is missing (it conflicts with the builds that carry it).
ensure_npm() {
  command -v npm >/dev/null 2>&1 || install_missing npm
}

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "Please run as root:  $*" >&2
    exit 1
  fi
}

install_missing() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null 2>&1; then
    echo "Missing packages. Please run as root:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  as_root apt-get update -qq
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The Russian locale, for the separator tests (its decimal point is a comma).
ensure_russian_locale() {
  locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$' && return 0
  as_root localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
}

build_jobs() { nproc 2>/dev/null || echo 2; }
