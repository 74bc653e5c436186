#!/usr/bin/env bash
# orderings-cli's modes against their goals, through the tool and with its
# log: every mode on five specifications of 25 or 26 letters within 3 s and
# 600 MiB of peak memory, each case RUNS times (median):
#   26 letters without pairs; the 26-letter fence (a < b > c < d ...); the
#   5x5 grid; one letter before the 25 others; 13 separate pairs.
# The modes: --count; --limit 1000; --from K --limit 10000000 for K = 1 and
# for K = 10^25 (the cost should not depend on K); --from K --limit 1000
# for K = the count without its last digit (about a tenth of the way), whose
# first line is then ranked back with --rank (checked); --random 1000000
# --seed 1.
# With BASELINE set to another build of the tool, the listing (12 letters
# and the 5x5 grid to /dev/null) is timed for both, runs taken in turn.
#   bench/cli_modes_goals.sh TOOL
#   (or: cmake --build --preset release --target cli_modes_goals)
set -euo pipefail

tool=${1:?usage: cli_modes_goals.sh TOOL}
runs=${RUNS:-3}
baseline=${BASELINE:-}

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# shellcheck source=timing.sh
. "$(dirname "$0")/timing.sh"

letters=abcdefghijklmnopqrstuvwxyz
printf '%s\n\n' "$letters" >"$WORK/letters.txt"
printf '%s\n%s\n' "$letters" \
  'ab cb cd ed ef gf gh ih ij kj kl ml mn on op qp qr sr st ut uv wv wx yx yz' >"$WORK/fence.txt"
printf '%s\n%s\n' abcdefghijklmnopqrstuvwxy \
  'ab af bc bg cd ch de di ej fg fk gh gl hi hm ij in jo kl kp lm lq mn mr no ns ot pq pu qr qv rs rw st sx ty uv vw wx xy' \
  >"$WORK/grid.txt"
printf '%s\n%s\n' "$letters" \
  'ab ac ad ae af ag ah ai aj ak al am an ao ap aq ar as at au av aw ax ay az' >"$WORK/first.txt"
printf '%s\n%s\n' "$letters" 'ab cd ef gh ij kl mn op qr st uv wx yz' >"$WORK/pairs.txt"
printf 'abcdefghijkl\n\n' >"$WORK/letters12.txt"

inputs="letters fence grid first pairs"
modes="count limit from-1 from-1e25 from-tenth rank random"

# args MODE INPUT: the tool's arguments for MODE on INPUT.
args() {
  local file="$WORK/$2.txt"
  case $1 in
    count) echo "--count '$file'" ;;
    limit) echo "--limit 1000 '$file'" ;;
    from-1) echo "--from 1 --limit 10000000 '$file'" ;;
    from-1e25) echo "--from 10000000000000000000000000 --limit 10000000 '$file'" ;;
    from-tenth) echo "--from $(cat "$WORK/$2.tenth") --limit 1000 '$file'" ;;
    rank) echo "--rank $(cat "$WORK/$2.word") '$file'" ;;
    random) echo "--random 1000000 --seed 1 '$file'" ;;
  esac
}

for input in $inputs; do
  count=$("$tool" --count "$WORK/$input.txt" 2>/dev/null)
  tenth=${count%?}
  echo "$tenth" >"$WORK/$input.tenth"
  "$tool" --from "$tenth" --limit 1 "$WORK/$input.txt" 2>/dev/null >"$WORK/$input.word"
  ranked=$("$tool" --rank "$(cat "$WORK/$input.word")" "$WORK/$input.txt" 2>/dev/null)
  if [ "$ranked" != "$tenth" ]; then
    echo "$input: --rank of ordering $tenth gave $ranked" >&2
    exit 1
  fi
  echo "$input: $count orderings; K = $tenth is $(cat "$WORK/$input.word")"
done

echo "== every mode, $runs runs each"
for _ in $(seq "$runs"); do
  for input in $inputs; do
    for mode in $modes; do
      timed "$input $mode" "'$tool' $(args "$mode" "$input") >/dev/null 2>&1"
    done
  done
done
over=0
for input in $inputs; do
  for mode in $modes; do
    name="$input $mode"
    seconds=$(median "$name" 1)
    kib=$(median "$name" 2)
    verdict=ok
    if awk -v s="$seconds" -v k="$kib" 'BEGIN { exit !(s > 3 || k > 600 * 1024) }'; then
      verdict=OVER
      over=$((over + 1))
    fi
    printf '%-40s %8s s %10s KiB peak  %s\n' "$name" "$seconds" "$kib" "$verdict"
  done
done
ratio "26 letters, --from 10^25 / --from 1" "letters from-1e25" "letters from-1"
echo "cases over 3 s or 600 MiB: $over"

if [ -n "$baseline" ]; then
  echo "== listing to /dev/null, this tool and $baseline, $runs runs each, in turn"
  for _ in $(seq "$runs"); do
    for input in letters12 grid; do
      timed "$input: baseline" "'$baseline' '$WORK/$input.txt' >/dev/null 2>&1"
      timed "$input: tool" "'$tool' '$WORK/$input.txt' >/dev/null 2>&1"
    done
  done
  for input in letters12 grid; do
    report "$input: baseline"
    report "$input: tool"
    ratio "$input, tool / baseline" "$input: tool" "$input: baseline"
  done
fi
