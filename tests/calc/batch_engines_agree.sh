#!/usr/bin/env bash
# The two engines' batch scorers give the same output, byte for byte, on every text, value
# and score input of the MPFR oracle test: the exact encodings of what was read and
# computed (--hex) and the score texts at 10 decimals.
#   batch_engines_agree.sh <oracle test> <wilks-batch x87> <wilks-batch portable> <work folder>
set -euo pipefail
oracle=$1 x87=$2 portable=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
WILKS_ORACLE_CORPUS=$work "$oracle" >/dev/null
lines=0
for corpus in "$work"/corpus-*.txt; do
  code=${corpus##*corpus-}
  separator=$(printf "\\$(printf '%03o' "${code%.txt}")")
  lines=$((lines + $(wc -l < "$corpus")))
  for options in "--hex" "--precision 10"; do
    # shellcheck disable=SC2086
    "$x87" --separator "$separator" $options "$corpus" > "$work/x87.out" || true
    # shellcheck disable=SC2086
    "$portable" --separator "$separator" $options "$corpus" > "$work/portable.out" || true
    if ! cmp -s "$work/x87.out" "$work/portable.out"; then
      echo "the engines differ on $corpus with $options:"
      diff "$work/x87.out" "$work/portable.out" | head -20
      exit 1
    fi
  done
done
[ "$lines" -gt 300000 ] || { echo "only $lines lines: the corpus was not written"; exit 1; }
echo "the engines agree on all $lines lines, both ways"
