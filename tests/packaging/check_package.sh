#!/usr/bin/env bash
# Checks a built package as a user meets it: lintian, the AppStream and desktop-entry
# validators, then the package unpacked into a temporary root, where the batch scorer
# scores a line, the calculator starts, shows its window and ends on "Выход", every file
# the desktop entry and the metainfo name exists, and both manual pages render cleanly.
# Usage: check_package.sh PACKAGE.deb   (on an X display: run it under scripts/with-xvfb.sh)
set -euo pipefail
deb=$(realpath "$1")
fail() { echo "package check: $*" >&2; exit 1; }

root=$(mktemp -d /tmp/wilks-package-XXXXXX)
trap 'rm -rf "$root"' EXIT

# Warnings that do not apply carry their reason in the package's lintian overrides.
lintian --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges' >&2) ||
  fail "lintian found errors or warnings"

depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 qt6-translations-l10n; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
done

dpkg-deb -x "$deb" "$root"
desktop="$root/usr/share/applications/wilks-calculator.desktop"
metainfo=$(ls "$root"/usr/share/metainfo/*.metainfo.xml)
desktop-file-validate "$desktop" || fail "desktop-file-validate refused the desktop entry"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refused the metainfo"
# The tree as software centres read it: the metainfo with the desktop entry and icons it names.
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli refused the installed tree"

# What the desktop entry and the metainfo name.
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ -x "$root/usr/bin/$(entry Exec)" ] || fail "Exec=$(entry Exec) is not in /usr/bin"
icon=$(entry Icon)
for size in 16 24 32 48 64 128 256; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  file -b "$png" | grep -q "PNG image data, $size x $size," || fail "$png: $(file -b "$png")"
done
for launchable in $(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo"); do
  [ -f "$root/usr/share/applications/$launchable" ] || fail "metainfo names a missing $launchable"
done
for binary in $(sed -n 's:.*<binary>\(.*\)</binary>.*:\1:p' "$metainfo"); do
  [ -x "$root/usr/bin/$binary" ] || fail "metainfo names a missing /usr/bin/$binary"
done
for binary in "$root"/usr/bin/*; do
  [ -f "$root/usr/share/man/man1/$(basename "$binary").1.gz" ] || fail "no manual page for $binary"
done

# The manual pages: rendered, and no complaint from groff on the way.
for page in "$root"/usr/share/man/man1/*.1.gz; do
  text=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>"$root/man.err") || fail "man -l $page failed"
  [ ! -s "$root/man.err" ] || fail "man -l $page: $(cat "$root/man.err")"
  grep -q '^NAME' <<<"$text" || fail "$page renders without a NAME section"
done

# The batch scorer, from the unpacked root.
scored=$(printf '0\t82.5\t600\n' | "$root/usr/bin/wilks-batch" --separator . --precision 4 2>/dev/null)
[ "$scored" = $'401.9439\tОК' ] || fail "wilks-batch wrote '$scored'"

# The calculator, from the unpacked root: its window appears, and "Файл" → "Выход" ends
# it with status 0.
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$root}
"$root/usr/bin/wilks-calculator" &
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
echo "package check: $(basename "$deb") passed"
