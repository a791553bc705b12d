#!/usr/bin/env bash
# Checks the built packages as a Debian user and maintainer meet them, from the folder
# scripts/package.sh fills (build-package/):
# - lintian, without an error or a warning, on the binary packages (both programs and their
#   -dbgsym packages), on the source package (source/*.dsc) and on the ARM64 one (arm64/),
#   the last two when they were built;
# - wilks-batch needs no Qt (nor anything graphical); wilks-calculator needs Qt, Qt's
#   translations and the DejaVu fonts its layout is measured with;
# - every entry root's, every folder 0755, every file 0644 or (programs) 0755, whatever the
#   builder's umask; no RPATH or RUNPATH; each program's debugging symbols under its build ID;
# - the AppStream and desktop-entry validators; every file the desktop entry and the
#   metainfo name; each program's manual page renders without a warning and agrees with its
#   --help and --version (check_manual_page.sh), which give the package's version;
# - from the packages unpacked into a temporary root: the batch scorer (unpacked alone)
#   scores a line, the calculator starts, shows its window and ends on "Выход" (on an X
#   display: run this under scripts/with-xvfb.sh); the ARM64 batch scorer scores the same
#   line under qemu-aarch64.
# Usage: check_package.sh FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
folder=$(realpath "$1")
fail() { echo "package check: $*" >&2; exit 1; }

root=$(mktemp -d /tmp/wilks-package-XXXXXX)
trap 'rm -rf "$root"' EXIT

one() { # pattern: the one file it matches
  local files
  files=$(compgen -G "$1" || true)
  [ -n "$files" ] || fail "no $1"
  [ "$(wc -l <<<"$files")" -eq 1 ] || fail "more than one $1"
  echo "$files"
}
calculator=$(one "$folder/wilks-calculator_*.deb")
batch=$(one "$folder/wilks-batch_*.deb")
one "$folder/wilks-calculator-dbgsym_*.deb" >/dev/null
one "$folder/wilks-batch-dbgsym_*.deb" >/dev/null
version=$(dpkg-deb -f "$calculator" Version)

# Warnings that do not apply would carry their reason in the package's lintian overrides.
run_lintian() {
  lintian --fail-on error,warning "$1" 2> >(grep -v 'running with root privileges' >&2) ||
    fail "lintian found errors or warnings in $(basename "$1")"
  echo "package check: lintian: $(basename "$1") clean"
}
run_lintian "$(one "$folder/wilks-calculator_*.changes")"
[ -d "$folder/source" ] && run_lintian "$(one "$folder/source/wilks-calculator_*.dsc")"
[ -d "$folder/arm64" ] && run_lintian "$(one "$folder/arm64/wilks-calculator_*.changes")"

has_depends() { # package, dependency...
  local depends package
  depends=$(dpkg-deb -f "$1" Depends)
  for package in "${@:2}"; do
    [[ ", $depends," == *", $package"[\ ,]* ]] || fail "$(basename "$1"): Depends lacks $package: $depends"
  done
}
has_depends "$calculator" libqt6widgets6 qt6-translations-l10n fonts-dejavu-core
batch_depends=$(dpkg-deb -f "$batch" Depends)
if grep -qiE 'qt|libx|libgl|font' <<<"$batch_depends"; then
  fail "wilks-batch depends on something graphical: $batch_depends"
fi

# Owners and modes, as dpkg will install them.
for deb in "$folder"/*.deb; do
  bad=$(dpkg-deb -c "$deb" | awk '
    $2 != "root/root" { print; next }
    $1 ~ /^d/ && $1 != "drwxr-xr-x" { print; next }
    $1 ~ /^-/ && $1 != "-rw-r--r--" && !($1 == "-rwxr-xr-x" && $6 ~ /^\.\/usr\/bin\//) { print }')
  [ -z "$bad" ] || fail "$(basename "$deb"): entries with another owner or mode:
$bad"
done

# The packages unpacked: the batch scorer alone, then both together as a desktop has them.
mkdir "$root/batch" "$root/desktop"
dpkg-deb -x "$batch" "$root/batch"
dpkg-deb -x "$batch" "$root/desktop"
dpkg-deb -x "$calculator" "$root/desktop"
for deb in "$folder"/*-dbgsym_*.deb; do
  dpkg-deb -x "$deb" "$root/debug"
done
for program in "$root/desktop/usr/bin/"*; do
  name=$(basename "$program")
  ! readelf -d "$program" | grep -qE '\((RPATH|RUNPATH)\)' ||
    fail "$name has a library search path: $(readelf -d "$program" | grep -E 'RPATH|RUNPATH')"
  id=$(readelf -n "$program" | sed -n 's/.*Build ID: *//p')
  [ -f "$root/debug/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" ] ||
    fail "no debugging symbols for $name (build ID $id)"
  [ "$("$program" --version)" = "$name ${version%%-*}" ] ||
    fail "$name --version says '$("$program" --version)', the package is $version"
  page="$root/desktop/usr/share/man/man1/$name.1.gz"
  [ -f "$page" ] || fail "no manual page for $name"
  "$here/check_manual_page.sh" "$page" "$program" >/dev/null || fail "$name and its manual page disagree"
done

# The release's date, from the changelog, on the manual pages and in the metainfo.
changelog=$(zcat "$root/desktop/usr/share/doc/wilks-calculator/changelog.gz")
released=$(date -u -d "$(sed -n 's/^ -- .*  \(.*\)$/\1/p' <<<"$changelog" | sed -n 1p)" +%F)
grep -q "<release version=\"${version%%-*}\" date=\"$released\"/>" "$root"/desktop/usr/share/metainfo/*.xml ||
  fail "the metainfo's release is not ${version%%-*} of $released"

# The manual pages: rendered, and no complaint from groff on the way; dated as released.
for page in "$root"/desktop/usr/share/man/man1/*.1.gz; do
  zcat "$page" | grep -q "^\.TH [^ ]* 1 \"$released\"" || fail "$page is not dated $released"
  text=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>"$root/man.err") || fail "man -l $page failed"
  [ ! -s "$root/man.err" ] || fail "man -l $page: $(cat "$root/man.err")"
  grep -q '^NAME' <<<"$text" || fail "$page renders without a NAME section"
done

desktop="$root/desktop/usr/share/applications/wilks-calculator.desktop"
metainfo=$(one "$root/desktop/usr/share/metainfo/*.metainfo.xml")
desktop-file-validate "$desktop" || fail "desktop-file-validate refused the desktop entry"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refused the metainfo"
# The tree as software centres read it: the metainfo with the desktop entry and icons it names.
appstreamcli validate-tree --no-net "$root/desktop" || fail "appstreamcli refused the installed tree"

# What the desktop entry and the metainfo name.
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ -x "$root/desktop/usr/bin/$(entry Exec)" ] || fail "Exec=$(entry Exec) is not in /usr/bin"
icon=$(entry Icon)
for size in 16 24 32 48 64 128 256; do
  png="$root/desktop/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  file -b "$png" | grep -q "PNG image data, $size x $size," || fail "$png: $(file -b "$png")"
done
for launchable in $(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo"); do
  [ -f "$root/desktop/usr/share/applications/$launchable" ] || fail "metainfo names a missing $launchable"
done
for binary in $(sed -n 's:.*<binary>\(.*\)</binary>.*:\1:p' "$metainfo"); do
  grep -q " \./usr/bin/$binary\$" <<<"$(dpkg-deb -c "$calculator")" || fail "metainfo names /usr/bin/$binary, not in $calculator"
done

# The batch scorer, from its package unpacked alone; the ARM64 one under qemu-aarch64.
scored=$(printf '0\t82.5\t600\n' | "$root/batch/usr/bin/wilks-batch" --separator . --precision 4 2>/dev/null)
[ "$scored" = $'401.9439\tОК' ] || fail "wilks-batch wrote '$scored'"
if [ -d "$folder/arm64" ]; then
  arm64=$(one "$folder/arm64/wilks-batch_*_arm64.deb")
  [ "$(dpkg-deb -f "$arm64" Architecture)" = arm64 ] || fail "$(basename "$arm64") is not for arm64"
  [ -z "$(compgen -G "$folder/arm64/wilks-calculator_*.deb")" ] || fail "the ARM64 build made the calculator"
  dpkg-deb -x "$arm64" "$root/arm64"
  file -b "$root/arm64/usr/bin/wilks-batch" | grep -q 'ARM aarch64' ||
    fail "the ARM64 wilks-batch is $(file -b "$root/arm64/usr/bin/wilks-batch")"
  emulator=(qemu-aarch64 -L /usr/aarch64-linux-gnu)
  scored=$(printf '0\t82.5\t600\n1\t60\t400\n' |
    "${emulator[@]}" "$root/arm64/usr/bin/wilks-batch" --separator . --precision 10 2>/dev/null)
  expected=$(printf '0\t82.5\t600\n1\t60\t400\n' | "$root/batch/usr/bin/wilks-batch" --separator . --precision 10)
  [ "$scored" = "$expected" ] || fail "the ARM64 wilks-batch wrote '$scored', here '$expected'"
  "$here/check_manual_page.sh" "$root/arm64/usr/share/man/man1/wilks-batch.1.gz" "${emulator[@]}" \
    "$root/arm64/usr/bin/wilks-batch" >/dev/null || fail "the ARM64 wilks-batch and its manual page disagree"
  echo "package check: $(basename "$arm64") scores as this machine's under qemu-aarch64"
fi

# The calculator, from the unpacked root: its window appears, and "Файл" → "Выход" ends
# it with status 0.
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$root}
"$root/desktop/usr/bin/wilks-calculator" &
pid=$!
trap 'kill $pid 2>/dev/null || true; rm -rf "$root"' EXIT
wid=
for _ in $(seq 100); do
  wid=$(xdotool search --pid "$pid" --onlyvisible --name "Самый точный" 2>/dev/null | head -1 || true)
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || fail "the calculator's window did not appear"
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || true
# "Файл" is the menu bar's first item: open it, go down to its only command, choose it.
xdotool mousemove --window "$wid" 15 8 click 1
sleep 0.3
xdotool key Down Return
for _ in $(seq 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the calculator is still running after \"Выход\""
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "the calculator ended with status $status"
echo "package check: $(cd "$folder" && echo *.deb) passed"
