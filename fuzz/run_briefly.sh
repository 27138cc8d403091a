#!/usr/bin/env bash
# Runs one fuzz target for a few seconds over its seed corpus: run_briefly.sh TARGET CORPUS SECONDS
set -euo pipefail
target=$1 corpus=$2 seconds=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
          -artifact_prefix="$scratch/" "$scratch" "$corpus" 2>&1 | tail -n 40
