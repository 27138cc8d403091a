#!/bin/bash
# Walking a folder and the history with the keys of the real viewer: Right/Left and
# PgDown/PgUp step through the folder's images in name order with wrap-around, Alt+Left and
# Alt+Right retrace the files shown, and a burst of Right presses on a folder of large images
# advances far fewer times than it was pressed (one step per idle pass of the event loop).
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb

mkdir -p "$WORK/walk" "$WORK/big"
python3 "$SCREEN_PY" png "$WORK/walk/a.png" 60 40 220 20 20
python3 "$SCREEN_PY" png "$WORK/walk/B.png" 60 40 20 200 20
python3 "$SCREEN_PY" png "$WORK/walk/c.png" 60 40 20 20 220
cp "$WORK/walk/a.png" "$WORK/walk/x.tga"
echo "not an image" >"$WORK/walk/notes.txt"

# --- The folder, in name order without regard to case, with wrap-around both ways.
start_viewer walk/a.png
WINDOW=$(wait_for_window '^a\.png - Vexlor$') || fail "no window titled a.png - Vexlor"
xdotool windowfocus --sync "$WINDOW" 2>/dev/null
press Right; expect_title "B.png - Vexlor" "Right from a.png"
window_geometry "$WINDOW"
shoot green.xwd
[ "$(python3 "$SCREEN_PY" pixel "$WORK/green.xwd" $((WIN_X + WIN_W / 2)) $((WIN_Y + WIN_H / 2 - 10)))" = "20 200 20" ] ||
  fail "B.png is not what the window shows"
press Right; expect_title "c.png - Vexlor" "Right from B.png"
press Right; expect_title "a.png - Vexlor" "Right from c.png (wrap-around)"
press Left; expect_title "c.png - Vexlor" "Left from a.png (wrap-around)"
press Next; expect_title "a.png - Vexlor" "PgDown from c.png"
press Prior; expect_title "c.png - Vexlor" "PgUp from a.png"

# --- The history: a, B, c were shown in that order; the later steps only moved its cursor.
press alt+Left; expect_title "B.png - Vexlor" "Alt+Left from c.png"
press alt+Left; expect_title "a.png - Vexlor" "Alt+Left from B.png"
press alt+Left; sleep 0.5; expect_title "a.png - Vexlor" "Alt+Left at the oldest file"
press alt+Right; expect_title "B.png - Vexlor" "Alt+Right from a.png"
close_and_expect_clean_exit "$WINDOW"

# The image number in the title of WINDOW once it has stopped changing (1.5 s unchanged).
settled_image_number() {
  local last= stable=0 title
  for _ in $(seq 150); do
    title=$(xdotool getwindowname "$WINDOW")
    if [ "$title" = "$last" ]; then stable=$((stable + 1)); else stable=0; last=$title; fi
    if [ $stable -ge 15 ]; then
      echo $((10#$(echo "$last" | sed -n 's/^img\([0-9][0-9]\)\.png - Vexlor$/\1/p')))
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# --- A burst of key presses while large images load.
python3 "$SCREEN_PY" png "$WORK/big/img00.png" 4000 3000 90 90 160
for i in $(seq -w 1 39); do ln "$WORK/big/img00.png" "$WORK/big/img$i.png"; done
start_viewer big/img00.png
WINDOW=$(wait_for_window '^img00\.png - Vexlor$' 30) || fail "no window titled img00.png - Vexlor"
xdotool windowfocus --sync "$WINDOW" 2>/dev/null
presses=30
xdotool key --delay 15 $(printf 'Right %.0s' $(seq $presses))
steps=$(settled_image_number) || fail "the viewer kept changing images after the burst"
echo "$presses Right presses in a burst advanced $steps images"
[ "$steps" -ge 1 ] || fail "the burst did not advance at all"
[ "$steps" -lt $((presses * 2 / 3)) ] ||
  fail "$presses presses advanced $steps images: the queued presses were not dropped"

# --- Holding Right: the server repeats the key; once it is released, at most the image
# being loaded then still comes, never a backlog.
start=$steps
xdotool keydown Right
sleep 2
xdotool keyup Right
at_release=$((10#$(xdotool getwindowname "$WINDOW" | sed -n 's/^img\([0-9][0-9]\)\.png - Vexlor$/\1/p')))
final=$(settled_image_number) || fail "the viewer kept changing images after the key was released"
echo "holding Right for 2 s advanced $(((final - start + 40) % 40)) images, $(((final - at_release + 40) % 40)) of them after the release"
[ $(((final - at_release + 40) % 40)) -le 2 ] ||
  fail "the viewer went on from img$at_release to img$final after the key was released"
close_and_expect_clean_exit "$WINDOW"
echo "PASS"
