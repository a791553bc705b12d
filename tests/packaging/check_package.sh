#!/usr/bin/env bash
# Checks the built packages as a Debian user and maintainer meet them, from the folder
# scripts/package.sh fills (build-package/):
# - lintian, without an error or a warning, on the binary packages (both programs and their
#   -dbgsym packages), on the source package (source/*.dsc), on the ARM64 one (arm64/) and on
#   the binNMU (binnmu/), the last three when they were built;
# - the source package made by "dpkg-source -b" in the working tree is the one
#   scripts/package.sh --source made: the same files, modes and contents;
# - the binNMU's version is the source's with "+b1", its programs say the upstream version,
#   and its release date is the release's;
# - wilks-batch needs no Qt (nor anything graphical); wilks-calculator needs Qt, Qt's
#   translations and the DejaVu fonts its layout is measured with; the ARM64 package depends
#   on the same libraries as this machine's, each with a version where this machine's has one;
# - debian/control in step with the program and the build (check_control.sh);
# - every entry root's, every folder 0755, every file 0644 or (programs) 0755, whatever the
#   builder's umask; no RPATH or RUNPATH; each program's debugging symbols under its build ID;
# - the AppStream and desktop-entry validators; every file the desktop entry and the
#   metainfo name, the icons with an alpha channel and transparent corners at every size;
#   each program's manual page renders without a warning and agrees with its
#   --help and --version (check_manual_page.sh), which give the package's version;
# - from the packages unpacked into a temporary root: the batch scorer (unpacked alone)
#   scores a line, the calculator starts, shows its window and ends on "Выход" (on an X
#   display: run this under scripts/with-xvfb.sh); the ARM64 batch scorer scores the same
#   line under qemu-aarch64.
# Usage: check_package.sh FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=$(cd "$here/../.." && pwd)
folder=$(realpath "$1")
fail() { echo "package check: $*" >&2; exit 1; }

root=$(mktemp -d -t wilks-package-XXXXXX)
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
# The program's own version: the package's without an epoch, a Debian revision or a "+" suffix.
upstream() { local v=${1#*:}; v=${v%-*}; echo "${v%%+*}"; }

# Warnings that do not apply would carry their reason in the package's lintian overrides.
run_lintian() {
  lintian --fail-on error,warning "$1" 2> >(grep -v 'running with root privileges' >&2) ||
    fail "lintian found errors or warnings in $(basename "$1")"
  echo "package check: lintian: $(basename "$1") clean"
}
run_lintian "$(one "$folder/wilks-calculator_*.changes")"
[ -d "$folder/source" ] && run_lintian "$(one "$folder/source/wilks-calculator_*.dsc")"
[ -d "$folder/arm64" ] && run_lintian "$(one "$folder/arm64/wilks-calculator_*.changes")"
[ -d "$folder/binnmu" ] && run_lintian "$(one "$folder/binnmu/wilks-calculator_*.changes")"

# The source package as "dpkg-source -b" makes it in the working tree, build folders and all:
# the same entries (names below the top folder, sizes, whether the owner may run them: the
# tree's other mode bits follow the umask it was checked out under) and contents.
if [ -d "$folder/source" ]; then
  made=$(one "$folder/source/wilks-calculator_*.tar.xz")
  mkdir "$root/dpkg-source"
  (cd "$root/dpkg-source" && dpkg-source -b "$tree" >/dev/null) || fail "dpkg-source -b $tree failed"
  from_tree=$(one "$root/dpkg-source/wilks-calculator_*.tar.xz")
  entries() { tar -tvJf "$1" | sed -E 's#^(.)(..)(.)[^ ]*#\1\3#; s#^(([^ ]+ +){5})[^/]+/?#\1#'; }
  listed=$(diff <(entries "$made") <(entries "$from_tree")) ||
    fail "dpkg-source -b in the tree packs other files than scripts/package.sh --source (< package.sh, > the tree):
$(grep '^[<>]' <<<"$listed" | head -20)"
  mkdir "$root/dpkg-source/made" "$root/dpkg-source/tree"
  tar -C "$root/dpkg-source/made" --strip-components=1 -xJf "$made"
  tar -C "$root/dpkg-source/tree" --strip-components=1 -xJf "$from_tree"
  contents=$(diff -rq "$root/dpkg-source/made" "$root/dpkg-source/tree") ||
    fail "dpkg-source -b in the tree packs other contents than scripts/package.sh --source:
$(head -20 <<<"$contents")"
  echo "package check: dpkg-source -b in the working tree packs what scripts/package.sh --source does"
fi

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
# Every build of wilks-batch depends on the same libraries, each versioned where this machine's
# package has a version (a cross build's toolchain may name none: GLIBCXX_3.4.29 needs 11).
same_depends() { # other package
  local here_items other_items item
  here_items=$(tr ',' '\n' <<<"$batch_depends" | sed 's/^ *//')
  other_items=$(dpkg-deb -f "$1" Depends | tr ',' '\n' | sed 's/^ *//')
  [ "$(sed 's/ .*//' <<<"$here_items" | sort)" = "$(sed 's/ .*//' <<<"$other_items" | sort)" ] ||
    fail "$(basename "$1") depends on other libraries: $(dpkg-deb -f "$1" Depends) (here: $batch_depends)"
  for item in $(grep -F '(' <<<"$here_items" | sed 's/ .*//'); do
    if grep -qxF "$item" <<<"$other_items"; then
      fail "$(basename "$1") depends on $item without a version: $(dpkg-deb -f "$1" Depends)"
    fi
  done
  echo "package check: $(basename "$1") depends on $(dpkg-deb -f "$1" Depends)"
}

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
  [ "$("$program" --version)" = "$name $(upstream "$version")" ] ||
    fail "$name --version says '$("$program" --version)', the package is $version"
  page="$root/desktop/usr/share/man/man1/$name.1.gz"
  [ -f "$page" ] || fail "no manual page for $name"
  "$here/check_manual_page.sh" "$page" "$program" >/dev/null || fail "$name and its manual page disagree"
done

# The release's date, on the manual pages and in the metainfo: that of the changelog's entry
# that released the upstream version (a Debian revision or a rebuild on top keeps it).
# A package's changelog: changelog.gz in a native package, changelog.Debian.gz once a Debian
# revision makes it a packaging of the upstream release.
packaged_changelog() { # unpacked root, package
  local doc="$1/usr/share/doc/$2"
  if [ -f "$doc/changelog.Debian.gz" ]; then echo "$doc/changelog.Debian.gz"; else echo "$doc/changelog.gz"; fi
}
release_date() { # packaged changelog
  local first= entry_version timestamp released=
  zcat "$1" >"$root/changelog"
  while read -r entry_version timestamp; do
    [ -n "$first" ] || first=$(upstream "$entry_version")
    [ "$(upstream "$entry_version")" = "$first" ] || break
    released=$timestamp
  done < <(dpkg-parsechangelog -l "$root/changelog" --all --format rfc822 |
           awk '/^Version:/ { v = $2 } /^Timestamp:/ { print v, $2 }')
  date -u -d "@$released" +%F
}
released=$(release_date "$(packaged_changelog "$root/desktop" wilks-calculator)")
grep -q "<release version=\"$(upstream "$version")\" date=\"$released\"/>" "$root"/desktop/usr/share/metainfo/*.xml ||
  fail "the metainfo's release is not $(upstream "$version") of $released"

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
  [ -f "$root/desktop/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png" ] || fail "no ${size}x${size} icon"
done
# Each icon: its size, an alpha channel, its corners transparent and its middle opaque.
for png in "$root"/desktop/usr/share/icons/hicolor/*/apps/*.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  size=${size%%x*}
  file -b "$png" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA," || fail "$png: $(file -b "$png")"
  last=$((size - 1))
  alpha=$(convert "$png" -format "%[fx:p{0,0}.a] %[fx:p{$last,0}.a] %[fx:p{0,$last}.a] %[fx:p{$last,$last}.a] %[fx:p{$((size / 2)),$((size / 2))}.a]" info:)
  [ "$alpha" = "0 0 0 0 1" ] || fail "$png: corners and middle of alpha $alpha, not transparent corners and an opaque middle"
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
  same_depends "$arm64"
  echo "package check: $(basename "$arm64") scores as this machine's under qemu-aarch64"
fi

# The binNMU: a build daemon's rebuild of wilks-batch, versioned VERSION+b1, its own entry
# in a changelog of its architecture, the program, its page and its date the release's.
if [ -d "$folder/binnmu" ]; then
  rebuilt=$(one "$folder/binnmu/wilks-batch_*.deb")
  [ "$(dpkg-deb -f "$rebuilt" Version)" = "$version+b1" ] ||
    fail "the binNMU is version $(dpkg-deb -f "$rebuilt" Version), not $version+b1"
  [ "$(dpkg-deb -f "$rebuilt" Source)" = "wilks-calculator ($version)" ] ||
    fail "the binNMU's source is '$(dpkg-deb -f "$rebuilt" Source)', not wilks-calculator ($version)"
  dpkg-deb -x "$rebuilt" "$root/binnmu"
  arch=$(dpkg-deb -f "$rebuilt" Architecture)
  zcat "$root/binnmu/usr/share/doc/wilks-batch/changelog.$arch.gz" | head -1 |
    grep -qF "($version+b1) unstable; urgency=low, binary-only=yes" || fail "the binNMU has no entry of its own"
  [ "$(release_date "$(packaged_changelog "$root/binnmu" wilks-batch)")" = "$released" ] ||
    fail "the binNMU's release date is not $released"
  program="$root/binnmu/usr/bin/wilks-batch"
  "$here/check_manual_page.sh" "$root/binnmu/usr/share/man/man1/wilks-batch.1.gz" "$program" >/dev/null ||
    fail "the binNMU's wilks-batch and its manual page disagree"
  zcat "$root/binnmu/usr/share/man/man1/wilks-batch.1.gz" | grep -q "^\.TH [^ ]* 1 \"$released\"" ||
    fail "the binNMU's manual page is not dated $released"
  [ "$(printf '0\t82.5\t600\n' | "$program" --separator . --precision 4)" = $'401.9439\tОК' ] ||
    fail "the binNMU's wilks-batch scores otherwise"
  same_depends "$rebuilt"
  echo "package check: $(basename "$rebuilt") is the binNMU of $version, its wilks-batch $("$program" --version)"
fi

# debian/control in step with the program and the build.
"$here/check_control.sh" "$tree/debian/control" "$root/batch/usr/bin/wilks-batch"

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
