#!/bin/bash
# The window's background colour from the settings shows around a small image and is written
# back at exit; a double click on the image enters fullscreen; Space there runs the slideshow
# through the folder, and Right stops it.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb
VIEWER_ENV=(QT_QPA_PLATFORM=xcb)

SETTINGS_DIR=$VIEWER_HOME/.config/Vexlor
# Colours are stored with red in the low byte: 0x408080 is red 0x80, green 0x80, blue 0x40.
WINDOW_COLOUR="128 128 64"
FULL_COLOUR="96 64 32"
RED="200 30 40"
BLUE="30 40 210"
mkdir -p "$SETTINGS_DIR"
printf '\xef\xbb\xbf\r\n[Window]\r\nCustomColor = 4227200\r\n[Fullscreen]\r\nCustomColor = 2113632\r\nSlideshowMS = 3000\r\n' \
  >"$SETTINGS_DIR/vexlor.ini"
python3 "$SCREEN_PY" png "$WORK/a-red.png" 200 100 200 30 40
python3 "$SCREEN_PY" png "$WORK/b-blue.png" 200 100 30 40 210

start_viewer a-red.png
WIN=$(wait_for_window '^a-red\.png - Vexlor$') || fail "no window titled a-red.png - Vexlor"
shoot_until_colour window.xwd 5 "$WINDOW_COLOUR" || fail "the window's colour is not around the image"
shoot_until_colour window.xwd 5 "$RED" || fail "the image is not drawn"

# A double click on the image (at the window's centre) enters fullscreen.
window_geometry "$WIN"
xdotool mousemove $((WIN_X + WIN_W / 2)) $((WIN_Y + WIN_H / 2 - 10))
xdotool click --repeat 2 --delay 80 1
for i in $(seq 20); do
  shoot full.xwd
  [ "$(python3 "$SCREEN_PY" pixel "$WORK/full.xwd" 2 2)" = "$FULL_COLOUR" ] && break
  sleep 0.25
done
[ "$(python3 "$SCREEN_PY" pixel "$WORK/full.xwd" 2 2)" = "$FULL_COLOUR" ] ||
  fail "a double click on the image did not cover the screen with the fullscreen colour"

# Space runs the slideshow: the next file of the folder shows within a few seconds. (The slides
# last 3 s, so that Right below comes before the show's own next step even on a busy machine.)
CENTRE_X=$((SCREEN_W / 2))
CENTRE_Y=$((SCREEN_H / 2))
xdotool key --clearmodifiers space
shoot_until_colour slide.xwd 8 "$BLUE" || fail "the slideshow did not move on to the next file"

# Right steps to the next file and stops the slideshow: it stays there.
xdotool key --clearmodifiers Right
shoot_until_colour stopped.xwd 5 "$RED" || fail "Right did not show the next file"
sleep 3.5
shoot still.xwd
[ "$(python3 "$SCREEN_PY" pixel "$WORK/still.xwd" $CENTRE_X $CENTRE_Y)" = "$RED" ] ||
  fail "the slideshow went on after Right"

xdotool key --clearmodifiers Escape
close_and_expect_clean_exit "$WIN"
tr -d '\r' <"$SETTINGS_DIR/vexlor.ini" |
  awk '/^\[/ { group = $0 } group == "[Window]" && $0 == "CustomColor = 4227200" { found = 1 } END { exit !found }' ||
  fail "the window's colour was not written back: $(cat "$SETTINGS_DIR/vexlor.ini")"
echo "PASS"
