#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each for a bounded time on a copy of
# its seed corpus. Fails on a crash, a leak, a sanitizer report or a
# difference from the reference; the input that did it is kept under
# build/fuzz/findings/. Usage: scripts/fuzz.sh [SECONDS_EACH]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings=build/fuzz/findings
mkdir -p "$findings"
for target in run differential; do
  echo "== fuzzing $target for ${seconds}s"
  mkdir -p "$work/$target"
  cp tests/fuzz/corpus/"$target"/* "$work/$target/"
  if ! "build/fuzz/tests/fuzz/${target}_fuzzer" -max_total_time="$seconds" -max_len=256 \
      -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$findings/$target-" \
      "$work/$target" >"$work/$target.log" 2>&1; then
    tail -n 60 "$work/$target.log"
    echo "fuzzing $target found a fault; its input is in $findings/"
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/$target.log"
done
