#!/bin/bash
# Single-instance mode with the real viewer: later starts hand their file to the running window
# and end without a window of their own, the running window shows each in turn, a relative path
# names the file in the folder it was typed in, "--" before the file changes nothing, and after
# the running viewer is killed the next start opens its own window at once and takes its place.
# Prints how long a handed-over image takes to reach the screen (median and worst of 10).
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb

mkdir -p "$WORK/pics" "$WORK/other"
colour_of() {  # a distinct colour for the image number $1
  echo "$((40 + $1 * 9)) $((200 - $1 * 7)) $((90 + $1 * 5))"
}
for n in $(seq 0 13); do
  python3 "$SCREEN_PY" png "$WORK/pics/p$n.png" 200 150 $(colour_of "$n")
done
# The same name in the primary's folder and in the sender's, in different colours.
python3 "$SCREEN_PY" png "$WORK/rel.png" 200 150 230 20 20
python3 "$SCREEN_PY" png "$WORK/other/rel.png" 200 150 20 230 20

# Waits up to 30 seconds for the process $1 to end with exit code 0; fails with $2.
expect_ends() {
  local i rc
  for i in $(seq 300); do
    if ! kill -0 "$1" 2>/dev/null; then
      wait "$1"
      rc=$?
      [ "$rc" = 0 ] || fail "$2: exit code $rc"
      return 0
    fi
    sleep 0.1
  done
  fail "$2: the process did not end"
}

# The number of visible windows whose name matches $1.
count_windows() {
  xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l
}

# --- The first start becomes the primary.
start_viewer pics/p0.png
PRIMARY=$(wait_for_window '^p0\.png - Vexlor$') || fail "no window for the first start"
[ -f "$VIEWER_RUNTIME/.Vexlor" ] || fail "the primary has no hand-off file in its runtime folder"

# --- Three quick starts: each ends without a window, the primary shows all three in turn.
pids=()
for n in 1 2 3; do
  launch_viewer "$WORK" "$WORK/pics/p$n.png"
  pids+=("$LAUNCHED_PID")
done
for pid in "${pids[@]}"; do expect_ends "$pid" "a start that hands over"; done
[ "$(count_windows ' - Vexlor$')" = 1 ] || fail "a start that handed over showed a window"
last=$(xdotool getwindowname "$PRIMARY")
case $last in
  p[123].png\ -\ Vexlor) ;;
  *) fail "the primary shows \"$last\" after three hand-offs" ;;
esac
shown=$( (echo "$last"; window_history "$PRIMARY" 4) | sort | tr '\n' ' ')
[ "$shown" = "p0.png - Vexlor p1.png - Vexlor p2.png - Vexlor p3.png - Vexlor " ] ||
  fail "the primary's history after three hand-offs: $shown"

# --- From the start of a process to the handed-over image on the screen, 10 times.
window_geometry "$PRIMARY"
cx=$((WIN_X + WIN_W / 2)) cy=$((WIN_Y + WIN_H / 2 - 10))
viewer_command
times=()
for n in $(seq 4 13); do
  set -- $(python3 "$E2E_DIR/time_to_colour.py" "$cx" "$cy" $(colour_of "$n") 20 \
             "${VIEWER_COMMAND[@]}" "$WORK/pics/p$n.png")
  [ "$1" -ge 0 ] || fail "p$n.png handed over did not reach the screen"
  [ "$2" = 0 ] || fail "the start that handed p$n.png over ended with \"$2\""
  times+=("$1")
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
median=$(((sorted[4] + sorted[5]) / 2))
echo "hand-off, start to image on screen (ms): ${times[*]}; median $median, worst ${sorted[9]}"
[ "$(count_windows ' - Vexlor$')" = 1 ] || fail "a timed start showed a window"

# --- A relative path names the file in the sender's folder, not in the primary's.
launch_viewer "$WORK/other" rel.png
expect_ends "$LAUNCHED_PID" "a start with a relative path"
expect_window_title "$PRIMARY" "rel.png - Vexlor" "a relative path handed over"
shoot_until_colour rel.xwd 10 "20 230 20" || fail "the primary does not show the sender's rel.png"

# --- "--" before the file, as a desktop entry or a script may write it, hands the file over too.
launch_viewer "$WORK" -- pics/p2.png
expect_ends "$LAUNCHED_PID" "a start with -- before its file"
expect_window_title "$PRIMARY" "p2.png - Vexlor" "a file handed over after --"

# --- After kill -9 of the primary the next start opens its own window at once and becomes the
# primary.
kill -9 "$VIEWER_PID"
wait "$VIEWER_PID" 2>/dev/null
VIEWER_PID=
[ -f "$VIEWER_RUNTIME/.Vexlor" ] || fail "the killed primary's hand-off file went (test premise)"
started=$(date +%s%N)
launch_viewer "$WORK" pics/p1.png
successor=$LAUNCHED_PID
NEXT=$(wait_for_window '^p1\.png - Vexlor$' 30) || fail "no window for the start after the kill"
elapsed=$((($(date +%s%N) - started) / 1000000))
echo "start after kill -9 of the primary: own window after $elapsed ms"
launch_viewer "$WORK" pics/p2.png
expect_ends "$LAUNCHED_PID" "a start handing over to the new primary"
expect_window_title "$NEXT" "p2.png - Vexlor" "the new primary after a hand-off"
[ "$(count_windows ' - Vexlor$')" = 1 ] || fail "more than the new primary's window is shown"

close_and_expect_clean_exit_of() {
  python3 "$SCREEN_PY" close "$1" || fail "could not send the close request"
  expect_ends "$2" "closing the window"
}
close_and_expect_clean_exit_of "$NEXT" "$successor"
[ ! -e "$VIEWER_RUNTIME/.Vexlor" ] || fail "the hand-off file stayed after the primary's exit"
echo "PASS"
