#!/usr/bin/env bash
# Side by side in one run: the numeric core on the x87 engine and on the portable engine,
# and a whole recalculation against strtold_l + snprintf("%.17Le"); then the batch scorer's
# lines per second on both engines. Usage: bench/compare.sh [build folder]
set -euo pipefail
build=${1:-build-bench}
here=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -x "$build/bench/calc_bench" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWILKS_BUILD_GUI=OFF -DWILKS_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target calc_bench calc_bench_portable wilks-batch wilks-batch-portable >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Alternately, x87 then portable, five rounds of two repetitions each: a drift of the
# machine's speed falls on both alike.
for round in 1 2 3 4 5; do
  for engine in x87 portable; do
    binary=$build/bench/calc_bench
    [ "$engine" = portable ] && binary=${binary}_portable
    "$binary" --benchmark_repetitions=2 --benchmark_format=csv 2>/dev/null | grep -v '_mean\|_median\|_stddev\|_cv' \
      | tail -n +2 >> "$work/$engine.csv"
  done
done
median() { # name, file: the median CPU time of that benchmark's runs (steadier than the
  # clock on a shared machine)
  grep "^\"$1\"," "$2" | cut -d, -f4 | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
echo "median CPU times (ns) of 10 runs each, the engines alternating:"
printf "  %-30s %10s %10s %9s\n" benchmark x87 portable portable/x87
cut -d, -f1 "$work/x87.csv" | awk '!seen[$0]++' | while read -r name; do
  x=$(median "${name//\"/}" "$work/x87.csv") p=$(median "${name//\"/}" "$work/portable.csv")
  awk -v n="${name//\"/}" -v x="$x" -v p="$p" 'BEGIN { printf "  %-30s %10.1f %10.1f %9.2f\n", n, x, p, p / x }'
done
x=$(median Recalculation "$work/x87.csv") p=$(median Recalculation "$work/portable.csv")
b=$(median LibraryBaseline "$work/x87.csv")
awk -v x="$x" -v p="$p" -v b="$b" 'BEGIN {
  printf "Recalculation, portable / x87: %.2f (goal: at most 2)\n", p / x
  printf "Recalculation (x87) / (strtold_l + snprintf): %.2f (goal: at most 1.5)\n", x / b }'

# The batch scorer on a million typical lines, on both engines.
awk 'BEGIN { srand(1); for (i = 0; i < 1000000; i++)
  printf "%d\t%.2f\t%.1f\n", i % 2, 40 + rand() * 100, 100 + rand() * 900 }' > "$work/lines"
for engine in x87 portable; do
  binary=$build/tools/wilks-batch
  [ "$engine" = portable ] && binary=$binary-portable
  /usr/bin/time -f "%U %S" -o "$work/time" "$binary" --separator . < "$work/lines" > "$work/$engine.out"
  awk -v n="$engine" '{ t = $1 + $2; printf "wilks-batch (%s): %.0f lines per CPU second (1,000,000 lines in %.2f s)\n", n, 1000000 / t, t }' "$work/time"
done
cmp -s "$work/x87.out" "$work/portable.out" && echo "both engines wrote the same million lines"
