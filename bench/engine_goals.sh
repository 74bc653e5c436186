#!/usr/bin/env bash
# The listing's goals through orderings-cli, each beside the fill floor (the
# same bytes copied into a reused buffer) in the same run, runs taken in turn:
#  - 12 letters without pairs (479,001,600 lines, 6.2 GB) to /dev/null and
#    through `| wc -l`; the 5x5 grid (701,149,020 lines, 18 GB) to /dev/null;
#    the 26-letter chain (one line, both step counts from the table);
#  - beyond 26 positions: a 21-letter chain with six digits (27 positions,
#    213,127,200 lines), 14 doubled letters in a chain (28 positions,
#    16,384 lines), the 26-letter chain with three digits (29 positions,
#    21,924 lines), and 36 characters without pairs up to the first line.
# Prints the median of RUNS runs per case.
#   bench/engine_goals.sh TOOL FILL_FLOOR
#   (or: cmake --build --preset release --target engine_goals)
set -euo pipefail

tool=${1:?usage: engine_goals.sh TOOL FILL_FLOOR}
floor=${2:?usage: engine_goals.sh TOOL FILL_FLOOR}
runs=${RUNS:-3}

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# shellcheck source=timing.sh
. "$(dirname "$0")/timing.sh"

printf 'abcdefghijkl\n\n' >"$WORK/letters12.txt"
printf '%s\n%s\n' abcdefghijklmnopqrstuvwxy \
  'ab af bc bg cd ch de di ej fg fk gh gl hi hm ij in jo kl kp lm lq mn mr no ns ot pq pu qr qv rs rw st sx ty uv vw wx xy' \
  >"$WORK/grid5x5.txt"
printf '%s\n%s\n' abcdefghijklmnopqrstuvwxyz \
  'ab bc cd de ef fg gh hi ij jk kl lm mn no op pq qr rs st tu uv vw wx xy yz' >"$WORK/chain26.txt"
printf '%s\n%s\n' abcdefghijklmnopqrstu123456 \
  'ab bc cd de ef fg gh hi ij jk kl lm mn no op pq qr rs st tu' >"$WORK/positions27.txt"
printf '%s\n%s\n' aabbccddeeffgghhiijjkkllmmnn 'ab bc cd de ef fg gh hi ij jk kl lm mn' \
  >"$WORK/positions28.txt"
printf '%s\n%s\n' abcdefghijklmnopqrstuvwxyz123 \
  'ab bc cd de ef fg gh hi ij jk kl lm mn no op pq qr rs st tu uv vw wx xy yz' >"$WORK/positions29.txt"
printf 'abcdefghijklmnopqrstuvwxyz0123456789\n\n' >"$WORK/letters36.txt"

echo "== listing beside the fill floor, $runs runs each, in turn"
for _ in $(seq "$runs"); do
  timed "12 letters: floor to /dev/null" "'$floor' 12 >/dev/null"
  timed "12 letters: tool to /dev/null" "'$tool' '$WORK/letters12.txt' >/dev/null 2>&1"
  timed "12 letters: floor | wc -l" "'$floor' --enlarge-pipe 12 | wc -l >/dev/null"
  timed "12 letters: tool | wc -l" "'$tool' '$WORK/letters12.txt' 2>/dev/null | wc -l >/dev/null"
  timed "5x5 grid: floor to /dev/null" "'$floor' --lines 701149020 26 >/dev/null"
  timed "5x5 grid: tool to /dev/null" "'$tool' '$WORK/grid5x5.txt' >/dev/null 2>&1"
  timed "26-letter chain: tool" "'$tool' '$WORK/chain26.txt' >/dev/null 2>&1"
done
for name in "12 letters: floor to /dev/null" "12 letters: tool to /dev/null" \
            "12 letters: floor | wc -l" "12 letters: tool | wc -l" \
            "5x5 grid: floor to /dev/null" "5x5 grid: tool to /dev/null" "26-letter chain: tool"; do
  report "$name"
done
ratio "12 letters, tool / floor to /dev/null" "12 letters: tool to /dev/null" \
  "12 letters: floor to /dev/null"
ratio "12 letters, tool / floor through | wc -l" "12 letters: tool | wc -l" "12 letters: floor | wc -l"
ratio "5x5 grid, tool / floor to /dev/null" "5x5 grid: tool to /dev/null" "5x5 grid: floor to /dev/null"

echo "== beyond 26 positions, $runs runs each"
for _ in $(seq "$runs"); do
  timed "27 positions: tool to /dev/null" "'$tool' '$WORK/positions27.txt' >/dev/null 2>&1"
  timed "28 positions: tool to /dev/null" "'$tool' '$WORK/positions28.txt' >/dev/null 2>&1"
  timed "29 positions: tool to /dev/null" "'$tool' '$WORK/positions29.txt' >/dev/null 2>&1"
  timed "36 characters: first line" "'$tool' '$WORK/letters36.txt' 2>/dev/null | head -n 1 >/dev/null"
done
for name in "27 positions: tool to /dev/null" "28 positions: tool to /dev/null" \
            "29 positions: tool to /dev/null" "36 characters: first line"; do
  report "$name"
done
awk -v t="$(median "27 positions: tool to /dev/null" 1)" \
  'BEGIN { printf "27 positions: %.1f million lines a second\n", 213127200 / t / 1e6 }'
