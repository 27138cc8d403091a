#!/bin/bash
# The file commands on the real window: Ctrl+R renames holiday.jpg to holiday.jpeg (the same
# bytes, moved) and then to holiday.png (converted: a PNG, the old file gone, the new one shown
# and in the title); Delete moves the file to the desktop trash with its .trashinfo and shows
# the next file; Shift+Delete asks and Yes removes the file for good; Delete of the last file
# leaves an empty window.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb

# Types the path $2 into the name box of the file dialog titled $1 and accepts it.
answer_dialog() {
  local dialog
  dialog=$(wait_for_window "^$1\$" 10) || fail "no dialog titled $1"
  sleep 0.5
  press_key "$dialog" ctrl+a
  xdotool type --delay 10 "$2"
  xdotool key --clearmodifiers Return
}

# --- Rename: same format, then another format.
PICS=$WORK/pics
mkdir -p "$PICS"
python3 "$SCREEN_PY" quadrants "$WORK/q.ppm" 160 120
cjpeg -quality 95 -outfile "$PICS/holiday.jpg" "$WORK/q.ppm" || fail "cjpeg failed"
cp "$PICS/holiday.jpg" "$WORK/original.jpg"

start_viewer "$PICS/holiday.jpg"
WINDOW=$(wait_for_window '^holiday\.jpg - Vexlor$') || fail "no window titled holiday.jpg - Vexlor"
shoot_until_colour start.xwd 10 "220 30 30" || fail "the photo was never drawn"

press_key "$WINDOW" ctrl+r
answer_dialog Rename "$PICS/holiday.jpeg"
expect_title "holiday.jpeg - Vexlor" "after renaming to holiday.jpeg"
[ ! -e "$PICS/holiday.jpg" ] || fail "holiday.jpg is still there after the rename"
cmp -s "$WORK/original.jpg" "$PICS/holiday.jpeg" || fail "holiday.jpeg is not the file that was renamed"

press_key "$WINDOW" ctrl+r
answer_dialog Rename "$PICS/holiday.png"
expect_title "holiday.png - Vexlor" "after renaming to holiday.png"
[ ! -e "$PICS/holiday.jpeg" ] || fail "holiday.jpeg is still there after the converting rename"
[ "$(head -c 4 "$PICS/holiday.png" | tail -c 3)" = PNG ] || fail "holiday.png is not a PNG file"
[ "$(python3 "$SCREEN_PY" corners "$PICS/holiday.png" | sed -n 1p)" = "160 120" ] ||
  fail "holiday.png does not hold the 160 x 120 photo"
shoot_until_colour renamed.xwd 5 "220 30 30" || fail "the renamed photo is no longer shown"
# F5 reads the new file: it is the one shown now.
press_key "$WINDOW" F5
sleep 0.5
expect_title "holiday.png - Vexlor" "after F5 on the renamed file"
close_and_expect_clean_exit "$WINDOW"

# --- Delete, Shift+Delete and the last file.
FOLDER=$WORK/folder
mkdir -p "$FOLDER"
python3 "$SCREEN_PY" png "$FOLDER/a.png" 200 100 200 30 40
python3 "$SCREEN_PY" png "$FOLDER/b.png" 200 100 30 200 40
python3 "$SCREEN_PY" png "$FOLDER/c.png" 200 100 30 40 200
# The data folder exists on every desktop; the trash inside it is made on first use.
mkdir -p "$WORK/data"
TRASH=$WORK/data/Trash
VIEWER_ENV=("XDG_DATA_HOME=$WORK/data")
start_viewer "$FOLDER/a.png"
WINDOW=$(wait_for_window '^a\.png - Vexlor$') || fail "no window titled a.png - Vexlor"
shoot_until_colour a.xwd 10 "200 30 40" || fail "a.png was never drawn"

press_key "$WINDOW" Delete
expect_title "b.png - Vexlor" "after Delete"
shoot_until_colour b.xwd 5 "30 200 40" || fail "the next file was not drawn after Delete"
[ ! -e "$FOLDER/a.png" ] || fail "a.png is still in its folder after Delete"
[ -f "$TRASH/files/a.png" ] || fail "a.png is not in the trash"
grep -qx "Path=$FOLDER/a.png" "$TRASH/info/a.png.trashinfo" || fail "the .trashinfo names no path: $(cat "$TRASH/info/a.png.trashinfo" 2>&1)"
grep -q '^DeletionDate=[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]T' "$TRASH/info/a.png.trashinfo" ||
  fail "the .trashinfo has no deletion date"

press_key "$WINDOW" shift+Delete
QUESTION=$(wait_for_window '^Delete File$' 10) || fail "Shift+Delete did not ask"
sleep 0.3
[ -e "$FOLDER/b.png" ] || fail "b.png went before the question was answered"
press_key "$QUESTION" y
expect_title "c.png - Vexlor" "after Shift+Delete answered Yes"
[ ! -e "$FOLDER/b.png" ] || fail "b.png is still there after Yes"
[ ! -e "$TRASH/files/b.png" ] || fail "b.png went to the trash, not away for good"

press_key "$WINDOW" Delete
expect_title "Vexlor 1.8" "after deleting the last file"
[ -f "$TRASH/files/c.png" ] || fail "c.png is not in the trash"
sleep 0.5
shoot empty.xwd
set -- $(python3 "$SCREEN_PY" box "$WORK/empty.xwd" 30 40 200 3)
[ "$5" = 0 ] || fail "the window still shows the deleted image"
close_and_expect_clean_exit "$WINDOW"
echo "PASS"
