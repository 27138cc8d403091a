#!/bin/bash
# The window on two displays. The server's one screen is split into RandR monitors, which the
# toolkit lists as displays, the primary one first; no window manager runs, so positions are
# exact. A window closed on the second display is saved relative to it and reopens there; a
# saved place that lies off every display is centred on display 0; a saved display that now
# comes first in the list is still found by its size.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
SCREEN_W=3200
SCREEN_H=1080
# The monitors set with RandR below last because the server never resets.
start_xvfb
VIEWER_ENV=(QT_QPA_PLATFORM=xcb)

SETTINGS_DIR=$VIEWER_HOME/.config/Vexlor
SETTINGS=$SETTINGS_DIR/vexlor.ini

# Replaces the displays by the ones given as "WxH+X+Y", in this order; the first is the
# primary one.
set_displays() {
  local name geometry w h x y i=0 listed expected=
  for name in $(xrandr --listmonitors | sed -n 's/^ *[0-9]*: [+*]*\(VX[0-9]*\) .*/\1/p'); do
    xrandr --delmonitor "$name" || fail "could not remove the monitor $name"
  done
  for geometry in "$@"; do
    IFS='x+' read -r w h x y <<<"$geometry"
    # Sizes in millimetres for 96 dots per inch.
    if [ "$i" = 0 ]; then
      xrandr --setmonitor "*VX$i" "$w/$((w * 254 / 960))x$h/$((h * 254 / 960))+$x+$y" screen
    else
      xrandr --setmonitor "VX$i" "$w/$((w * 254 / 960))x$h/$((h * 254 / 960))+$x+$y" none
    fi >/dev/null || fail "could not add the monitor $geometry"
    expected="$expected$w ${h} $x $y;"
    i=$((i + 1))
  done
  listed=$(xrandr --listmonitors | sed -n 's/^ *[0-9]*: [+*]*[^ ]* \([0-9]*\)\/[0-9]*x\([0-9]*\)\/[0-9]*+\([0-9-]*\)+\([0-9-]*\) .*/\1 \2 \3 \4;/p' | tr -d '\n')
  [ "$listed" = "$expected" ] || fail "the server lists the monitors as '$listed', not '$expected'"
}

# A settings file holding only a "Window" group: x y w h monitor monitorW monitorH.
write_window_settings() {
  mkdir -p "$SETTINGS_DIR"
  {
    printf '\xef\xbb\xbf\r\n[Window]\r\nWindowX = %s\r\nWindowY = %s\r\nWindowW = %s\r\n' "$1" "$2" "$3"
    printf 'WindowH = %s\r\nWindowMax = 0\r\nWindowMonitor = %s\r\n' "$4" "$5"
    printf 'MonitorW = %s\r\nMonitorH = %s\r\n' "$6" "$7"
  } >"$SETTINGS"
}

# The saved "Window" values as "x y w h monitor monitorW monitorH".
saved_window() {
  local key line=
  [ -f "$SETTINGS" ] || fail "no settings file at $SETTINGS"
  for key in WindowX WindowY WindowW WindowH WindowMonitor MonitorW MonitorH; do
    line="$line $(tr -d '\r' <"$SETTINGS" | sed -n "s/^$key = //p")"
  done
  echo "${line# }"
}

# Starts the viewer, expects its window at "x y w h" ($1) and leaves its id in WIN_ID.
start_and_expect_at() {
  start_viewer
  WIN_ID=$(wait_for_window '^Vexlor 1\.8$') || fail "no window titled Vexlor 1.8"
  wait_for_geometry "$WIN_ID" "$1" ||
    fail "$2: the window opened at $WIN_X $WIN_Y ${WIN_W}x$WIN_H, expected $1"
}

expect_saved() {
  local saved
  saved=$(saved_window)
  [ "$saved" = "$1" ] || fail "$2: vexlor.ini holds '$saved', expected '$1'"
}

# --- A 1920 x 1080 display with a 1280 x 1024 one to its right.
set_displays 1920x1080+0+0 1280x1024+1920+0

# With no settings the window is centred on display 0, the first the toolkit lists.
start_and_expect_at "640 300 640 480" "first start"

# Moved onto display 1 and closed there: saved relative to display 1, with its size.
xdotool windowmove "$WIN_ID" 2120 150
wait_for_geometry "$WIN_ID" "2120 150 640 480" || fail "the window did not follow the move"
close_and_expect_clean_exit "$WIN_ID"
expect_saved "200 150 640 480 1 1280 1024" "closed on display 1"
start_and_expect_at "2120 150 640 480" "reopened after closing on display 1"

# Straddling both: the display is the one under the point half across and a quarter down
# (1620 + 320 = 1940, on display 1), so the saved position lies left of that display.
xdotool windowmove "$WIN_ID" 1620 100
wait_for_geometry "$WIN_ID" "1620 100 640 480" || fail "the window did not follow the move"
close_and_expect_clean_exit "$WIN_ID"
expect_saved "-300 100 640 480 1 1280 1024" "closed across both displays"
start_and_expect_at "1620 100 640 480" "reopened across both displays"
close_and_expect_clean_exit "$WIN_ID"

# --- Saved places off every display are centred on display 0: on a display size that no
# longer exists (display 1 by its index, 3000 to its right), on a display index that no longer
# exists (display 0, in the gap below display 1 that the screen covers but no display does).
for saved in "3000 50 500 400 1 2560 1440" "1950 1050 500 400 5 2560 1440"; do
  write_window_settings $saved
  start_and_expect_at "710 340 500 400" "saved as $saved"
  close_and_expect_clean_exit "$WIN_ID"
  expect_saved "710 340 500 400 0 1920 1080" "closed after a start saved as $saved"
done

# --- The displays renumbered: the 1280 x 1024 monitor is display 0 now, on the left. Each
# window goes back to the display of its saved size at its saved relative place.
set_displays 1280x1024+0+0 1920x1080+1280+0
write_window_settings 100 150 600 400 1 1280 1024
start_and_expect_at "100 150 600 400" "saved on the 1280 x 1024 display 1, now display 0"
close_and_expect_clean_exit "$WIN_ID"
expect_saved "100 150 600 400 0 1280 1024" "closed on the renumbered 1280 x 1024 display"
write_window_settings 50 60 600 400 0 1920 1080
start_and_expect_at "1330 60 600 400" "saved on the 1920 x 1080 display 0, now display 1"
close_and_expect_clean_exit "$WIN_ID"
expect_saved "50 60 600 400 1 1920 1080" "closed on the renumbered 1920 x 1080 display"
echo "PASS"
