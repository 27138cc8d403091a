#!/bin/bash
# An animated GIF plays in the window: its frames follow each other at their delays, over and
# over; Space pauses it where it is.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb
VIEWER_ENV=(QT_QPA_PLATFORM=xcb)

RED="220 20 20"
BLUE="20 20 220"
# Two frames of half a second each.
python3 "$E2E_DIR/make_gif.py" "$WORK/anim.gif" 120 80 50 $RED $BLUE || fail "no GIF made"

start_viewer anim.gif
WIN=$(wait_for_window '^anim\.gif - Vexlor$') || fail "no window titled anim.gif - Vexlor"
shoot_until_colour first.xwd 3 "$RED" || fail "the first frame is not shown"
shoot_until_colour second.xwd 3 "$BLUE" || fail "the second frame did not follow"
shoot_until_colour again.xwd 3 "$RED" || fail "the animation did not loop"

# Space pauses: the frame shown stays.
xdotool windowfocus --sync "$WIN" 2>/dev/null
xdotool key --clearmodifiers space
sleep 0.3
window_geometry "$WIN"
CX=$((WIN_X + WIN_W / 2))
CY=$((WIN_Y + WIN_H / 2 - 10))
shoot paused1.xwd
paused=$(python3 "$SCREEN_PY" pixel "$WORK/paused1.xwd" $CX $CY)
[ "$paused" = "$RED" ] || [ "$paused" = "$BLUE" ] || fail "the centre shows $paused, not a frame"
for i in 1 2 3 4; do
  sleep 0.35
  shoot paused2.xwd
  [ "$(python3 "$SCREEN_PY" pixel "$WORK/paused2.xwd" $CX $CY)" = "$paused" ] ||
    fail "the animation went on after Space"
done
close_and_expect_clean_exit "$WIN"
echo "PASS"
