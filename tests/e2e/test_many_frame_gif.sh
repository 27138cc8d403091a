#!/bin/bash
# A GIF of 2000 frames of 2000x2000 (7.5 MB; its frames would take 32 GB of pixels) shows its
# first frame about as fast as a still, plays within a few hundred megabytes, and Ctrl+W ends
# the viewer at once whenever it is pressed: as the window appears, just after the first frame,
# and while the frames change.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb
VIEWER_ENV=(QT_QPA_PLATFORM=xcb)

# Thresholds with room for a loaded 2-core machine: on an idle one the first frame shows in
# well under a second, the peak is near 110 MB and Ctrl+W ends the viewer in about 0.1 s.
readonly MAX_FIRST_FRAME_MS=2000
readonly MAX_PEAK_KB=$((300 * 1024))
readonly MAX_CLOSE_MS=1000

RED="220 20 20"
BLUE="20 20 220"
python3 "$E2E_DIR/make_gif.py" --frames 2000 "$WORK/many.gif" 2000 2000 4 $RED $BLUE ||
  fail "no GIF made"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$VIEWER_PID/status"; }

# Starts the viewer on the GIF; sets WIN, the window, and STARTED, when it was started.
start_gif_viewer() {
  STARTED=$(now_ms)
  start_viewer many.gif
  WIN=$(wait_for_window '^many\.gif - Vexlor$' 30) || fail "no window titled many.gif - Vexlor"
}

# Waits for a frame (red or blue) at the middle of the window; prints when it showed.
wait_for_frame() {
  window_geometry "$WIN"
  python3 "$E2E_DIR/wait_for_pixel.py" $((WIN_X + WIN_W / 2)) $((WIN_Y + WIN_H / 2 - 20)) 30 \
    "$RED" "$BLUE" >/dev/null || fail "no frame of the GIF was drawn"
  now_ms
}

# Presses Ctrl+W and expects the viewer to end cleanly within MAX_CLOSE_MS; $1 says when.
close_with_ctrl_w() {
  local pressed ended
  xdotool windowfocus --sync "$WIN" 2>/dev/null
  pressed=$(now_ms)
  xdotool key --clearmodifiers ctrl+w
  wait_for_exit 30 || fail "Ctrl+W $1 did not end the viewer"
  ended=$(now_ms)
  [ "$VIEWER_RC" = 0 ] || fail "exit code $VIEWER_RC after Ctrl+W $1"
  echo "Ctrl+W $1: the viewer ended after $((ended - pressed)) ms"
  [ $((ended - pressed)) -lt "$MAX_CLOSE_MS" ] || fail "Ctrl+W $1 took $((ended - pressed)) ms"
}

# --- The first frame, the peak memory while the frames play, Ctrl+W while they do.
start_gif_viewer
shown=$(wait_for_frame)
echo "first frame on screen $((shown - STARTED)) ms after the start"
[ $((shown - STARTED)) -lt "$MAX_FIRST_FRAME_MS" ] || fail "the first frame took $((shown - STARTED)) ms"
window_geometry "$WIN"
cx=$((WIN_X + WIN_W / 2))
cy=$((WIN_Y + WIN_H / 2 - 20))
# The frames change: both colours show at the middle within a few seconds.
python3 "$E2E_DIR/wait_for_pixel.py" $cx $cy 10 "$RED" >/dev/null || fail "the red frames never showed"
python3 "$E2E_DIR/wait_for_pixel.py" $cx $cy 10 "$BLUE" >/dev/null || fail "the blue frames never showed"
sleep 2
peak=$(peak_kb)
echo "peak memory after 3 s of playing: $peak kB"
[ -n "$peak" ] && [ "$peak" -lt "$MAX_PEAK_KB" ] || fail "peak memory $peak kB"
close_with_ctrl_w "while the frames change"

# --- Ctrl+W as soon as the window is there.
start_gif_viewer
close_with_ctrl_w "as the window appears"

# --- Ctrl+W just after the first frame.
start_gif_viewer
wait_for_frame >/dev/null
close_with_ctrl_w "after the first frame"
echo "PASS"
