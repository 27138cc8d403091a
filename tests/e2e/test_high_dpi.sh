#!/bin/bash
# At a device pixel ratio of 2 (QT_SCALE_FACTOR=2) an image at 100 % covers one device pixel
# per image pixel: a 100 x 80 image covers 100 x 80 screen pixels and a checkerboard of 1-pixel
# squares stays one. The window's size and position in the settings file are in the toolkit's
# device-independent pixels, so they read the same on screens of any pixel ratio.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb
VIEWER_ENV=(QT_SCALE_FACTOR=2)

SETTINGS=$VIEWER_HOME/.config/Vexlor/vexlor.ini
# At a ratio of 2 the 1024 x 768 screen is a display of 512 x 384 device-independent pixels.
mkdir -p "$(dirname "$SETTINGS")"
printf '[Window]\nWindowX = 20\nWindowY = 10\nWindowW = 300\nWindowH = 200\n' >"$SETTINGS"
printf 'WindowMonitor = 0\nMonitorW = 512\nMonitorH = 384\n' >>"$SETTINGS"

# --- A 100 x 80 image at 100 %: 100 x 80 device pixels, in a window of twice the saved size.
python3 "$SCREEN_PY" png "$WORK/plain.png" 100 80 200 40 30
start_viewer plain.png
id=$(wait_for_window '^plain\.png - Vexlor$' 20) || fail "no window titled plain.png - Vexlor"
wait_for_geometry "$id" "40 20 600 400" ||
  fail "the window is at $WIN_X $WIN_Y ${WIN_W}x$WIN_H device pixels, expected 40 20 600x400"
shoot_until_colour plain.xwd 10 "200 40 30" || fail "the image is not drawn"
read -r bx by bw bh count < <(python3 "$SCREEN_PY" box "$WORK/plain.xwd" 200 40 30 2)
[ "$bw $bh $count" = "100 80 8000" ] ||
  fail "the image covers ${bw}x${bh} ($count pixels), expected 100x80 device pixels"
close_and_expect_clean_exit "$id"

# --- What is written back is still in device-independent pixels.
grep -q '^WindowW = 300' "$SETTINGS" || fail "WindowW is not 300: $(grep -a Window "$SETTINGS")"
grep -q '^WindowH = 200' "$SETTINGS" || fail "WindowH is not 200: $(grep -a Window "$SETTINGS")"
grep -q '^WindowX = 20' "$SETTINGS" || fail "WindowX is not 20: $(grep -a Window "$SETTINGS")"
grep -q '^MonitorW = 512' "$SETTINGS" || fail "MonitorW is not 512: $(grep -a Monitor "$SETTINGS")"

# --- A checkerboard of 1-pixel squares stays a checkerboard: no pixel is blurred or doubled.
python3 "$SCREEN_PY" checker "$WORK/checker.png" 41 31
start_viewer checker.png
id=$(wait_for_window '^checker\.png - Vexlor$' 20) || fail "no window titled checker.png - Vexlor"
shoot_until_colour checker.xwd 10 "220 30 30" || fail "the checkerboard is not drawn"
read -r bx by bw bh count < <(python3 "$SCREEN_PY" box "$WORK/checker.xwd" 220 30 30 2)
[ "$bw $bh" = "41 31" ] || fail "the checkerboard covers ${bw}x${bh}, expected 41x31"
faults=$(python3 "$SCREEN_PY" checker-faults "$WORK/checker.xwd" "$bx" "$by" 41 31)
[ "$faults" = 0 ] || fail "$faults of the checkerboard's pixels are not as in the image"
close_and_expect_clean_exit "$id"
echo "PASS"
