#!/usr/bin/env bash
# Other machines, really run: the numeric core, the batch scorer and the numeric tests built
# with Debian's cross compilers and run through an emulator on this machine.
#   windows  Windows x64 (MinGW-w64; long double is the x87 format there), under wine;
#   arm64    ARM64 Linux (no x87: the portable engine), under qemu-aarch64.
# On each machine the numeric tests run, and the batch scorer's output on a table of lines
# and on twenty thousand generated ones must be byte for byte this machine's own.
#
# Usage: tests/cross/run.sh [windows] [arm64]     (both when none is named)
# The reference is WILKS_NATIVE_BUILD/tools/wilks-batch when that names a built tree (the
# test script passes its own, on the x87 engine); otherwise a small native tree on the x87
# engine is built in build-cross/native.
# WILKS_CROSS_LINES sets how many lines are generated (default 20000).
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib.sh"

HERE="$ROOT/tests/cross"
BUILD="$ROOT/build-cross"
LINES=${WILKS_CROSS_LINES:-20000}
machines=("$@")
[ ${#machines[@]} -gt 0 ] || machines=(windows arm64)

step() { printf '\n== %s\n' "$*"; }
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }
failures=0
checks=0
WORK=$(mktemp -d /tmp/wilks-cross-XXXXXX)
cleanup() {
  [ -z "${WINESERVER:-}" ] || WINEPREFIX="$WORK/wine" "$WINESERVER" -k 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

configure() { # build dir, then cmake arguments
  local dir=$1
  shift
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWILKS_BUILD_GUI=OFF \
    -DWILKS_BUILD_BENCH=OFF "$@" >/dev/null
}

native_batch() {
  if [ -n "${WILKS_NATIVE_BUILD:-}" ] && [ -x "$WILKS_NATIVE_BUILD/tools/wilks-batch" ]; then
    NATIVE="$WILKS_NATIVE_BUILD/tools/wilks-batch"
    return
  fi
  step "Native batch scorer (the reference)"
  configure "$BUILD/native" -DWILKS_BUILD_TESTS=OFF -DWILKS_ENGINE=x87
  cmake --build "$BUILD/native" -j "$(build_jobs)" --target wilks-batch
  NATIVE="$BUILD/native/tools/wilks-batch"
}

# The table of lines: every case the scorer's own tests name, then the generated ones.
make_inputs() {
  printf '%s\n' $'0\t82.5\t600' $'МУЖ\t100\t700' $'1\t60\t400' $'ЖЕН\t180\t500' $'0\t34.99\t100' \
    $'0\t\t' $'0\t35\t750' $'0\t100\t3E4929' $'0\t100\t-0' $'0\t100' $'x\t100\t700' \
    $'0\t100\t700\t1' '' $'1\t60\t400\r' $'0\t\xff\xfe\t700' $'0\t82.5\x1a\t600' $'0\t 1e2 \t700' \
    >"$WORK/table"
  awk -v count="$LINES" -v seed=20261213 -f "$HERE/make_lines.awk" >"$WORK/generated"
  cat "$WORK/table" "$WORK/generated" >"$WORK/lines"
  tr . , <"$WORK/lines" >"$WORK/lines-comma"
  {
    printf 'Name,Sex,Event,Equipment,BodyweightKg,TotalKg\r\n'
    printf '"Doe, John",M,SBD,Raw,82.5,600\r\n"Two\nLines",F,B,Single-ply,60,400\r\nX,Mx,SBD,Wraps,35,1e4000\r\n'
  } >"$WORK/table.csv"
  mkdir -p "$WORK/files"
  printf '0\t100\t700\n' >"$WORK/files/a"
  printf '1\t60\t400\n' >"$WORK/files/b"
  {
    printf '0\t100\t%s\n' "$(head -c 10000000 /dev/zero | tr '\0' 7)"
    printf '0\t%s100\t700\n' "$(head -c 10000000 /dev/zero | tr '\0' 0)"
  } >"$WORK/long"
}

# Runs this machine's scorer and the target's (TARGET) on the same input with the same
# arguments: standard output and exit status must match byte for byte, and standard error
# too when the arguments name no file.
compare() { # name, input file, environment (one VAR=value or ""), arguments...
  local name=$1 input=$2 environment=$3
  shift 3
  local native_status=0 target_status=0
  env LC_ALL=C ${environment:+"$environment"} "$NATIVE" "$@" <"$input" >"$WORK/native.out" \
    2>"$WORK/native.err" || native_status=$?
  env LC_ALL=C ${environment:+"$environment"} "${TARGET[@]}" "$@" <"$input" >"$WORK/target.out" \
    2>"$WORK/target.err" || target_status=$?
  checks=$((checks + 1))
  if ! cmp -s "$WORK/native.out" "$WORK/target.out"; then
    fail "$name: output differs from this machine's"
    diff <(cut -c1-200 "$WORK/native.out") <(cut -c1-200 "$WORK/target.out") | head -10 >&2 || true
  elif [ "$native_status" != "$target_status" ]; then
    fail "$name: exit status $target_status, here $native_status"
  elif ! cmp -s "$WORK/native.err" "$WORK/target.err" && [[ "$*" != *"$WORK/files"* ]]; then
    fail "$name: standard error differs"
    diff "$WORK/native.err" "$WORK/target.err" | head -10 >&2 || true
  fi
}

compare_batch() {
  local before=$failures before_checks=$checks
  compare "generated lines, --hex" "$WORK/lines" "" --hex
  compare "generated lines, 10 places" "$WORK/lines" "" --precision 10
  compare "generated lines, default precision" "$WORK/lines" ""
  compare "generated lines, 0 places" "$WORK/lines" "" --precision=0
  compare "generated lines, comma" "$WORK/lines-comma" "" --separator , --precision 7
  compare "generated lines, every formula" "$WORK/lines" "" --formula wilks,dots,gl,wilks2020 --precision 10
  compare "generated lines, every formula in pounds" "$WORK/lines-comma" "" --formula gl,dots,wilks2020,wilks \
    --units lb --event bench --equipment equipped --separator , --precision 3
  compare "generated lines, the federations' other scores, age-adjusted" "$WORK/lines" "" \
    --formula ipf,glossbrenner,schwartzmalone,reshel,nasa,ah,mcculloch --age-adjusted --event squat --precision 10
  compare "a table" "$WORK/table.csv" "" --table --formula wilks,dots,gl,wilks2020
  compare "ten-megabyte lines" "$WORK/long" "" --hex
  compare "files in order" "$WORK/files/a" "" "$WORK/files/a" - "$WORK/files/b"
  compare "a missing file" "$WORK/files/a" "" "$WORK/files/missing" "$WORK/files/b"
  compare "help" /dev/null "" --help
  local options
  for options in "--precision 11" "--precision -1" "--precision" "--precision x" "--separator ab" \
    "--separator 5" "--separator E" "--bogus" "-x"; do
    # shellcheck disable=SC2086 # the options are words
    compare "bad options $options" "$WORK/files/a" "" $options
  done
  compare "no such locale" "$WORK/table" "LC_ALL=no_SUCH.locale"
  echo "batch scorer: $((checks - before_checks)) runs compared, $((failures - before)) differ" \
    "($(wc -l <"$WORK/lines") lines, $(wc -c <"$WORK/lines") bytes)"
}

# A test binary under the emulator; gtest's own summary is shown.
run_tests() {
  local binary=$1
  shift
  echo "-- ${binary##*/}"
  checks=$((checks + 1))
  if ! "${EMULATOR[@]}" "$binary" --gtest_brief=1 "$@" 2>&1 | grep -v '^Running main()'; then
    fail "${binary##*/}"
  fi
}

windows() {
  step "Windows x64: MinGW-w64 build"
  configure "$BUILD/windows" -DCMAKE_TOOLCHAIN_FILE="$HERE/mingw-w64-x86_64.cmake" \
    -DWILKS_GTEST_SOURCE=/usr/src/googletest -DWILKS_BUILD_ORACLE=OFF
  cmake --build "$BUILD/windows" -j "$(build_jobs)"
  # The scorer on the portable engine too (built on demand only).
  if cmake --build "$BUILD/windows" --target help | grep -q '^wilks-batch-portable'; then
    cmake --build "$BUILD/windows" -j "$(build_jobs)" --target wilks-batch-portable
  fi

  step "Windows x64: under wine"
  local wine
  wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
  WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver)
  # No Mono or Gecko: wine would offer to install them, in a window when there is a display.
  export WINEPREFIX="$WORK/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # One server for the whole stage: a cold start costs seconds, a warm one a tenth.
  mkdir -p "$WINEPREFIX"
  "$WINESERVER" -p
  "$wine" cmd /c exit >"$WORK/wine-prefix.log" 2>&1 || true
  EMULATOR=("$wine")
  # Both engines' tests, and the two engines against each other as MinGW compiles them (a
  # tenth of the native test's operations: the compiler differs, not the arithmetic).
  local binary
  for binary in calc_test calc_test_portable engine_identity_test engine_identity_plain_test; do
    [ -f "$BUILD/windows/tests/calc/$binary.exe" ] || continue
    WILKS_IDENTITY_OPERATIONS=1000000 run_tests "$BUILD/windows/tests/calc/$binary.exe"
  done

  for binary in wilks-batch.exe wilks-batch-portable.exe; do
    [ -f "$BUILD/windows/tools/$binary" ] || continue
    echo "-- $binary"
    TARGET=("$wine" "$BUILD/windows/tools/$binary")
    compare_batch
  done

  # The separator a Windows user chose: the user locale wine takes from LC_ALL, and the
  # decimal setting in the registry, which overrides it.
  local key='HKCU\Control Panel\International'
  separator_is() { # expected, environment for wine
    local got
    got=$(printf '0\t82%s5\t600\n' "$1" | env "${@:2}" "$wine" "$BUILD/windows/tools/wilks-batch.exe")
    checks=$((checks + 1))
    [ "$got" = "401$1"$'9439\tОК' ] || fail "separator '$1' with ${*:2}: got '$got'"
  }
  separator_is . LC_ALL=C
  separator_is , LC_ALL=ru_RU.UTF-8
  "$wine" reg add "$key" /v sDecimal /d '#' /f >/dev/null
  separator_is '#' LC_ALL=C
  "$wine" reg add "$key" /v sDecimal /d '::' /f >/dev/null
  separator_is . LC_ALL=C # longer than one character: the full stop
  "$wine" reg delete "$key" /v sDecimal /f >/dev/null
  separator_is . LC_ALL=C
  "$WINESERVER" -k 2>/dev/null || true
  unset WINESERVER
}

arm64() {
  step "ARM64 Linux: cross build"
  configure "$BUILD/arm64" -DCMAKE_TOOLCHAIN_FILE="$HERE/aarch64-linux-gnu.cmake" \
    -DWILKS_GTEST_SOURCE=/usr/src/googletest -DWILKS_BUILD_ORACLE=OFF
  cmake --build "$BUILD/arm64" -j "$(build_jobs)"

  step "ARM64 Linux: under qemu-aarch64"
  EMULATOR=(qemu-aarch64 -L /usr/aarch64-linux-gnu)
  local binary
  for binary in calc_test calc_allocation_test batch_test; do
    run_tests "$BUILD/arm64/tests/calc/$binary"
  done
  TARGET=("${EMULATOR[@]}" "$BUILD/arm64/tools/wilks-batch")
  compare_batch
}

install_missing cmake ninja-build g++ libgtest-dev g++-mingw-w64-x86-64 wine64 g++-aarch64-linux-gnu qemu-user
ensure_russian_locale
native_batch
make_inputs
for machine in "${machines[@]}"; do
  case $machine in
    windows | arm64) SECONDS=0; "$machine"; echo "$machine: ${SECONDS} s" ;;
    *) echo "unknown machine '$machine' (windows, arm64)" >&2; exit 2 ;;
  esac
done
echo
echo "cross: $((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
