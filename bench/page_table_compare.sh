#!/usr/bin/env bash
# The page scoring a results-database-shaped table beside the native batch scorer on the same
# file (bench/page_table.mjs): CPU and wall seconds per 100,000 rows, in Chromium and Firefox
# ESR, and the page's pieces under Node.
# Usage: bench/page_table_compare.sh [rows (default 100000)] [desktop build (build-test)]
# The page must be built (scripts/web.sh) and the page tests' packages installed (tests/web: npm ci).
set -euo pipefail
rows=${1:-100000}
build=${2:-build-test}
here=$(cd "$(dirname "$0")/.." && pwd)
cmake --build "$build" --target wilks-batch >/dev/null
table=$build/results-$rows.csv
[ -s "$table" ] || awk -v rows="$rows" -v seed=1 -f "$here/bench/make_results_table.awk" >"$table"
cd "$here"
node bench/page_table.mjs build-web/web/site "$build/tools/wilks-batch" "$table"
