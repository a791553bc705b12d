#!/usr/bin/env bash
# A table ranked beside the same table scored: the results database's shape, 3 million
# rows (bench/make_results_table.awk), `wilks-batch --table --formula gl` and `--table
# --rank gl` alternating, five rounds: CPU seconds, wall seconds and the largest resident
# memory of each, medians. Usage: bench/rank_compare.sh [rows (default 3000000)] [build folder]
set -euo pipefail
rows=${1:-3000000}
build=${2:-build-bench}
here=$(cd "$(dirname "$0")/.." && pwd)
if [ ! -x "$build/tools/wilks-batch" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWILKS_BUILD_GUI=OFF -DWILKS_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target wilks-batch >/dev/null
table=$build/results-$rows.csv
[ -s "$table" ] || awk -v rows="$rows" -v seed=1 -f "$here/bench/make_results_table.awk" >"$table"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for round in 1 2 3 4 5; do
  /usr/bin/time -f "%U %S %e %M" -o "$work/scored.$round" "$build/tools/wilks-batch" --table --formula gl "$table" \
    >/dev/null 2>"$work/scored.err" || true
  /usr/bin/time -f "%U %S %e %M" -o "$work/ranked.$round" "$build/tools/wilks-batch" --table --rank gl "$table" \
    >/dev/null 2>"$work/ranked.err" || true
done
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
summary() { # name: the medians of CPU and wall seconds, the largest memory in MB
  local cpu wall rss
  cpu=$(for r in 1 2 3 4 5; do tail -1 "$work/$1.$r"; done | awk '{ print $1 + $2 }' | median)
  wall=$(for r in 1 2 3 4 5; do tail -1 "$work/$1.$r"; done | awk '{ print $3 }' | median)
  rss=$(for r in 1 2 3 4 5; do tail -1 "$work/$1.$r"; done | awk '{ print $4 }' | sort -g | tail -1)
  echo "$cpu $wall $((rss / 1024))"
}
read -r scpu swall srss < <(summary scored)
read -r rcpu rwall rrss < <(summary ranked)
printf "  %-35s %8s %8s %10s\n" "$rows rows, medians of 5" "CPU s" "wall s" "max RSS MB"
printf "  %-35s %8s %8s %10s\n" "wilks-batch --table --formula gl" "$scpu" "$swall" "$srss"
printf "  %-35s %8s %8s %10s\n" "wilks-batch --table --rank gl" "$rcpu" "$rwall" "$rrss"
awk -v r="$rcpu" -v s="$scpu" -v rw="$rwall" -v sw="$swall" \
  'BEGIN { printf "ranked / scored: %.2f of the CPU time, %.2f of the wall time (goal: at most 2)\n", r / s, rw / sw }'
