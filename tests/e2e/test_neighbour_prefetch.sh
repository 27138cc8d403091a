#!/bin/bash
# The neighbours of the shown file are decoded while the viewer is idle, and a step shows the
# file as it is on disk then: a file replaced after it was prefetched shows its new picture,
# quick runs of steps either way always show the picture of the file named in the title, and
# closing the window while the worker decodes a large file ends the viewer cleanly.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb

colours=("220 20 20" "20 200 20" "20 20 220" "220 200 20" "200 20 200" "20 200 200")
mkdir -p "$WORK/walk" "$WORK/big"
for i in 1 2 3 4 5 6; do
  # shellcheck disable=SC2086 # the colour is three numbers
  python3 "$SCREEN_PY" png "$WORK/walk/p$i.png" 240 180 ${colours[$((i - 1))]}
done

# The title once it has not changed for a second (up to 15 seconds).
settled_title() {
  local last= stable=0 title
  for _ in $(seq 150); do
    title=$(xdotool getwindowname "$WINDOW")
    if [ "$title" = "$last" ]; then stable=$((stable + 1)); else stable=0; last=$title; fi
    [ $stable -ge 10 ] && { echo "$last"; return 0; }
    sleep 0.1
  done
  return 1
}

# The colour at the middle of the window's picture.
centre_colour() {
  shoot "$1"
  window_geometry "$WINDOW"
  python3 "$SCREEN_PY" pixel "$WORK/$1" $((WIN_X + WIN_W / 2)) $((WIN_Y + WIN_H / 2 - 10))
}

# Expects the picture of the file named in the title, given the colour of each file.
expect_titled_picture() {
  local title number shown
  title=$(settled_title) || fail "$1: the viewer kept changing images"
  number=$(echo "$title" | sed -n 's/^p\([1-6]\)\.png - Vexlor$/\1/p')
  [ -n "$number" ] || fail "$1: unexpected title \"$title\""
  # The last paint may follow the title by a moment.
  for _ in $(seq 20); do
    shown=$(centre_colour "$1.xwd")
    [ "$shown" = "${colours[$((number - 1))]}" ] && return 0
    sleep 0.25
  done
  fail "$1: the window shows $shown, while the title names p$number.png (${colours[$((number - 1))]})"
}

# --- A file replaced after the viewer prefetched it shows its new picture.
start_viewer walk/p1.png
WINDOW=$(wait_for_window '^p1\.png - Vexlor$') || fail "no window titled p1.png - Vexlor"
xdotool windowfocus --sync "$WINDOW" 2>/dev/null
sleep 2 # idle: p2 and p6 are decoded meanwhile
colours[1]="120 60 30"
# shellcheck disable=SC2086
python3 "$SCREEN_PY" png "$WORK/new.png" 300 180 ${colours[1]}
mv "$WORK/new.png" "$WORK/walk/p2.png"
xdotool key --clearmodifiers Right
expect_title "p2.png - Vexlor" "Right from p1.png"
expect_titled_picture replaced

# --- Quick runs of three steps either way: the picture always belongs to the title's file.
sleep 1
xdotool key --clearmodifiers --delay 30 Right Right Right
expect_titled_picture three-right
xdotool key --clearmodifiers --delay 30 Left Left Left
expect_titled_picture three-left
# Replaced again, in the middle of a run: never the old picture.
sleep 1
colours[3]="60 130 90"
# shellcheck disable=SC2086
python3 "$SCREEN_PY" png "$WORK/new.png" 200 180 ${colours[3]}
xdotool key --clearmodifiers Right
mv "$WORK/new.png" "$WORK/walk/p4.png"
xdotool key --clearmodifiers --delay 30 Right Right
expect_titled_picture replaced-mid-run
close_and_expect_clean_exit "$WINDOW"

# --- Closing while the worker decodes a large neighbour.
python3 "$SCREEN_PY" png "$WORK/big/a.png" 4000 3000 90 90 160
ln "$WORK/big/a.png" "$WORK/big/b.png"
ln "$WORK/big/a.png" "$WORK/big/c.png"
start_viewer big/a.png
WINDOW=$(wait_for_window '^a\.png - Vexlor$' 30) || fail "no window titled a.png - Vexlor"
sleep 0.2
close_and_expect_clean_exit "$WINDOW"
echo "PASS"
