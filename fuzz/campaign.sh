#!/usr/bin/env bash
# Runs every fuzz target for a number of minutes each over its corpus and keeps what it finds:
#   fuzz/campaign.sh MINUTES [FUZZ_BUILD_DIR] [TARGET...]
# FUZZ_BUILD_DIR defaults to build/fuzz (see ./test); the targets default to every fuzz_*
# program there. JOBS (default 1) targets run side by side. Inputs that reach new code are
# merged into fuzz/corpus/TARGET (only those that add coverage, so the corpus stays small);
# inputs that crash, leak or run past the limits are kept in fuzz/finds/TARGET. One line per
# target reports its CPU-minutes, executions, corpus growth and finds; the exit code is 1
# when anything was found.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
minutes=${1:?usage: campaign.sh MINUTES [FUZZ_BUILD_DIR] [TARGET...]}
build=$(realpath "${2:-$here/../build/fuzz}")
shift $(($# < 2 ? $# : 2))
jobs=${JOBS:-1}
limits=(-timeout=10 -rss_limit_mb=4096)

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for program in "$build"/fuzz/fuzz_*; do
    [ -x "$program" ] && targets+=("$(basename "$program")")
  done
fi
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build/fuzz" >&2; exit 2; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Fuzzes one target into a scratch folder, then merges what it found into the corpus.
run_target() {
  local name=$1
  local program=$build/fuzz/$name corpus=$here/corpus/$name finds=$here/finds/$name
  local work=$scratch/$name
  mkdir -p "$corpus" "$finds" "$work/new"
  local before finds_before status=0
  before=$(find "$corpus" -type f | wc -l)
  finds_before=$(find "$finds" -type f | wc -l)
  {
    TIMEFORMAT='%3U %3S'
    time "$program" -max_total_time=$((minutes * 60)) -print_final_stats=1 "${limits[@]}" \
      -artifact_prefix="$finds/" "$work/new" "$corpus" >"$work/log" 2>&1 || status=$?
  } 2>"$work/time"
  # Only inputs that add coverage join the corpus.
  "$program" -merge=1 "${limits[@]}" "$corpus" "$work/new" >"$work/merge.log" 2>&1 || true
  local runs cpu after found
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)
  cpu=$(awk '{ printf "%.1f", ($1 + $2) / 60 }' "$work/time")
  after=$(find "$corpus" -type f | wc -l)
  found=$(($(find "$finds" -type f | wc -l) - finds_before))
  printf '%s: %s CPU-minutes, %s executions, corpus %s -> %s, %s finds (exit %s)\n' \
    "$name" "$cpu" "${runs:-?}" "$before" "$after" "$found" "$status"
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$work/log"
    return 1
  fi
}

failed=0
running=0
for name in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_target "$name" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
# Empty folders of targets that found nothing are not kept.
find "$here/finds" -mindepth 1 -type d -empty -delete 2>/dev/null || true
rmdir "$here/finds" 2>/dev/null || true
exit "$failed"
