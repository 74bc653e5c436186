#!/usr/bin/env bash
# orderings-cli on long variable lines and on many tiny specifications,
# each case RUNS times (median seconds and peak memory), every case within
# TIMEOUT seconds (killed cases show as such):
#   a letter written 20,000, 50,000, 100,000 and 10^7 times without pairs,
#   and "ab" written 7,500, 15,000 and 50,000 times with a before b, in the
#   modes that answer them (the listing: its first 2 lines);
#   10^6 specifications "ab" / "ab" in every mode, against the listing.
# Each run gets MEMORY_KIB of address space (4 GiB).
# Memory should stay within the input's size plus 64 MiB plus the exact
# numbers a mode holds; a count past ten million digits is refused at once.
#   bench/long_lines_goals.sh TOOL
#   (or: cmake --build --preset release --target long_lines_goals)
set -euo pipefail

tool=${1:?usage: long_lines_goals.sh TOOL}
runs=${RUNS:-3}
limit=${TIMEOUT:-120}
# Address space per run, in KiB: a case past it fails instead of taking the
# machine's memory.
memory=${MEMORY_KIB:-4194304}

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# shellcheck source=timing.sh
. "$(dirname "$0")/timing.sh"

repeat a 20000 "" "$WORK/a20k.txt"
repeat a 50000 "" "$WORK/a50k.txt"
repeat a 100000 "" "$WORK/a100k.txt"
repeat a 10000000 "" "$WORK/a10m.txt"
for n in 7500 15000 50000; do repeat ab "$n" "a b" "$WORK/ab$n.txt"; done
{ yes ab || true; } | head -n 2000000 >"$WORK/tiny.txt"

case_() { # NAME ARGS...
  local name=$1
  shift
  for _ in $(seq "$runs"); do
    timed "$name" "ulimit -v $memory; timeout $limit $tool $* >/dev/null 2>&1 || true"
  done
  report "$name"
}
first_lines() { # NAME INPUT
  for _ in $(seq "$runs"); do
    timed "$1" "ulimit -v $memory; timeout $limit $tool $2 2>/dev/null | head -n 2 >/dev/null || true"
  done
  report "$1"
}

for input in a20k a50k a100k ab7500 ab15000 ab50000; do
  case_ "$input --count" --count "$WORK/$input.txt"
  case_ "$input --count --no-steps" --count --no-steps "$WORK/$input.txt"
  case_ "$input --limit 1" --limit 1 "$WORK/$input.txt"
  case_ "$input --random 2 --no-steps" --random 2 --no-steps "$WORK/$input.txt"
  first_lines "$input listing, 2 lines" "$WORK/$input.txt"
done
case_ "a10m --count (refused)" --count "$WORK/a10m.txt"
first_lines "a10m listing, 2 lines" "$WORK/a10m.txt"

case_ "tiny listing" "$WORK/tiny.txt"
for mode in --count "--limit 1" "--from 2" "--rank ab" "--random 1 --seed 1" --stats; do
  case_ "tiny $mode" "$mode" "$WORK/tiny.txt"
  ratio "  tiny $mode over the listing" "tiny $mode" "tiny listing"
done
