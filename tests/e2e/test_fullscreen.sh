#!/bin/bash
# Fullscreen on two displays. The server's one screen is split into two RandR monitors (see
# test_two_displays.sh); no window manager runs, so positions are exact. F11 covers both
# displays with the fullscreen colour and shows the image on the display holding the main
# window; with "FillAllDisplays" off only that display is covered; Escape leaves, and the main
# window is where it was.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
SCREEN_W=3200
SCREEN_H=1080
start_xvfb
VIEWER_ENV=(QT_QPA_PLATFORM=xcb)

xrandr --setmonitor "*VX0" "1920/508x1080/285+0+0" screen >/dev/null || fail "no monitor 0"
xrandr --setmonitor "VX1" "1280/338x1024/270+1920+0" none >/dev/null || fail "no monitor 1"

SETTINGS_DIR=$VIEWER_HOME/.config/Vexlor
# The fullscreen colour 0x408080: red 0x80, green 0x80, blue 0x40.
FULL="128 128 64"
IMAGE="200 30 40"
write_settings() {
  mkdir -p "$SETTINGS_DIR"
  printf '\xef\xbb\xbf\r\n[Fullscreen]\r\nCustomColor = 4227200\r\nFillAllDisplays = %s\r\n' "$1" \
    >"$SETTINGS_DIR/vexlor.ini"
}
pixel() { python3 "$SCREEN_PY" pixel "$WORK/$1" "$2" "$3"; }
colour_box() { python3 "$SCREEN_PY" box "$WORK/$1" $2 2; }
python3 "$SCREEN_PY" png "$WORK/small.png" 200 100 200 30 40

for fill in 1 0; do
  write_settings "$fill"
  start_viewer small.png
  WIN=$(wait_for_window '^small\.png - Vexlor$') || fail "no window titled small.png - Vexlor"
  # The main window goes onto display 1 (x 1920 to 3199, y 0 to 1023).
  xdotool windowmove "$WIN" 2120 150
  wait_for_geometry "$WIN" "2120 150 640 480" || fail "the window did not follow the move"

  press_key "$WIN" F11
  # A 200 x 100 drawing stays at 100 %, centred on display 1.
  shoot_until_colour full$fill.xwd 10 "$FULL" || fail "fill $fill: the fullscreen colour never showed"
  sleep 0.5
  shoot full$fill.xwd
  read -r bx by bw bh count < <(colour_box full$fill.xwd "$IMAGE")
  [ "$bx $by $bw $bh $count" = "2460 462 200 100 20000" ] ||
    fail "fill $fill: the image is at $bx $by ${bw}x$bh ($count pixels), expected 2460 462 200x100"
  [ "$(pixel full$fill.xwd 1930 10)" = "$FULL" ] || fail "fill $fill: display 1 is not covered"
  [ "$(pixel full$fill.xwd 3190 1015)" = "$FULL" ] || fail "fill $fill: display 1 is not covered"
  if [ "$fill" = 1 ]; then
    for point in "10 10" "960 540" "1910 1070"; do
      [ "$(pixel full1.xwd $point)" = "$FULL" ] || fail "display 0 is not covered at $point"
    done
  else
    [ "$(pixel full0.xwd 960 540)" != "$FULL" ] || fail "display 0 is covered without FillAllDisplays"
  fi

  # Escape goes to the fullscreen window on display 1 and leaves.
  xdotool mousemove 2300 300
  FS=$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')
  [ -n "$FS" ] && [ "$FS" != "$WIN" ] || fail "fill $fill: no fullscreen window under the pointer"
  press_key "$FS" Escape
  for i in $(seq 40); do
    shoot back$fill.xwd
    [ "$(pixel back$fill.xwd 1930 10)" != "$FULL" ] && break
    sleep 0.25
  done
  [ "$(pixel back$fill.xwd 1930 10)" != "$FULL" ] || fail "fill $fill: Escape did not leave fullscreen"
  [ "$(pixel back$fill.xwd 960 540)" != "$FULL" ] || fail "fill $fill: display 0 stayed covered"
  kill -0 "$VIEWER_PID" 2>/dev/null || fail "fill $fill: the viewer ended on Escape"
  wait_for_geometry "$WIN" "2120 150 640 480" ||
    fail "fill $fill: the window came back at $WIN_X $WIN_Y ${WIN_W}x$WIN_H"
  read -r bx by bw bh count < <(colour_box back$fill.xwd "$IMAGE")
  [ "$count" = 20000 ] && [ "$bx" -ge 2120 ] && [ "$bx" -lt 2760 ] ||
    fail "fill $fill: the window does not show the image after leaving ($bx $by, $count pixels)"
  close_and_expect_clean_exit "$WIN"
done
echo "PASS"
