#!/bin/bash
# Hostile files cost what the screen needs: a 23170x23170 PNG held in an ICO file, in an ICNS
# file and in a data URI on the clipboard is shown with a peak memory far below its full-size
# pixels (2 GB), as the same PNG as a .png file is; an ICNS file of 50 000 elements shows its
# tallest at once; a 529-megapixel GIF beside a small image costs the small image's viewer
# nothing while it sits idle.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb

readonly MAX_PEAK_KB=$((300 * 1024))
# The viewer's peak resident memory in kB, and the CPU time it has used in ms, from the kernel.
peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$VIEWER_PID/status"; }
cpu_ms() {
  local ticks
  ticks=$(awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$VIEWER_PID/stat")
  echo $((ticks * 1000 / $(getconf CLK_TCK)))
}
expect_peak_below_limit() {
  local peak
  peak=$(peak_kb)
  [ -n "$peak" ] && [ "$peak" -lt "$MAX_PEAK_KB" ] || fail "peak memory ${peak} kB for $1"
  echo "$1: peak ${peak} kB"
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Opens $1 (a file name in $WORK, or a switch) and waits for the title $2 and the picture's two
# halves: red over blue.
show_giant() {
  start_viewer "$1"
  WINDOW=$(wait_for_window "$2" 60) || fail "no window titled $2"
  shoot_until_colour "$3" 60 "40 60 200" || fail "$1: the picture was never drawn"
  shoot_until_colour "$3" 10 "200 40 40" || fail "$1: the top half of the picture is missing"
}

python3 "$E2E_DIR/make_giant.py" png "$WORK/giant.png" 23170 23170 200 40 40 40 60 200 ||
  fail "could not write the PNG"

# --- The PNG as the one entry of an ICO file and as the one element of an ICNS file.
python3 "$E2E_DIR/make_giant.py" ico "$WORK/giant.ico" "$WORK/giant.png" || fail "could not write the ICO"
python3 "$E2E_DIR/make_giant.py" icns "$WORK/giant.icns" "$WORK/giant.png" || fail "could not write the ICNS"
for name in giant.ico giant.icns; do
  show_giant "$name" "^${name/./\\.} - Vexlor\$" "$name.xwd"
  expect_peak_below_limit "$name"
  close_and_expect_clean_exit "$WINDOW"
done

# --- The PNG as a data URI in the clipboard's text, pasted at start.
python3 -c 'import base64, sys; sys.stdout.write("data:image/png;base64," + base64.b64encode(open(sys.argv[1], "rb").read()).decode())' \
  "$WORK/giant.png" >"$WORK/uri.txt"
xclip -quiet -selection clipboard -i "$WORK/uri.txt" >/dev/null 2>&1 &
MORE_PIDS+=($!)
for _ in $(seq 50); do
  xclip -selection clipboard -o -t TARGETS 2>/dev/null | grep -q STRING && break
  sleep 0.1
done
show_giant --paste '^Pasted Image - Vexlor$' uri.xwd
expect_peak_below_limit "the data URI"
close_and_expect_clean_exit "$WINDOW"

# --- An ICNS file of 50 000 16-pixel elements and one 256-pixel PNG shows the PNG as soon as
# the PNG alone does: the same CPU time and time to the screen, within 1 s. Each file sits in
# a folder of its own, so that no neighbour is decoded meanwhile.
mkdir "$WORK/plain" "$WORK/many"
python3 "$E2E_DIR/make_giant.py" png "$WORK/plain/icon.png" 256 256 200 40 40 40 60 200 ||
  fail "could not write the icon PNG"
python3 "$E2E_DIR/make_giant.py" many-icns "$WORK/many/many.icns" 50000 "$WORK/plain/icon.png" ||
  fail "could not write the ICNS of 50 000 elements"
# Shows $1 (in $WORK) titled $2; the time to the screen and the CPU time in ms go to SHOWN_MS
# and CPU_MS.
time_to_show() {
  local start
  start=$(now_ms)
  show_giant "$1" "$2" shown.xwd
  SHOWN_MS=$(($(now_ms) - start))
  CPU_MS=$(cpu_ms)
  close_and_expect_clean_exit "$WINDOW"
}
time_to_show plain/icon.png '^icon\.png - Vexlor$'
plain_ms=$SHOWN_MS plain_cpu=$CPU_MS
time_to_show many/many.icns '^many\.icns - Vexlor$'
many_ms=$SHOWN_MS many_cpu=$CPU_MS
echo "the PNG alone: on screen after ${plain_ms} ms, ${plain_cpu} ms of CPU"
echo "ICNS of 50 000 elements: on screen after ${many_ms} ms, ${many_cpu} ms of CPU"
[ $((many_cpu - plain_cpu)) -lt 1000 ] ||
  fail "the ICNS of 50 000 elements took $((many_cpu - plain_cpu)) ms of CPU more than its PNG alone"
[ $((many_ms - plain_ms)) -lt 1000 ] ||
  fail "the ICNS of 50 000 elements took $((many_ms - plain_ms)) ms longer to show than its PNG alone"

# --- A folder of a small image and a GIF whose screen is 23000x23000 (529 megapixels): the
# viewer of the small image stays small while it sits idle, its neighbour left undecoded.
mkdir "$WORK/folder"
python3 "$SCREEN_PY" png "$WORK/folder/small.png" 64 48 20 200 40
python3 "$E2E_DIR/make_giant.py" screen-gif "$WORK/folder/huge.gif" 23000 23000 || fail "could not write the GIF"
start_viewer "$WORK/folder/small.png"
WINDOW=$(wait_for_window '^small\.png - Vexlor$' 30) || fail "no window titled small.png - Vexlor"
shoot_until_colour small.xwd 10 "20 200 40" || fail "the small image was never drawn"
sleep 5
expect_peak_below_limit "the small image beside the 529-megapixel GIF, 5 s idle"
close_and_expect_clean_exit "$WINDOW"
echo "PASS"
