#!/bin/bash
# A big photo given at start is first painted from a decode at the scale its fitted view needs
# (the start-up trace names the decode the first frame came from). Nothing on screen changes by
# itself afterwards, not even when the display-size image has been made; a zoom to 100 % shows
# that image (the whole decode shrunk), and a window larger than the first decode covers asks
# for it too, while a slightly larger one does not.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb

# 3072 x 2048 is shrunk by exactly 2 for the 1024 x 768 screen (1536 x 1024); fitted into the
# 640 x 480 window it needs about 640 x 427, which the 2/8 scale (768 x 512) covers.
python3 "$E2E_DIR/../../bench/make_photo_ppm.py" 3072 2048 5 >"$WORK/photo.ppm" || fail "no photo"
cjpeg -quality 90 -outfile "$WORK/photo.jpg" "$WORK/photo.ppm" || fail "cjpeg failed"
djpeg -ppm -outfile "$WORK/decoded.ppm" "$WORK/photo.jpg" || fail "djpeg failed"
VIEWER_ENV=(VEXLOR_TRACE_START=1)

# The line number of the first trace line of a step; empty when there is none.
trace_line() { grep -n -m 1 "^vexlor-trace [0-9.]* $1\$" "$WORK/viewer.log" | cut -d: -f1; }
wait_for_trace() {
  local i
  for i in $(seq 150); do
    [ -n "$(trace_line "$1")" ] && return 0
    sleep 0.1
  done
  return 1
}

# --- The first frame, then two screenshots with the display-size image made in between.
start_viewer photo.jpg
WINDOW=$(wait_for_window '^photo\.jpg - Vexlor$') || fail "no window titled photo.jpg - Vexlor"
wait_for_trace "paint ends" || fail "the photo was never painted"
decoded=$(trace_line "first view decoded")
[ -n "$decoded" ] || fail "the photo was not decoded at the scale of its view"
[ "$decoded" -lt "$(trace_line "paint begins")" ] || fail "the first paint came before the view's decode"
sleep 0.2
shoot first.xwd
wait_for_trace "shown image decoded" || fail "the display-size image was never made"
sleep 1
shoot second.xwd
cmp -s "$WORK/first.xwd" "$WORK/second.xwd" || fail "the screen changed with no user action"
[ -z "$(trace_line "view asks for the shown image")" ] ||
  fail "the view took the display-size image with no user action"

# --- 100 %: the centre of the display-size image, which is the whole decode shrunk by 2.
press 0
wait_for_trace "view asks for the shown image" || fail "the zoom to 100 % kept the view's decode"
sleep 0.3
shoot zoomed.xwd
window_geometry "$WINDOW"
cx=$((WIN_X + WIN_W / 2))
# The view is the window less a status bar of some 15 to 40 pixels; the zoom keeps the image's
# centre within a few pixels of the view's.
difference=$(python3 "$SCREEN_PY" shrunk-centre "$WORK/zoomed.xwd" "$WORK/decoded.ppm" 2 \
  $((cx - 10)) $((cx + 10)) $((WIN_Y + (WIN_H - 40) / 2 - 4)) $((WIN_Y + (WIN_H - 15) / 2 + 4)))
awk -v d="$difference" 'BEGIN { exit !(d < 1.0) }' ||
  fail "at 100 % the screen is not the whole decode shrunk (mean difference $difference)"
close_and_expect_clean_exit "$WINDOW"

# --- Resizes: a little larger is still covered; twice as large is not.
start_viewer photo.jpg
WINDOW=$(wait_for_window '^photo\.jpg - Vexlor$') || fail "no window titled photo.jpg - Vexlor"
wait_for_trace "paint ends" || fail "the photo was never painted"
xdotool windowsize --sync "$WINDOW" 680 480
sleep 0.5
[ -z "$(trace_line "view asks for the shown image")" ] ||
  fail "a window the view's decode still covers took the display-size image"
xdotool windowsize --sync "$WINDOW" 1000 740
wait_for_trace "view asks for the shown image" || fail "a larger window kept the view's decode"
close_and_expect_clean_exit "$WINDOW"
echo "PASS"
