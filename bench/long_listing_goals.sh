#!/usr/bin/env bash
# The listing of very long variable lines through orderings-cli: how soon
# the first line comes and the peak memory, beside the input's size. Each
# input is a variable line and a pair line; its listing never ends, so each
# case reads the first byte (head -c 1), then 300 MB (head -c 300000000),
# with the step counts and with --no-steps:
#   'a' 10^6, 10^7 and 10^8 times without pairs; 'ab' 50,000 and 15,000
#   times with a before b; 'a' 10^5 times before itself (no ordering);
#   10^LARGEST random letters of 4, 10 and 26 with pairs a b c d (e f).
# Prints the median of RUNS runs per case; LARGEST=7 leaves out 10^8.
#   bench/long_listing_goals.sh TOOL
#   (or: cmake --build --preset release --target long_listing_goals)
set -euo pipefail

tool=${1:?usage: long_listing_goals.sh TOOL}
runs=${RUNS:-3}
largest=${LARGEST:-8}

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# shellcheck source=timing.sh
. "$(dirname "$0")/timing.sh"


cases=()
for power in $(seq 6 "$largest"); do
  repeat a $((10 ** power)) "" "$WORK/a1e$power.txt"
  cases+=("a1e$power")
done
repeat ab 50000 "a b" "$WORK/ab50000.txt"
repeat ab 15000 "a b" "$WORK/ab15000.txt"
repeat a 100000 "a a" "$WORK/aa100000.txt"
cases+=(ab50000 ab15000 aa100000)
scatter abcd $((10 ** largest)) "a b c d" "$WORK/random4.txt"
scatter abcdefghij $((10 ** largest)) "a b c d e f" "$WORK/random10.txt"
scatter abcdefghijklmnopqrstuvwxyz $((10 ** largest)) "a b c d e f" "$WORK/random26.txt"
cases+=(random4 random10 random26)

for _ in $(seq "$runs"); do
  for name in "${cases[@]}"; do
    for steps in "" --no-steps; do
      timed "$name $steps first byte" \
        "timeout 60 '$tool' $steps '$WORK/$name.txt' 2>/dev/null | head -c 1 >/dev/null"
      timed "$name $steps 300 MB" \
        "timeout 60 '$tool' $steps '$WORK/$name.txt' 2>/dev/null | head -c 300000000 >/dev/null"
    done
  done
done
for name in "${cases[@]}"; do
  size=$(stat -c %s "$WORK/$name.txt")
  for steps in "" --no-steps; do
    for part in "first byte" "300 MB"; do
      report "$name $steps $part"
    done
    awk -v m="$(median "$name $steps 300 MB" 2)" -v s="$size" -v n="$name $steps" \
      'BEGIN { printf "%-40s %8.1f MiB peak - input\n", n, (m * 1024 - s) / 1048576 }'
  done
done
