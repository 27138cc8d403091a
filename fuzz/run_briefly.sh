#!/usr/bin/env bash
# Runs one fuzz target for a few seconds over its seed corpus:
#   run_briefly.sh TARGET CORPUS SECONDS [ARTIFACTS]
# New inputs go to a scratch folder that is removed afterwards. An input that crashes the target
# (or leaks, or runs past the time or memory limit) is kept in ARTIFACTS, by default the folder
# artifacts/TARGET-NAME beside the target; its path is printed with the command that runs the
# target on it again.
set -euo pipefail
target=$(realpath "$1") corpus=$2 seconds=$3
artifacts=${4:-$(dirname "$target")/artifacts/$(basename "$target")}
mkdir -p "$artifacts"
artifacts=$(cd "$artifacts" && pwd)
limits=(-timeout=10 -rss_limit_mb=4096)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/inputs"
status=0
"$target" -max_total_time="$seconds" "${limits[@]}" -artifact_prefix="$artifacts/" \
          "$scratch/inputs" "$corpus" >"$scratch/log" 2>&1 || status=$?
if [ "$status" -eq 0 ]; then
  tail -n 5 "$scratch/log"
  exit 0
fi
# The whole report of a failure: the sanitizer's stack trace comes first.
tail -n 400 "$scratch/log"
# libFuzzer names each input it keeps: "Test unit written to PATH".
kept=$(sed -n 's/^.*Test unit written to \(.*\)$/\1/p' "$scratch/log")
[ -n "$kept" ] || echo "$(basename "$target") failed (exit code $status) without keeping an input"
while IFS= read -r file; do
  [ -n "$file" ] || continue
  echo "Crash file: $file"
  echo "Reproduce: $(printf '%q ' "$target" "${limits[@]}" "$file" | sed 's/ $//')"
done <<<"$kept"
exit "$status"
