#!/usr/bin/env bash
# Side by side in one run: a whole recalculation against strtold_l + snprintf("%.17Le"),
# then the batch scorer's lines per second. Usage: bench/compare.sh [build folder]
set -euo pipefail
build=${1:-build-bench}
here=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -x "$build/bench/calc_bench" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWILKS_BUILD_GUI=OFF -DWILKS_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target calc_bench wilks-batch >/dev/null

csv=$(mktemp)
trap 'rm -f "$csv" "$csv.in"' EXIT
"$build/bench/calc_bench" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null > "$csv"
echo "median times (ns), 10 repetitions:"
awk -F, '/_median"/ { gsub(/"/, "", $1); sub(/_median$/, "", $1); printf "  %-34s %8.1f\n", $1, $4 }' "$csv"
awk -F, '
  /"Recalculation_median"/ { a = $4 }
  /"LibraryBaseline_median"/ { b = $4 }
  END { printf "Recalculation / (strtold_l + snprintf): %.2f (goal: at most 1.5)\n", a / b }' "$csv"

# The batch scorer on a million typical lines, from a file and through pipes (where it
# asks before each read whether more input is waiting): the best of three runs each.
awk 'BEGIN { srand(1); for (i = 0; i < 1000000; i++)
  printf "%d\t%.2f\t%.1f\n", i % 2, 40 + rand() * 100, 100 + rand() * 900 }' > "$csv.in"
batch_rate() { # label command...
  local label=$1 best=0 start end; shift
  for _ in 1 2 3; do
    start=$(date +%s.%N)
    "$@"
    end=$(date +%s.%N)
    best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { r = 1000000 / (e - s); print (r > b ? r : b) }')
  done
  awk -v r="$best" -v l="$label" 'BEGIN { printf "wilks-batch, %s: %.0f lines per second (1,000,000 lines in %.2f s)\n", l, r, 1000000 / r }'
}
from_file() { "$build/tools/wilks-batch" --separator . < "$csv.in" > /dev/null; }
through_pipes() { cat "$csv.in" | "$build/tools/wilks-batch" --separator . | cat > /dev/null; }
batch_rate "from a file" from_file
batch_rate "through pipes" through_pipes
