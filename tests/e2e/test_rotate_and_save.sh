#!/bin/bash
# A double click on the empty window shows the Open dialog. A JPEG whose EXIF block says
# "turned a quarter clockwise" opens turned; R and Shift+R turn it further; Ctrl+S writes it as
# shown, its EXIF orientation upright; Ctrl+O opens a file typed into the Open dialog;
# Ctrl+Shift+S to a name ending .png writes a PNG, which is then the file shown.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb

# The fixture's quadrants: red top left, green top right, blue bottom left, yellow bottom right.
declare -A COLOURS=([red]="220 30 30" [green]="30 200 30" [blue]="30 30 220" [yellow]="230 220 40")

# Prints the colours at the top left, top right, bottom left and bottom right of the picture in
# the screenshot $1, then its width and height: "blue red yellow green 120 160".
layout() {
  local name x y w h count cx cy left right top bottom
  declare -A at
  left=1000000 right=0 top=1000000 bottom=0
  for name in red green blue yellow; do
    read -r x y w h count < <(python3 "$SCREEN_PY" box "$WORK/$1" ${COLOURS[$name]} 40)
    [ "$count" -gt 100 ] || { echo "no $name"; return; }
    cx=$((x + w / 2)) cy=$((y + h / 2))
    at[$name]="$cx $cy"
    [ "$x" -lt "$left" ] && left=$x
    [ "$y" -lt "$top" ] && top=$y
    [ $((x + w)) -gt "$right" ] && right=$((x + w))
    [ $((y + h)) -gt "$bottom" ] && bottom=$((y + h))
  done
  local mx=$(((left + right) / 2)) my=$(((top + bottom) / 2)) tl= tr= bl= br=
  for name in red green blue yellow; do
    read -r cx cy <<<"${at[$name]}"
    if [ "$cy" -lt "$my" ]; then
      if [ "$cx" -lt "$mx" ]; then tl=$name; else tr=$name; fi
    else
      if [ "$cx" -lt "$mx" ]; then bl=$name; else br=$name; fi
    fi
  done
  echo "$tl $tr $bl $br $((right - left)) $((bottom - top))"
}

# Waits up to 5 seconds for the screen to show the layout $2; the last screenshot is $1.
expect_layout() {
  local shot=$1 want=$2 got= i
  for i in $(seq 20); do
    shoot "$shot"
    got=$(layout "$shot")
    [ "$got" = "$want" ] && return 0
    sleep 0.25
  done
  fail "$3: the screen shows \"$got\", expected \"$want\""
}

# Waits up to 10 seconds for the decoded file $1 to have the corners $2 (see screen.py corners).
expect_file_corners() {
  local file=$1 want=$2 got= i decoded=$WORK/decoded.ppm
  for i in $(seq 40); do
    if [ "${file##*.}" = jpg ]; then
      djpeg -ppm -outfile "$decoded" "$file" 2>/dev/null && got=$(python3 "$SCREEN_PY" corners "$decoded" | tr '\n' ' ')
    else
      got=$(python3 "$SCREEN_PY" corners "$file" 2>/dev/null | tr '\n' ' ')
    fi
    [ "$(near "$got" "$want")" = yes ] && return 0
    sleep 0.25
  done
  fail "$3: $file reads \"$got\", expected about \"$want\""
}

# "yes" when two lists of numbers have the same length and differ by at most 12 each.
near() {
  python3 -c 'import sys; a, b = sys.argv[1].split(), sys.argv[2].split(); print("yes" if len(a) == len(b) and all(abs(int(x) - int(y)) <= 12 for x, y in zip(a, b)) else "no")' "$1" "$2"
}

python3 "$SCREEN_PY" quadrants "$WORK/q.ppm" 160 120
cjpeg -quality 95 -outfile "$WORK/turned.jpg" "$WORK/q.ppm" || fail "cjpeg failed"
python3 "$SCREEN_PY" exif "$WORK/turned.jpg" 6
python3 "$SCREEN_PY" quadrants "$WORK/wide.ppm" 200 100
cjpeg -quality 95 -outfile "$WORK/other.jpg" "$WORK/wide.ppm" || fail "cjpeg failed"

# --- With no image, a double click on the window shows the Open dialog; Escape closes it.
start_viewer
WINDOW=$(wait_for_window '^Vexlor 1\.8$') || fail "no empty viewer window"
window_geometry "$WINDOW"
xdotool mousemove $((WIN_X + WIN_W / 2)) $((WIN_Y + WIN_H / 3)) click --repeat 2 --delay 80 1
DIALOG=$(wait_for_window '^Open$' 10) || fail "a double click on the empty window showed no Open dialog"
xdotool windowfocus --sync "$DIALOG" 2>/dev/null
xdotool key --clearmodifiers Escape
for i in $(seq 50); do
  xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1 || break
  sleep 0.1
done
xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1 && fail "Escape did not close the Open dialog"
close_and_expect_clean_exit "$WINDOW"

start_viewer turned.jpg
WINDOW=$(wait_for_window '^turned\.jpg - Vexlor$') || fail "no window titled turned.jpg - Vexlor"

# --- Opened in the file's own orientation: a quarter turn clockwise.
expect_layout open.xwd "blue red yellow green 120 160" "at open"
# --- R: a further quarter turn clockwise; Shift+R back, and on, counter-clockwise.
press r
expect_layout right.xwd "yellow blue green red 160 120" "after R"
press shift+r
expect_layout back.xwd "blue red yellow green 120 160" "after R, Shift+R"
press shift+r
press shift+r
expect_layout left.xwd "green yellow red blue 120 160" "after two more Shift+R"

# --- Ctrl+S writes the picture as shown, its EXIF block kept upright: 120 x 160.
press ctrl+s
expect_file_corners "$WORK/turned.jpg" "120 160 ${COLOURS[green]} ${COLOURS[yellow]} ${COLOURS[red]} ${COLOURS[blue]}" "Ctrl+S"
[ "$(exiftool -s3 -n -IFD0:Orientation "$WORK/turned.jpg")" = 1 ] ||
  fail "the saved JPEG's EXIF orientation is not 1"

# --- Ctrl+O: the Open dialog; a typed path and Return open that file.
press ctrl+o
DIALOG=$(wait_for_window '^Open$' 10) || fail "Ctrl+O showed no Open dialog"
sleep 0.5
shoot open-dialog.xwd
xdotool windowfocus --sync "$DIALOG" 2>/dev/null
xdotool type --delay 10 "$WORK/other.jpg"
xdotool key --clearmodifiers Return
wait_for_window '^other\.jpg - Vexlor$' 10 >/dev/null || fail "the file typed into the Open dialog was not opened"
expect_layout other.xwd "red green blue yellow 200 100" "the file opened from the dialog"

# --- Ctrl+Shift+S to a new name ending .png: the JPEG is written as a PNG, which becomes the
# file shown.
press ctrl+shift+s
DIALOG=$(wait_for_window '^Save As$' 10) || fail "Ctrl+Shift+S showed no Save As dialog"
sleep 0.5
shoot save-dialog.xwd
xdotool windowfocus --sync "$DIALOG" 2>/dev/null
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 10 "$WORK/copy.png"
xdotool key --clearmodifiers Return
wait_for_window '^copy\.png - Vexlor$' 10 >/dev/null || fail "the title does not show the saved name"
expect_file_corners "$WORK/copy.png" "200 100 ${COLOURS[red]} ${COLOURS[green]} ${COLOURS[blue]} ${COLOURS[yellow]}" "Save As"
[ "$(head -c 4 "$WORK/copy.png" | tail -c 3)" = PNG ] || fail "copy.png is not a PNG file"
shoot saved.xwd

close_and_expect_clean_exit "$WINDOW"
echo "PASS"
