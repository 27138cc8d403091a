#!/usr/bin/env bash
# Checks that every program named in the given lists ("program package" per line) is on the
# PATH. Prints one line for each missing program, naming the Debian package that provides it,
# and fails when any is missing.
set -euo pipefail
status=0
for list in "$@"; do
  while read -r program package _; do
    [[ -z "$program" || "$program" == \#* ]] && continue
    if [[ -z "$package" ]]; then
      echo "$list: no package given for the program $program" >&2
      status=1
    elif ! type -P "$program" >/dev/null; then
      echo "Missing program: $program (Debian package $package)" >&2
      status=1
    fi
  done <"$list"
done
exit $status
