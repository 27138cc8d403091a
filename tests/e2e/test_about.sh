#!/bin/bash
# F1 opens the About box over the viewer: its title, its blue links inside the box, centred
# on the window; Escape closes it and Return does too, and the viewer goes on. The update
# check is off, so nothing leaves the machine.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb

mkdir -p "$VIEWER_HOME/.config/Vexlor"
printf '[Settings]\r\nDisableUpdateCheck = 1\r\n' >"$VIEWER_HOME/.config/Vexlor/vexlor.ini"

start_viewer
main=$(wait_for_window '^Vexlor 1\.8$') || fail "no window titled Vexlor 1.8"

# Opens the box with F1 and prints its window id.
open_about() {
  local box
  xdotool windowfocus --sync "$main" 2>/dev/null
  xdotool key --clearmodifiers F1
  box=$(wait_for_window '^Vexlor$' 20) || fail "F1 showed no box titled Vexlor"
  echo "$box"
}

box=$(open_about)
window_geometry "$main"
main_centre="$((WIN_X + WIN_W / 2)) $((WIN_Y + WIN_H / 2))"
window_geometry "$box"
box_x=$WIN_X box_y=$WIN_Y box_w=$WIN_W box_h=$WIN_H
[ "$box_w" -ge 210 ] || fail "the box is only $box_w pixels wide"
box_centre_x=$((box_x + box_w / 2)) box_centre_y=$((box_y + box_h / 2))
# Centred on the window, give or take the frame the toolkit allows for (there is no window
# manager here to draw one).
set -- $main_centre
[ $((box_centre_x - $1)) -le 50 ] && [ $(($1 - box_centre_x)) -le 50 ] &&
  [ $((box_centre_y - $2)) -le 50 ] && [ $(($2 - box_centre_y)) -le 50 ] ||
  fail "the box (centre $box_centre_x $box_centre_y) is not centred on the window ($main_centre)"

# The two links (web page, XML parser) are drawn in pure blue, lines apart, centred in the box.
blue=
for i in $(seq 20); do
  xwd -id "$box" -silent >"$WORK/about.xwd" || fail "no picture of the box"
  set -- $(python3 "$SCREEN_PY" box "$WORK/about.xwd" 0 0 255 40)
  [ "$5" -gt 0 ] && blue="$*" && break
  sleep 0.25
done
[ -n "$blue" ] || fail "no blue link text in the box"
set -- $blue
[ "$4" -ge 30 ] || fail "the blue text is only $4 pixels high: both links should show"
[ $(($1 * 2 + $3 - box_w)) -le 4 ] && [ $((box_w - $1 * 2 - $3)) -le 4 ] ||
  fail "the links (x $1, width $3) are not centred in the box of width $box_w"
[ $(($2 + $4)) -lt $((box_h - 30)) ] || fail "the links run into the button row"

for key in Escape Return; do
  xdotool windowfocus --sync "$box" 2>/dev/null
  xdotool key --clearmodifiers "$key"
  for i in $(seq 50); do
    xdotool search --onlyvisible --name '^Vexlor$' >/dev/null 2>&1 || break
    sleep 0.1
  done
  xdotool search --onlyvisible --name '^Vexlor$' >/dev/null 2>&1 && fail "$key left the box open"
  kill -0 "$VIEWER_PID" 2>/dev/null || fail "the viewer ended with the box"
  [ "$key" = Escape ] && box=$(open_about)
done

close_and_expect_clean_exit "$main"
