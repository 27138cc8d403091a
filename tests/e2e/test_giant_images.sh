#!/bin/bash
# Images that declare a huge size cost what the screen needs: a valid 23000x23000 PNG and an
# 80-byte RLE bitmap declaring 23000x23000 are shown fitted to the window, and the viewer's peak
# memory stays far below what the full-size pixels would take (2 GB). When the full-size copy
# cannot be had, Copy Image says so and the viewer goes on.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb

readonly MAX_PEAK_KB=$((300 * 1024))
colour_box() { python3 "$SCREEN_PY" box "$WORK/$1" $2 2; }
pixel() { python3 "$SCREEN_PY" pixel "$WORK/$1" "$2" "$3"; }

# The viewer's peak resident memory in kB, read from the kernel.
peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$VIEWER_PID/status"; }

# --- A 23000x23000 PNG, its top half red and its bottom half blue.
python3 "$E2E_DIR/make_giant.py" png "$WORK/giant.png" 23000 23000 200 40 40 40 60 200 ||
  fail "could not write the PNG"
start_viewer giant.png
id=$(wait_for_window '^giant\.png - Vexlor$' 60) || fail "no window titled giant.png - Vexlor"
shoot_until_colour giant.xwd 60 "40 60 200" || fail "the PNG was never drawn"
shoot_until_colour giant.xwd 10 "200 40 40" || fail "the top half of the PNG is missing"
read -r _ ty tw th _ < <(colour_box giant.xwd "200 40 40")
read -r _ by bw bh _ < <(colour_box giant.xwd "40 60 200")
[ "$tw" = "$bw" ] && [ $((ty + th)) -le "$by" ] && [ $((th - bh)) -ge -2 ] && [ $((th - bh)) -le 2 ] ||
  fail "the halves are not shown one above the other ($tw x $th at y $ty, $bw x $bh at y $by)"
[ $((bw - bh * 2)) -ge -3 ] && [ $((bw - bh * 2)) -le 3 ] || fail "the image is not square ($bw wide)"
peak=$(peak_kb)
[ -n "$peak" ] && [ "$peak" -lt "$MAX_PEAK_KB" ] || fail "peak memory ${peak} kB for the PNG"
echo "giant PNG: peak ${peak} kB"
close_and_expect_clean_exit "$id"

# --- 80 bytes declaring a 23000x23000 RLE bitmap: shown black, as its runs leave it.
python3 "$E2E_DIR/make_giant.py" rle-bomb "$WORK/bomb.bmp" 23000 23000 || fail "could not write the BMP"
[ "$(stat -c %s "$WORK/bomb.bmp")" = 80 ] || fail "the bitmap is not 80 bytes"
start_viewer bomb.bmp
id=$(wait_for_window '^bomb\.bmp - Vexlor$' 60) || fail "no window titled bomb.bmp - Vexlor"
window_geometry "$id"
# Fitted into the window, the black square leaves the window's background on either side.
cx=$((WIN_X + WIN_W / 2))
cy=$((WIN_Y + WIN_H / 2))
for _ in $(seq 240); do
  shoot bomb.xwd
  [ "$(pixel bomb.xwd "$cx" "$cy")" = "0 0 0" ] && break
  sleep 0.25
done
[ "$(pixel bomb.xwd "$cx" "$cy")" = "0 0 0" ] || fail "the bitmap was never drawn"
[ "$(pixel bomb.xwd $((WIN_X + 3)) "$cy")" != "0 0 0" ] || fail "no background beside the bitmap"
[ "$(pixel bomb.xwd $((cx + WIN_H / 2 - 40)) "$cy")" = "0 0 0" ] ||
  fail "the bitmap is not shown at the window's height"
peak=$(peak_kb)
[ -n "$peak" ] && [ "$peak" -lt "$MAX_PEAK_KB" ] || fail "peak memory ${peak} kB for the bitmap"
echo "RLE bomb: peak ${peak} kB"
close_and_expect_clean_exit "$id"

# --- Copy Image of the bitmap with less address space than its full-size copy needs: the
# command's own warning, and the viewer goes on showing the image.
ulimit -v $((1536 * 1024))
start_viewer bomb.bmp
id=$(wait_for_window '^bomb\.bmp - Vexlor$' 60) || fail "no window for the bitmap with limited memory"
window_geometry "$id"
cx=$((WIN_X + WIN_W / 2))
cy=$((WIN_Y + WIN_H / 2))
xdotool windowfocus --sync "$id" 2>/dev/null
xdotool key --clearmodifiers ctrl+c
box=$(wait_for_window '^Vexlor$' 60) || fail "Copy Image showed no warning when the full-size copy could not be made"
kill -0 "$VIEWER_PID" 2>/dev/null || fail "the viewer ended when the full-size copy could not be made"
xdotool windowfocus --sync "$box" 2>/dev/null
xdotool key --clearmodifiers Return
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^Vexlor$' >/dev/null 2>&1 || break
  sleep 0.1
done
shoot after.xwd
[ "$(pixel after.xwd "$cx" "$cy")" = "0 0 0" ] || fail "the bitmap is no longer shown after the warning"
close_and_expect_clean_exit "$id"
