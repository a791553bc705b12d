#!/usr/bin/env bash
# The batch scorer scoring a results-database-shaped table (Wilks, DOTS and IPF GL at
# once) beside Miller merely copying it (mlr --icsv --ocsv cat), in one run, alternating
# three rounds: CPU seconds, wall seconds and the largest resident memory of each.
# Usage: bench/table_compare.sh [rows (default 3000000)] [build folder]
set -euo pipefail
rows=${1:-3000000}
build=${2:-build-bench}
here=$(cd "$(dirname "$0")/.." && pwd)
command -v mlr >/dev/null || { echo "Miller is missing: apt-get install miller" >&2; exit 1; }
if [ ! -x "$build/tools/wilks-batch" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWILKS_BUILD_GUI=OFF -DWILKS_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target wilks-batch >/dev/null
table=$build/results-$rows.csv
[ -s "$table" ] || awk -v rows="$rows" -v seed=1 -f "$here/bench/make_results_table.awk" >"$table"
echo "table: $rows rows, $(head -1 "$table" | tr ',' '\n' | wc -l) columns, $(($(stat -c %s "$table") / 1000000)) MB"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for round in 1 2 3; do
  /usr/bin/time -f "%U %S %e %M" -o "$work/mlr.$round" mlr --icsv --ocsv cat "$table" >/dev/null
  /usr/bin/time -f "%U %S %e %M" -o "$work/batch.$round" \
    "$build/tools/wilks-batch" --table --formula wilks,dots,gl "$table" >/dev/null 2>"$work/batch.err" || true
done
summary() { # name: the median of three rounds' CPU and wall seconds, the largest memory
  local cpu wall rss
  cpu=$(for round in 1 2 3; do tail -1 "$work/$1.$round"; done | awk '{ print $1 + $2 }' | sort -g | sed -n 2p)
  wall=$(for round in 1 2 3; do tail -1 "$work/$1.$round"; done | awk '{ print $3 }' | sort -g | sed -n 2p)
  rss=$(for round in 1 2 3; do tail -1 "$work/$1.$round"; done | awk '{ print $4 }' | sort -g | sed -n 3p)
  echo "$cpu $wall $((rss / 1024))"
}
read -r mcpu mwall mrss < <(summary mlr)
read -r bcpu bwall brss < <(summary batch)
printf "  %-45s %8s %8s %10s\n" "" "CPU s" "wall s" "max RSS MB"
printf "  %-45s %8s %8s %10s\n" "mlr --icsv --ocsv cat" "$mcpu" "$mwall" "$mrss"
printf "  %-45s %8s %8s %10s\n" "wilks-batch --table --formula wilks,dots,gl" "$bcpu" "$bwall" "$brss"
awk -v b="$bcpu" -v m="$mcpu" -v bw="$bwall" -v mw="$mwall" \
  'BEGIN { printf "wilks-batch / Miller: %.2f of its CPU time, %.2f of its wall time (goal: below 1)\n", b / m, bw / mw }'
