#!/usr/bin/env bash
# Every formula, text in to text out, beside the same formula in doubles (strtod, libm,
# snprintf), on 4,096 realistic lifters: five rounds alternating, the median CPU time of
# each. Usage: bench/formula_compare.sh [build folder]
set -euo pipefail
build=${1:-build-bench}
here=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWILKS_BUILD_GUI=OFF -DWILKS_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target formula_compare >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for round in 1 2 3 4 5; do
  "$build/bench/formula_compare" --benchmark_format=csv 2>/dev/null | tail -n +2 >> "$work/runs.csv"
done
median() { # a benchmark's name: the median of its CPU times
  grep "^\"$1\"," "$work/runs.csv" | cut -d, -f4 | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
echo "median CPU ns per score, 5 rounds, text in to text out:"
printf "  %-16s %10s %10s %8s\n" formula exact doubles ratio
for f in wilks dots gl wilks2020 ipf glossbrenner schwartzmalone reshel nasa ah; do
  e=$(median "Exact/$f") d=$(median "Double/$f")
  awk -v f="$f" -v e="$e" -v d="$d" 'BEGIN { printf "  %-16s %10.1f %10.1f %8.2f\n", f, e, d, e / d }'
done
echo "(goal: every ratio at most 1.5)"
