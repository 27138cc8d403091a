#!/bin/bash
# The window and the settings file: with no file the window opens with a 640 x 480 client area
# centred on the screen; where the user moved and sized it is written to vexlor.ini at exit,
# in the program's exact form, and the next start opens it there. A SIGTERM (the end of the
# session) saves like any other quit.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb

SETTINGS_DIR=$VIEWER_HOME/.config/Vexlor
SETTINGS=$SETTINGS_DIR/vexlor.ini

# The whole file the viewer writes for a window at $1 $2 of size $3 x $4, with LastPath $5.
expected_settings() {
  printf '\xef\xbb\xbf\r\n; Vexlor 1.8\r\n'
  printf '[Window]\r\nWindowX = %s\r\nWindowY = %s\r\nWindowW = %s\r\nWindowH = %s\r\n' "$1" "$2" "$3" "$4"
  printf 'WindowMax = 0\r\nWindowMonitor = 0\r\nMonitorW = %s\r\nMonitorH = %s\r\n' "$SCREEN_W" "$SCREEN_H"
  printf 'ShowStatusbar = 1\r\n\r\n'
  printf '[Fullscreen]\r\nSlideshowMS = 3000\r\nFillAllDisplays = 1\r\n\r\n'
  printf '[Paths]\r\nLastPath = %s\r\nPrograms = GIMP | gimp\r\n\r\n' "$5"
  printf '[Settings]\r\nDisableUpdateCheck = 0\r\nDisableSmartShrink = 0\r\nSingleInstance = 1\r\n'
  printf 'LimitToWindowSize = 0\r\nInvertWheelScroll = 0\r\nInvertWheelZoom = 0\r\n'
  printf 'EnableModifiedCheck = 0\r\nCopyTextInQuotes = 0\r\nLoadWEBPViaDWEBP = 1\r\n'
  printf 'ColourManagement = 1\r\n'
  printf '\r\n[Shortcuts]\r\n'
  sed 's/$/\r/' "$E2E_DIR/default_shortcuts.txt"
}

expect_settings() {
  [ -f "$SETTINGS" ] || fail "no settings file at $SETTINGS"
  expected_settings "$@" >"$WORK/expected.ini"
  cmp -s "$WORK/expected.ini" "$SETTINGS" ||
    fail "vexlor.ini differs from the expected form: $(diff <(cat -A "$WORK/expected.ini") <(cat -A "$SETTINGS") | head -20)"
}

# --- No settings file: 640 x 480, centred; reading creates nothing.
start_viewer
id=$(wait_for_window '^Vexlor 1\.8$') || fail "no window titled Vexlor 1.8"
centre="$(( (SCREEN_W - 640) / 2 )) $(( (SCREEN_H - 480) / 2 )) 640 480"
wait_for_geometry "$id" "$centre" ||
  fail "the first window is at $WIN_X $WIN_Y ${WIN_W}x$WIN_H, expected $centre"
client=$(xwininfo -id "$id" | sed -n 's/^ *Width: \([0-9]*\)$/\1/p; s/^ *Height: \([0-9]*\)$/x\1/p' | tr -d '\n')
[ "$client" = 640x480 ] || fail "xwininfo gives a client area of $client"
[ ! -e "$SETTINGS_DIR" ] || fail "the settings folder was made at start-up"

# --- Moved and resized, then closed: the file holds the new geometry.
xdotool windowmove "$id" 100 80
xdotool windowsize "$id" 500 360
wait_for_geometry "$id" "100 80 500 360" ||
  fail "the window did not follow the move (at $WIN_X $WIN_Y ${WIN_W}x$WIN_H)"
close_and_expect_clean_exit "$id"
expect_settings 100 80 500 360 ""

# --- The next start opens there; a file shown sets LastPath; SIGTERM saves.
python3 "$SCREEN_PY" png "$WORK/a.png" 40 30 250 10 10
start_viewer a.png
id=$(wait_for_window '^a\.png - Vexlor$') || fail "no window titled a.png - Vexlor"
wait_for_geometry "$id" "100 80 500 360" ||
  fail "the window reopened at $WIN_X $WIN_Y ${WIN_W}x$WIN_H, not at 100 80 500x360"
xdotool windowmove "$id" 150 120
xdotool windowsize "$id" 420 300
wait_for_geometry "$id" "150 120 420 300" || fail "the window did not follow the second move"
kill -TERM "$VIEWER_PID"
wait_for_exit 10 || fail "the viewer did not end on SIGTERM"
[ "$VIEWER_RC" = 0 ] || fail "exit code $VIEWER_RC after SIGTERM"
expect_settings 150 120 420 300 "$WORK/"

# --- And the start after that opens where SIGTERM left it.
start_viewer
id=$(wait_for_window '^Vexlor 1\.8$') || fail "no window on the third start"
wait_for_geometry "$id" "150 120 420 300" ||
  fail "the window reopened at $WIN_X $WIN_Y ${WIN_W}x$WIN_H, not at 150 120 420x300"
close_and_expect_clean_exit "$id"
echo "PASS"
