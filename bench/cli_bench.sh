#!/usr/bin/env bash
# orderings-cli against its goals, each case beside the fill floor in the
# same run, runs taken in turn:
#  - LETTERS letters without pairs (12: 479,001,600 lines, 6.2 GB) to
#    /dev/null and through `| wc -l`;
#  - TINY_MIB MiB of tiny specifications ("ab\nab\n" repeated): time and
#    peak memory from a regular file, from a pipe, with the log and the
#    output in two files and in one, and how many writes each made.
# Prints the median of RUNS runs (TINY_RUNS for the tiny input) per case.
#   bench/cli_bench.sh TOOL FILL_FLOOR
#   (or: cmake --build --preset release --target cli_goals)
set -euo pipefail

tool=${1:?usage: cli_bench.sh TOOL FILL_FLOOR}
floor=${2:?usage: cli_bench.sh TOOL FILL_FLOOR}
runs=${RUNS:-5}
tiny_runs=${TINY_RUNS:-1}
tiny_mib=${TINY_MIB:-100}
letters=${LETTERS:-12}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
WORK=$work
# shellcheck source=timing.sh
. "$(dirname "$0")/timing.sh"

alphabet=abcdefghijklmnopqrstuvwxyz
printf '%s\n\n' "${alphabet:0:$letters}" >"$work/letters.txt"
# The tiny input by doubling, then cut to whole specifications.
printf 'ab\nab\n' >"$work/tiny.txt"
while [ "$(stat -c %s "$work/tiny.txt")" -lt $((tiny_mib * 1048576)) ]; do
  cat "$work/tiny.txt" "$work/tiny.txt" >"$work/doubled.txt"
  mv "$work/doubled.txt" "$work/tiny.txt"
done
truncate -s $((tiny_mib * 1048576 / 6 * 6)) "$work/tiny.txt"
tiny_bytes=$(stat -c %s "$work/tiny.txt")
specifications=$((tiny_bytes / 6))

echo "== $letters letters without pairs, $runs runs each, in turn"
for _ in $(seq "$runs"); do
  timed "floor to /dev/null" "'$floor' $letters >/dev/null"
  timed "tool to /dev/null" "'$tool' '$work/letters.txt' >/dev/null 2>&1"
  timed "floor | wc -l" "'$floor' $letters | wc -l >/dev/null"
  timed "floor, pipe enlarged | wc -l" "'$floor' --enlarge-pipe $letters | wc -l >/dev/null"
  timed "tool | wc -l" "'$tool' '$work/letters.txt' 2>/dev/null | wc -l >/dev/null"
done
for name in "floor to /dev/null" "tool to /dev/null" "floor | wc -l" \
            "floor, pipe enlarged | wc -l" "tool | wc -l"; do
  report "$name"
done
awk -v a="$(median "tool to /dev/null" 1)" -v b="$(median "floor to /dev/null" 1)" \
  'BEGIN { printf "tool / floor to /dev/null: %.2f\n", a / b }'
awk -v a="$(median "tool | wc -l" 1)" -v b="$(median "floor | wc -l" 1)" \
    -v c="$(median "floor, pipe enlarged | wc -l" 1)" \
  'BEGIN { printf "tool / floor through | wc -l: %.2f (floor with the pipe enlarged: %.2f)\n", a / b, a / c }'

echo "== $tiny_bytes bytes of tiny specifications ($specifications), $tiny_runs runs each"
for _ in $(seq "$tiny_runs"); do
  timed "tiny: file, both to /dev/null" "'$tool' '$work/tiny.txt' >/dev/null 2>&1"
  timed "tiny: pipe, both to /dev/null" "cat '$work/tiny.txt' | '$tool' >/dev/null 2>&1"
  timed "tiny: file, >out 2>log" "'$tool' '$work/tiny.txt' >'$work/out' 2>'$work/log'"
  timed "tiny: file, >both 2>&1" "'$tool' '$work/tiny.txt' >'$work/both' 2>&1"
done
for name in "tiny: file, both to /dev/null" "tiny: pipe, both to /dev/null" \
            "tiny: file, >out 2>log" "tiny: file, >both 2>&1"; do
  report "$name"
done
awk -v t="$(median "tiny: file, both to /dev/null" 1)" -v n="$specifications" \
    -v m="$(median "tiny: file, both to /dev/null" 2)" -v s="$tiny_bytes" \
  'BEGIN { printf "per specification: %.3f us; peak - input: %.1f MiB\n", t * 1e6 / n, (m * 1024 - s) / 1048576 }'
if command -v strace >/dev/null; then
  for redirect in ">'$work/out' 2>'$work/log'" ">'$work/both' 2>&1"; do
    writes=$(sh -c "strace -f -c -e trace=write,writev -o '$work/strace' '$tool' '$work/tiny.txt' $redirect";
             awk '$NF == "write" || $NF == "writev" { n += $4 } END { print n + 0 }' "$work/strace")
    echo "writes with $redirect: $writes" | sed "s|'$work/||g; s|'||g"
  done
fi
