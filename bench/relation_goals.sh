#!/usr/bin/env bash
# Every mode on seeded relations of the kinds users bring, through the tool
# with its log, against the goals; each input once, slowest, median and
# worst memory reported per group.
#   sparse   COUNT connected relations of 26 letters (trees with a few pairs
#            across, sparse bipartite ones, random ones with 2-7 % of the
#            pairs), with the five count-goal cases and the examples of
#            sparse relations: every mode within 3 s and 600 MiB; --count
#            --no-steps (counting alone): median 0.1 s, worst 1 s
#   twice    COUNT each of 26 connected letters with 1, 2 and 3 written
#            twice: on one thread (--threads 1) the step counts (--count)
#            within 3 s and 1 GiB, and every mode on the first TWICE_MODES
#   forty    COUNT inputs of 40 positions: every mode with --no-steps within
#            3 s, and without within 3 s more
#   minima   MINIMA relations of 26 letters in two levels (3-10 maximal
#            ones, each other letter below 1-3 of them): every mode, 10,000
#            lines at most, within 3 s and 600 MiB
#   stats    20 letters without pairs within 0.05 s; the fence and the grid
#            within 0.1 s of their --count; 3,000 relations of 10, 15 and
#            20 letters in one file within 3 s
#   draws    --random 1000000 on the five count-goal cases on one thread
#            and on all (3 s, 0.5 s); 10,000,000 draws of 26 letters (1 s);
#            the 26-letter chain's listing (0.25 s); --count of the fence
#            (0.3 s)
#   bench/relation_goals.sh TOOL RELATION_INPUTS [GROUP...]
#   (COUNT=300 TWICE_MODES=10 MINIMA=100 SEED=1 by default)
set -euo pipefail

tool=${1:?usage: relation_goals.sh TOOL RELATION_INPUTS [GROUP...]}
inputs=${2:?usage: relation_goals.sh TOOL RELATION_INPUTS [GROUP...]}
shift 2
groups=${*:-sparse twice forty minima stats draws}
count=${COUNT:-300}
twiceModes=${TWICE_MODES:-10}
minima=${MINIMA:-100}
seed=${SEED:-1}

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# shellcheck source=timing.sh
. "$(dirname "$0")/timing.sh"

letters=abcdefghijklmnopqrstuvwxyz
fence='ab cb cd ed ef gf gh ih ij kj kl ml mn on op qp qr sr st ut uv wv wx yx yz'
grid='ab af bc bg cd ch de di ej fg fk gh gl hi hm ij in jo kl kp lm lq mn mr no ns ot pq pu qr qv rs rw st sx ty uv vw wx xy'
# The five count-goal cases, one specification a file.
goals() {
  printf '%s\n\n' "$letters" >"$WORK/letters.txt"
  printf '%s\n%s\n' "$letters" "$fence" >"$WORK/fence.txt"
  printf '%s\n%s\n' abcdefghijklmnopqrstuvwxy "$grid" >"$WORK/grid.txt"
  printf '%s\n%s\n' "$letters" \
    'ab ac ad ae af ag ah ai aj ak al am an ao ap aq ar as at au av aw ax ay az' >"$WORK/first.txt"
  printf '%s\n%s\n' "$letters" 'ab cd ef gh ij kl mn op qr st uv wx yz' >"$WORK/pairs.txt"
}

# split FILE PREFIX: one file per specification, PREFIX-1.txt, ...
split() {
  awk -v p="$2" 'NR % 2 == 1 { n++; f = p "-" n ".txt" } { print > f }' "$1"
}

# modes: the arguments of every mode for the input FILE (its K-th ordering
# a tenth of the way down, ranked back), with LINES lines listed and DRAWS
# drawn (1000 and 1000000 by default).
modes() {
  local file=$1 lines=${2:-1000} draws=${3:-1000000} tenth word
  tenth=$("$tool" --count --no-steps "$file" 2>/dev/null | head -n 1)
  tenth=${tenth%?}
  [ -n "$tenth" ] && [ "$tenth" != 0 ] || tenth=1
  word=$("$tool" --from "$tenth" --limit 1 --no-steps "$file" 2>/dev/null | head -n 1)
  echo "count|--count"
  echo "limit|--limit $lines"
  echo "from|--from $tenth --limit $lines"
  [ -n "$word" ] && echo "rank|--rank $word"
  echo "random|--random $draws --seed 1"
  echo "stats|--stats --json"
}

# summary NAME SECONDS KIB: the slowest, median and worst memory of NAME's
# runs against the bounds.
summary() {
  local name=$1 seconds=$2 kib=$3 f
  f=$(figures "$name")
  [ -s "$f" ] || return 0
  sort -n -k1 "$f" | awk -v n="$name" -v s="$seconds" -v k="$kib" '
    { t[NR] = $1; if ($2 > m) m = $2; if ($1 > s) over++ }
    END { printf "%-36s %4d runs  median %6.3f s  slowest %6.3f s  worst %7.1f MiB  over %s s: %d\n",
          n, NR, t[int((NR + 1) / 2)], t[NR], m / 1024, s, over + 0;
          if (m > k) printf "%-36s worst memory over %d MiB\n", n, k / 1024 }'
}

sparse() {
  goals
  "$inputs" mixed "$count" "$seed" >"$WORK/mixed.txt"
  split "$WORK/mixed.txt" "$WORK/sparse"
  # The examples of sparse relations the modes were slow on.
  printf '%s\n%s\n' "$letters" \
    'ci bi ei gj aj bk dk hk bl hl fm dm fn gn hn bo eo ap aq dr hr es gs ht gt fu dv cw dw bx gx ay dy cy cz' \
    >"$WORK/sparse-example.txt"
  printf '%s\n%s\n' "$letters" \
    'ba ca da ea fe gb he ia jh kj lg mh nf ol pk qp rl sb tc ut vb wq xj yj zw fe ua ha si zr' \
    >"$WORK/sparse-tree.txt"
  for file in "$WORK"/sparse-*.txt "$WORK"/{letters,fence,grid,first,pairs}.txt; do
    timed "sparse count --no-steps" "'$tool' --count --no-steps '$file' >/dev/null 2>&1"
    while IFS='|' read -r mode args; do
      timed "sparse $mode" "'$tool' $args '$file' >/dev/null 2>&1"
    done < <(modes "$file")
  done
  summary "sparse count --no-steps" 1 614400
  for mode in count limit from rank random stats; do summary "sparse $mode" 3 614400; done
}

twice() {
  for k in 1 2 3; do
    "$inputs" "twice$k" "$count" "$seed" >"$WORK/twice$k.txt"
    split "$WORK/twice$k.txt" "$WORK/twice$k"
    local n=0
    for file in "$WORK/twice$k"-*.txt; do
      n=$((n + 1))
      timed "twice$k count, one thread" "'$tool' --threads 1 --count '$file' >/dev/null 2>&1"
      [ "$n" -le "$twiceModes" ] || continue
      while IFS='|' read -r mode args; do
        [ "$mode" = count ] && continue
        timed "twice$k $mode, one thread" "'$tool' --threads 1 $args '$file' >/dev/null 2>&1"
      done < <(modes "$file")
    done
    summary "twice$k count, one thread" 3 1048576
    for mode in limit from rank random stats; do summary "twice$k $mode, one thread" 3 1048576; done
  done
}

forty() {
  "$inputs" forty "$count" "$seed" >"$WORK/forty.txt"
  split "$WORK/forty.txt" "$WORK/forty"
  for file in "$WORK"/forty-*.txt; do
    while IFS='|' read -r mode args; do
      timed "forty $mode --no-steps" "'$tool' $args --no-steps '$file' >/dev/null 2>&1"
      timed "forty $mode" "'$tool' $args '$file' >/dev/null 2>&1"
    done < <(modes "$file")
  done
  for mode in count limit from rank random stats; do
    summary "forty $mode --no-steps" 3 614400
    summary "forty $mode" 6 1048576
  done
}

minima() {
  "$inputs" minima "$minima" "$seed" >"$WORK/minima.txt"
  split "$WORK/minima.txt" "$WORK/minima"
  for file in "$WORK"/minima-*.txt; do
    while IFS='|' read -r mode args; do
      timed "minima $mode" "'$tool' $args '$file' >/dev/null 2>&1"
    done < <(modes "$file" 10000 10000)
  done
  for mode in count limit from rank random stats; do summary "minima $mode" 3 614400; done
}

stats() {
  goals
  printf 'abcdefghijklmnopqrst\n\n' >"$WORK/letters20.txt"
  for k in 10 15 20; do "$inputs" "spread$k" 1000 "$k"; done >"$WORK/stats3000.txt"
  for _ in 1 2 3; do
    timed "stats 20 letters" "'$tool' --stats --json '$WORK/letters20.txt' >/dev/null 2>&1"
    for input in fence grid; do
      timed "stats $input" "'$tool' --stats --json '$WORK/$input.txt' >/dev/null 2>&1"
      timed "count $input" "'$tool' --count '$WORK/$input.txt' >/dev/null 2>&1"
    done
    timed "stats 3000 relations" "'$tool' --stats --json '$WORK/stats3000.txt' >/dev/null 2>&1"
  done
  for name in "stats 20 letters" "stats fence" "count fence" "stats grid" "count grid" \
    "stats 3000 relations"; do
    report "$name"
  done
}

draws() {
  goals
  printf '%s\n%s\n' "$letters" 'ab bc cd de ef fg gh hi ij jk kl lm mn no op pq qr rs st tu uv vw wx xy yz' \
    >"$WORK/chain.txt"
  for _ in 1 2 3; do
    for input in letters fence grid first pairs; do
      timed "draws $input, one thread" \
        "'$tool' --threads 1 --random 1000000 --seed 1 '$WORK/$input.txt' >/dev/null 2>&1"
      timed "draws $input, all threads" \
        "'$tool' --random 1000000 --seed 1 '$WORK/$input.txt' >/dev/null 2>&1"
    done
    timed "10M draws, 26 letters, all threads" \
      "'$tool' --random 10000000 --seed 1 '$WORK/letters.txt' >/dev/null 2>&1"
    timed "chain listing, one thread" "'$tool' --threads 1 '$WORK/chain.txt' >/dev/null 2>&1"
    timed "chain listing, all threads" "'$tool' '$WORK/chain.txt' >/dev/null 2>&1"
    timed "count fence, one thread" "'$tool' --threads 1 --count '$WORK/fence.txt' >/dev/null 2>&1"
    timed "count fence, all threads" "'$tool' --count '$WORK/fence.txt' >/dev/null 2>&1"
  done
  for input in letters fence grid first pairs; do
    report "draws $input, one thread"
    report "draws $input, all threads"
  done
  for name in "10M draws, 26 letters, all threads" "chain listing, one thread" \
    "chain listing, all threads" "count fence, one thread" "count fence, all threads"; do
    report "$name"
  done
}

for group in $groups; do
  echo "== $group"
  "$group"
done
