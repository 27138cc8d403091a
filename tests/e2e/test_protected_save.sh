#!/bin/bash
# Save respects what the user protected and where a link points, as a normal user: Ctrl+S on
# a file of mode 0444 in the user's own folder shows "Could not save image" and leaves the file
# byte for byte; Ctrl+S on a symbolic link writes the file it names and keeps the link.
set -u
VEXLOR=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
start_xvfb
run_viewers_as_a_normal_user

PICS=$WORK/pics
mkdir "$PICS" "$WORK/elsewhere"
python3 "$SCREEN_PY" png "$PICS/protected.png" 160 90 200 40 40
python3 "$SCREEN_PY" png "$WORK/elsewhere/real.png" 160 90 40 40 200
ln -s ../elsewhere/real.png "$PICS/link.png"
give_to_viewer "$PICS" "$WORK/elsewhere"
chmod 0444 "$PICS/protected.png"
cp -p "$PICS/protected.png" "$WORK/protected.orig"
run_as_viewer test -w "$PICS/protected.png" && fail "the viewer's user may write the 0444 file"
run_as_viewer test -w "$PICS" || fail "the viewer's user may not write its own folder"

# --- A turned protected image: Ctrl+S shows the warning box and changes nothing.
start_viewer "$PICS/protected.png"
WINDOW=$(wait_for_window '^protected\.png - Vexlor$') || fail "no window titled protected.png - Vexlor"
press_key "$WINDOW" r
sleep 0.3
press_key "$WINDOW" ctrl+s
BOX=$(wait_for_window '^Vexlor$' 10) || fail "Ctrl+S on the 0444 file showed no message box"
cmp -s "$PICS/protected.png" "$WORK/protected.orig" || fail "the 0444 file was changed"
[ "$(stat -c %a "$PICS/protected.png")" = 444 ] || fail "the 0444 file's mode changed"
[ "$(ls "$PICS" | wc -l)" = 2 ] || fail "files were left beside the protected one: $(ls "$PICS")"
press_key "$BOX" Return
wait_for_window_gone '^Vexlor$' || fail "the message box did not close"
expect_title "protected.png - Vexlor" "after the refused save"
close_and_expect_clean_exit "$WINDOW"

# --- A turned image opened through a link: Ctrl+S writes the linked file, the link stays.
start_viewer "$PICS/link.png"
WINDOW=$(wait_for_window '^link\.png - Vexlor$') || fail "no window titled link.png - Vexlor"
press_key "$WINDOW" r
sleep 0.3
press_key "$WINDOW" ctrl+s
for i in $(seq 50); do
  [ "$(python3 "$SCREEN_PY" png-size "$WORK/elsewhere/real.png" 2>/dev/null)" = "90 160" ] && break
  sleep 0.1
done
[ "$(python3 "$SCREEN_PY" png-size "$WORK/elsewhere/real.png")" = "90 160" ] ||
  fail "the linked file was not saved turned: $(python3 "$SCREEN_PY" png-size "$WORK/elsewhere/real.png")"
[ -L "$PICS/link.png" ] || fail "Ctrl+S replaced the link with a file"
[ "$(readlink "$PICS/link.png")" = ../elsewhere/real.png ] || fail "the link points elsewhere now"
xdotool search --onlyvisible --name '^Vexlor$' >/dev/null 2>&1 && fail "saving through the link showed a message box"
close_and_expect_clean_exit "$WINDOW"
echo "PASS"
