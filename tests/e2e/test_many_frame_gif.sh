#!/bin/bash
# A GIF of 2000 frames of 2000x2000 (7.5 MB; its frames would take 32 GB of pixels) shows its
# first frame about as fast as a still of that size (whose time is printed beside it), plays
# within a few hundred megabytes, and Ctrl+W ends the viewer at once whenever it is pressed: as
# the window appears, just after the first frame, and while the frames change.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb
VIEWER_ENV=(QT_QPA_PLATFORM=xcb)

# Thresholds with room for a loaded 2-core machine: on an idle one the first frame shows in
# well under a second, the peak is near 110 MB and Ctrl+W ends the viewer in about 0.1 s. A
# close that waited for the frames to be decoded would take minutes; at a load of 9 one took
# 1.4 s.
readonly MAX_FIRST_FRAME_MS=2000
readonly MAX_PEAK_KB=$((300 * 1024))
readonly MAX_CLOSE_MS=3000

RED="220 20 20"
BLUE="20 20 220"
python3 "$E2E_DIR/make_gif.py" --frames 2000 "$WORK/many.gif" 2000 2000 4 $RED $BLUE ||
  fail "no GIF made"
# The same first frame alone: a still of the same size, for comparison.
python3 "$E2E_DIR/make_gif.py" "$WORK/still.gif" 2000 2000 4 $RED || fail "no still GIF made"

now_ms() { date +%s%3N; }
peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$VIEWER_PID/status"; }

# Starts the viewer on the GIF $1 (default many.gif); sets WIN, the window, and STARTED, when it
# was started. The window opens in the middle of the screen, where a watcher started beforehand
# (WATCHER) notes when the first frame (red) shows, into $WORK/first.
start_gif_viewer() {
  python3 "$E2E_DIR/wait_for_pixel.py" $((SCREEN_W / 2)) $((SCREEN_H / 2)) 30 "$RED" \
    >"$WORK/first" &
  local watcher=$! i
  MORE_PIDS+=("$watcher")
  for i in $(seq 100); do
    grep -q watching "$WORK/first" && break
    sleep 0.1
  done
  local name=${1:-many.gif}
  STARTED=$(now_ms)
  start_viewer "$name"
  WIN=$(wait_for_window "^${name//./\\.} - Vexlor\$" 30) || fail "no window titled $name - Vexlor"
  WATCHER=$watcher
}

# Waits for the watcher to see the first frame; sets SHOWN_MS, how long after the start it showed.
wait_for_first_frame() {
  wait "$WATCHER" || fail "the first frame of $1 was never drawn"
  SHOWN_MS=$(($(awk '$1 != "watching" { print $4 }' "$WORK/first") - STARTED))
}

# Presses Ctrl+W and expects the viewer to end cleanly within MAX_CLOSE_MS; $1 says when. The
# end is looked for every 10 ms, for up to 30 s.
close_with_ctrl_w() {
  local pressed ended i
  xdotool windowfocus --sync "$WIN" 2>/dev/null
  pressed=$(now_ms)
  xdotool key --clearmodifiers ctrl+w
  for i in $(seq 3000); do
    kill -0 "$VIEWER_PID" 2>/dev/null || break
    sleep 0.01
  done
  ended=$(now_ms)
  wait_for_exit 1 || fail "Ctrl+W $1 did not end the viewer"
  [ "$VIEWER_RC" = 0 ] || fail "exit code $VIEWER_RC after Ctrl+W $1"
  echo "Ctrl+W $1: the viewer ended after $((ended - pressed)) ms"
  [ $((ended - pressed)) -lt "$MAX_CLOSE_MS" ] || fail "Ctrl+W $1 took $((ended - pressed)) ms"
}

# --- The still, for comparison.
start_gif_viewer still.gif
wait_for_first_frame still.gif
echo "the still on screen $SHOWN_MS ms after the start"
close_and_expect_clean_exit "$WIN"

# --- The first frame, the peak memory while the frames play, Ctrl+W while they do.
start_gif_viewer
wait_for_first_frame many.gif
echo "first frame on screen $SHOWN_MS ms after the start"
[ "$SHOWN_MS" -lt "$MAX_FIRST_FRAME_MS" ] || fail "the first frame took $SHOWN_MS ms"
window_geometry "$WIN"
cx=$((WIN_X + WIN_W / 2))
cy=$((WIN_Y + WIN_H / 2 - 20))
# The frames change: both colours show at the middle within a few seconds.
python3 "$E2E_DIR/wait_for_pixel.py" $cx $cy 10 "$RED" >/dev/null || fail "the red frames never showed"
python3 "$E2E_DIR/wait_for_pixel.py" $cx $cy 10 "$BLUE" >/dev/null || fail "the blue frames never showed"
sleep 2
peak=$(peak_kb)
echo "peak memory after playing for a few seconds: $peak kB"
[ -n "$peak" ] && [ "$peak" -lt "$MAX_PEAK_KB" ] || fail "peak memory $peak kB"
close_with_ctrl_w "while the frames change"

# --- Ctrl+W as soon as the window is there.
start_gif_viewer
close_with_ctrl_w "as the window appears"
kill "$WATCHER" 2>/dev/null
wait "$WATCHER" 2>/dev/null

# --- Ctrl+W just after the first frame.
start_gif_viewer
wait_for_first_frame many.gif
close_with_ctrl_w "after the first frame"
echo "PASS"
