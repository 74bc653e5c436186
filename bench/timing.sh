# Shell helpers for the goal scripts, sourced with WORK set to a scratch folder.
#   timed NAME COMMAND   runs COMMAND under sh, adds "seconds peak_KiB" to NAME's figures
#   median NAME COLUMN   the median of a column of NAME's figures (1 seconds, 2 KiB)
#   report NAME          prints NAME's medians
#   repeat PIECE TIMES PAIRS FILE   a specification of PIECE written TIMES times
#   scatter LETTERS COUNT PAIRS FILE  a specification of COUNT letters drawn from LETTERS

# Where the figures of the case NAME go.
figures() { printf '%s/case-%s' "$WORK" "$(printf %s "$1" | tr -c 'A-Za-z0-9' _)"; }

timed() {
  /usr/bin/time -f '%e %M' -o "$WORK/time" sh -c "$2"
  cat "$WORK/time" >>"$(figures "$1")"
}

median() {
  sort -n -k"$2" "$(figures "$1")" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'
}

report() { printf '%-40s %8s s %10s KiB peak\n' "$1" "$(median "$1" 1)" "$(median "$1" 2)"; }

# ratio TEXT A B: TEXT with the median time of A over that of B.
ratio() {
  awk -v t="$1" -v a="$(median "$2" 1)" -v b="$(median "$3" 1)" 'BEGIN { printf "%s: %.2f\n", t, a / b }'
}

# repeat PIECE TIMES PAIRS FILE: the variable line PIECE written TIMES times,
# then the pair line PAIRS, into FILE; in time linear in its size.
repeat() {
  { { yes "$1" || true; } | head -n "$2" | tr -d '\n'; printf '\n%s\n' "$3"; } >"$4"
}

# scatter LETTERS COUNT PAIRS FILE: a variable line of COUNT letters drawn at
# random (as evenly as 256 allows) from LETTERS, then the pair line PAIRS.
scatter() {
  local table=""
  while [ ${#table} -lt 256 ]; do table+="$1"; done
  { head -c "$2" /dev/urandom | tr '\000-\377' "${table:0:256}"; printf '\n%s\n' "$3"; } >"$4"
}
