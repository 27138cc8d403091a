#!/bin/bash
# An animated GIF plays in the window: its frames follow each other at their delays, over and
# over; it goes on playing in fullscreen; Space pauses it where it is.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb
VIEWER_ENV=(QT_QPA_PLATFORM=xcb)

RED="220 20 20"
BLUE="20 20 220"
# Two frames of half a second each.
python3 "$E2E_DIR/make_gif.py" "$WORK/anim.gif" 120 80 50 $RED $BLUE || fail "no GIF made"
# The fullscreen colour 0x408080: red 0x80, green 0x80, blue 0x40.
FULL="128 128 64"
mkdir -p "$VIEWER_HOME/.config/Vexlor"
printf '\xef\xbb\xbf\r\n[Fullscreen]\r\nCustomColor = 4227200\r\n' >"$VIEWER_HOME/.config/Vexlor/vexlor.ini"

start_viewer anim.gif
WIN=$(wait_for_window '^anim\.gif - Vexlor$') || fail "no window titled anim.gif - Vexlor"
shoot_until_colour first.xwd 3 "$RED" || fail "the first frame is not shown"
shoot_until_colour second.xwd 3 "$BLUE" || fail "the second frame did not follow"
shoot_until_colour again.xwd 3 "$RED" || fail "the animation did not loop"

# In fullscreen the frames go on changing on the fullscreen window, which covers the main one.
press_key "$WIN" F11
shoot_until_colour full.xwd 5 "$FULL" || fail "fullscreen did not show"
seen=
for i in $(seq 16); do
  shoot full.xwd
  [ "$(python3 "$SCREEN_PY" pixel "$WORK/full.xwd" 2 2)" = "$FULL" ] || fail "fullscreen does not cover the screen"
  seen="$seen/$(python3 "$SCREEN_PY" pixel "$WORK/full.xwd" $((SCREEN_W / 2)) $((SCREEN_H / 2)))"
  case "$seen" in *"/$RED"*"/$BLUE"* | *"/$BLUE"*"/$RED"*) break ;; esac
  sleep 0.25
done
case "$seen" in
  *"/$RED"*"/$BLUE"* | *"/$BLUE"*"/$RED"*) ;;
  *) fail "the animation stood still in fullscreen (centre: $seen)" ;;
esac
xdotool key --clearmodifiers Escape
for i in $(seq 40); do
  shoot window.xwd
  [ "$(python3 "$SCREEN_PY" pixel "$WORK/window.xwd" 2 2)" != "$FULL" ] && break
  sleep 0.1
done
[ "$(python3 "$SCREEN_PY" pixel "$WORK/window.xwd" 2 2)" != "$FULL" ] || fail "Escape did not leave fullscreen"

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
