#!/bin/bash
# Own windows beside a running primary: a "--child" start and New Window (Ctrl+N) open windows
# of their own; Ctrl+Shift+M turns single-instance mode off and on, says so in a box and writes
# the mode to the settings file at once, and while it is off a start opens its own window.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb

python3 "$SCREEN_PY" png "$WORK/a.png" 200 150 200 40 40
python3 "$SCREEN_PY" png "$WORK/b.png" 200 150 40 40 200
SETTINGS=$VIEWER_HOME/.config/Vexlor/vexlor.ini

count_windows() {
  xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l
}

# Waits up to 20 seconds for $1 visible windows named like $2; fails with $3.
expect_window_count() {
  local i
  for i in $(seq 200); do
    [ "$(count_windows "$2")" = "$1" ] && return 0
    sleep 0.1
  done
  fail "$3: $(count_windows "$2") windows named like '$2', expected $1"
}

# The window named like $1 other than the primary's.
other_window() {
  xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "$PRIMARY" | head -n 1
}

# Presses $1 in the primary, expects a box titled Vexlor and dismisses it.
press_for_box() {
  xdotool windowfocus --sync "$PRIMARY" 2>/dev/null
  xdotool key --clearmodifiers "$1"
  local box
  box=$(wait_for_window '^Vexlor$' 20) || fail "$1: no box titled Vexlor"
  xdotool windowfocus --sync "$box" 2>/dev/null
  xdotool key --clearmodifiers Return
  for _ in $(seq 100); do
    [ -z "$(xdotool search --onlyvisible --name '^Vexlor$' 2>/dev/null)" ] && return 0
    sleep 0.1
  done
  fail "$1: the box did not close"
}

# Waits up to 10 seconds for the settings file to hold the line $1 (its lines end in CR LF).
expect_setting() {
  for _ in $(seq 100); do
    tr -d '\r' <"$SETTINGS" 2>/dev/null | grep -qx "$1" && return 0
    sleep 0.1
  done
  fail "the settings file does not hold $1: $(grep -i singleinstance "$SETTINGS" 2>/dev/null)"
}

start_viewer a.png
PRIMARY=$(wait_for_window '^a\.png - Vexlor$') || fail "no window for the first start"

# --- A "--child" start opens its own window, whatever the mode.
launch_viewer "$WORK" --child b.png
child=$LAUNCHED_PID
wait_for_window '^b\.png - Vexlor$' 30 >/dev/null || fail "a --child start showed no window"
[ "$(xdotool getwindowname "$PRIMARY")" = "a.png - Vexlor" ] ||
  fail "the primary changed for a --child start"
python3 "$SCREEN_PY" close "$(other_window '^b\.png - Vexlor$')"
expect_window_count 0 '^b\.png - Vexlor$' "closing the --child window"
kill -0 "$child" 2>/dev/null && sleep 2
kill -0 "$child" 2>/dev/null && fail "the --child viewer did not end"

# --- New Window: a second viewer on the same file.
xdotool windowfocus --sync "$PRIMARY" 2>/dev/null
xdotool key --clearmodifiers ctrl+n
expect_window_count 2 '^a\.png - Vexlor$' "New Window"
python3 "$SCREEN_PY" close "$(other_window '^a\.png - Vexlor$')"
expect_window_count 1 '^a\.png - Vexlor$' "closing the new window"

# --- Ctrl+Shift+M: off, reported and written; a start then opens its own window.
press_for_box ctrl+shift+m
expect_setting "SingleInstance = 0"
[ ! -e "$VIEWER_RUNTIME/.Vexlor" ] || fail "the hand-off file stayed with the mode off"
launch_viewer "$WORK" b.png
own=$LAUNCHED_PID
wait_for_window '^b\.png - Vexlor$' 30 >/dev/null ||
  fail "with the mode off a start showed no window"
python3 "$SCREEN_PY" close "$(other_window '^b\.png - Vexlor$')"
expect_window_count 0 '^b\.png - Vexlor$' "closing the own window"

# --- And on again: the primary takes the role back and a start hands over.
press_for_box ctrl+shift+m
expect_setting "SingleInstance = 1"
[ -f "$VIEWER_RUNTIME/.Vexlor" ] || fail "no hand-off file with the mode on again"
launch_viewer "$WORK" b.png
for _ in $(seq 300); do kill -0 "$LAUNCHED_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$LAUNCHED_PID" 2>/dev/null && fail "a start with the mode on again did not end"
expect_window_title "$PRIMARY" "b.png - Vexlor" "a start handing over with the mode on again"
kill -0 "$own" 2>/dev/null && fail "the own-window viewer did not end when its window closed"
close_and_expect_clean_exit "$PRIMARY"
echo "PASS"
