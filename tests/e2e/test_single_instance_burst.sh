#!/bin/bash
# Twenty starts at the same moment, each with a file of its own and no viewer running before:
# none is lost. One becomes the primary; every other hands its file over or, when it could not
# within its wait, shows it in a window of its own. Every file is found in the title or the
# history (Alt+Left) of one of the windows; every start that showed no window ended cleanly.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb

COUNT=20
mkdir -p "$WORK/pics"
for n in $(seq -w 1 "$COUNT"); do
  python3 "$SCREEN_PY" png "$WORK/pics/s$n.png" 64 48 $((10#$n * 12)) 80 $((250 - 10#$n * 12))
done

pids=()
for n in $(seq -w 1 "$COUNT"); do
  launch_viewer "$WORK/pics" "s$n.png"
  pids+=("$LAUNCHED_PID")
done

# Settled when every start has either ended or shows a window (at most 120 seconds).
settled=
for _ in $(seq 600); do
  waiting=0
  for pid in "${pids[@]}"; do
    kill -0 "$pid" 2>/dev/null || continue
    [ -n "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null)" ] || waiting=$((waiting + 1))
  done
  [ "$waiting" = 0 ] && settled=1 && break
  sleep 0.2
done
[ -n "$settled" ] || fail "$waiting starts neither ended nor showed a window"

ended=0
for pid in "${pids[@]}"; do
  kill -0 "$pid" 2>/dev/null && continue
  wait "$pid"
  rc=$?
  [ "$rc" = 0 ] || fail "a start that showed no window ended with exit code $rc"
  ended=$((ended + 1))
done

# Every title a window showed: its current one, then Alt+Left until the title stays.
windows=$(xdotool search --onlyvisible --name ' - Vexlor$' 2>/dev/null)
[ -n "$windows" ] || fail "no viewer window at all"
: >"$WORK/shown"
for window in $windows; do
  xdotool getwindowname "$window" >>"$WORK/shown"
  window_history "$window" "$COUNT" >>"$WORK/shown"
done

missing=
for n in $(seq -w 1 "$COUNT"); do
  grep -qx "s$n.png - Vexlor" "$WORK/shown" || missing+=" s$n.png"
done
echo "$COUNT starts at once: $ended handed over, $(echo "$windows" | wc -w) windows"
[ -z "$missing" ] || fail "files shown nowhere:$missing"
echo "PASS"
